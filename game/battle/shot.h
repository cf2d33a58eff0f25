// The shot (type 5): a projectile or other independent attack that a fighter fires, a hit
// object with a small life cycle of its own.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/scene/scene_node.h"
#include "game/battle/hit.h"

// Registers the shot's boxes for this step's collision pass.
using ShotBoxCallback = void (*)(LShot* shot);

// Its first form holds what the object manager reads; the rest of the shot comes with the shot
// factory.
class LShot : public LHit {
public:
    LShot() = default;
    ~LShot() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    RRef<RSceneNode> attachedScene;            // the shot's effect scene, or null
    ShotBoxCallback onRegisterBoxes = nullptr; // null: the shot registers no boxes
    std::uint8_t cpuIgnores = 0; // the computer opponent's incoming-shot test skips the shot
};

static_assert(fitsBattleObjectBlock<LShot>);
