// The aura rim of a display object: eight copies of its sprite, offset a few pixels around it
// in the rim colour, drawn behind it.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_node.h"

class LDisplay;

// Its nodes are children of the owner's main node; they are written only by update (the
// render).
class LDisplayAuraRim {
public:
    static constexpr int NODE_COUNT = 8;

    LDisplayAuraRim() = default;
    LDisplayAuraRim(const LDisplayAuraRim&) = delete;
    LDisplayAuraRim& operator=(const LDisplayAuraRim&) = delete;
    // Releases the rim nodes.
    virtual ~LDisplayAuraRim();

    // Slot 0, the render: all nodes hidden while the rim colour's alpha is 0 or below,
    // otherwise shown in the rim colour with the owner's current layer-0 picture.
    virtual void update();
    // Slot 1, phase 9: counts the frame.
    virtual void tick();

    // Releases a rim already bound, then makes the eight hidden rim nodes under the display's
    // main node; false (nothing bound) when the display has no main node.
    bool attach(LDisplay& display);
    // Detaches and releases the rim nodes and forgets the owner.
    void release();

    LDisplay* owner = nullptr;
    float colour[4] = {0.25f, 0.25f, 0.25f, 0.0f}; // alpha 0: invisible
    std::int32_t blendPreset = 0;                  // 0: the owner node's
    std::int32_t frameCounter = 0;
    bool liveLook = false; // set by the render while the owner's trail 2 is on
    RRef<RMeshNode> nodes[NODE_COUNT];
    RRef<RMaterial> materials[2]; // even nodes, odd nodes
};
