// The visual effect (type 8): a hit spark, dust, aura or flash, most often an effect scene
// placed in the world for a number of frames.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/scene/scene_node.h"
#include "game/battle/display.h"

// Its first form holds what the object manager reads; the rest of the effect comes with the
// effect factory.
class LEffect : public LDisplay {
public:
    LEffect() = default;
    ~LEffect() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;

    RRef<RSceneNode> attachedScene; // the effect's scene, or null
    // Bit 0: the scene was made and has not been through a sync phase yet; bit 1: the object
    // was hit-stopped in the last sync phase (the scene pauses one step longer).
    std::uint8_t sceneFlags = 0x01;
    std::uint16_t soundId = 0;      // started on the first update, stopped at the end; 0 none
};

static_assert(fitsBattleObjectBlock<LEffect>);
