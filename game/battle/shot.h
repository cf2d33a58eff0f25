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
    // Bit 0: the scene was made and has not been through a sync phase yet; bit 1: the object
    // was hit-stopped in the last sync phase (the scene pauses one step longer).
    std::uint8_t sceneFlags = 0x01;
    ShotBoxCallback onRegisterBoxes = nullptr; // null: the shot registers no boxes
    std::uint8_t cpuIgnores = 0; // the computer opponent's incoming-shot test skips the shot
};

static_assert(fitsBattleObjectBlock<LShot>);
