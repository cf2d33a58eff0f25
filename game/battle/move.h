// The battle object with a place in the stage's world (type 1): the base of everything that
// moves or is drawn.
#pragma once

#include "engine/core/vec3.h"
#include "game/battle/object.h"

// Its later fields (velocities, contact flags) come with the display objects.
class LMove : public LObject {
public:
    LMove() = default;
    ~LMove() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    Vec3 position; // world position: x right, y up, z toward the camera
};

static_assert(fitsBattleObjectBlock<LMove>);
