// The after-image trail of a display object: up to seven fading copies of what the owner
// showed in the last sampling passes, drawn behind it in the order of their age.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/render/material.h"
#include "engine/scene/mesh_node.h"
#include "game/battle/frame_data_player.h"

class LDisplay;

// Sampling (phase 9, logic) fills the snapshots; the images and their nodes are written only
// by update (the render), so nothing a step's logic reads depends on whether a frame is drawn.
class LDisplayAfterImage {
public:
    static constexpr int MAX_IMAGES = 7;
    // mode of the colour trail (LDisplay::startColorTrail).
    static constexpr std::int32_t MODE_COLOUR = 2;

    // What the owner showed when a sample was taken.
    struct Snapshot {
        bool visible = false;
        bool mirrorX = false; // the frame-data player's mirror flags
        bool mirrorY = false;
        Vec3 nodePosition;
        Vec3 nodeRotation;
        Vec3 nodeScale;
        // The current cell slot of each layer (FrameDataPlayer::NO_SLOT none).
        std::uint8_t layerSlot[2] = {FrameDataPlayer::NO_SLOT, FrameDataPlayer::NO_SLOT};
        float size = 0.0f;        // growth of the image per age step; 0 none
        float alphaFactor = 0.0f; // the main node's alpha times the sampling factor
    };

    LDisplayAfterImage() = default;
    // A trail held by a display: sampling reads the host while no render has bound the trail,
    // so what a logic step draws from the first generator never depends on whether frames are
    // drawn.
    explicit LDisplayAfterImage(LDisplay& host) : host(&host) {}
    LDisplayAfterImage(const LDisplayAfterImage&) = delete;
    LDisplayAfterImage& operator=(const LDisplayAfterImage&) = delete;
    // Releases the image nodes.
    virtual ~LDisplayAfterImage();

    // Slot 0, the render: writes each image's node from its snapshot (hidden below n - shown).
    virtual void update();
    // Slot 1, phase 9: counts the frame.
    virtual void tick();

    // Binds the trail to a display: nothing when it is bound to it already; otherwise emptied,
    // the owner taken, colour white, shown count n (the owner's slot count) and n image nodes
    // beside the owner's main node (and n more beside its effect layer when asked).
    void bind(LDisplay& owner, bool withEffectLayerImages);
    // Detaches and releases every image node, forgets the snapshots and the owner.
    void empty();
    // One sampling pass with alpha factor a: nothing for an owner (the host while unbound) with
    // slot count 0; the snapshots move one place older and snapshot 0 records the owner now.
    // With growth and fade both set it draws one number from the first global generator (the
    // size of a growing trail).
    void sample(float alphaFactor);
    // The shown count lowered by one, kept within 0 to the owner's slot count.
    void dropImage();
    bool isBoundTo(const LDisplay& display) const { return owner == &display; }
    // A material of the trail and rim shader (slot 9, parameter 6.0) with three shader values;
    // null when none can be made.
    static RRef<RMaterial> makeImageMaterial(float value0, float value1, float value2);

    LDisplay* host = nullptr; // the display holding the trail; null for a free-standing one
    LDisplay* owner = nullptr;
    std::int32_t shownCount = 0; // images shown, 0 to the owner's slot count
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t mode = 0;
    std::int32_t frameCounter = 0;
    std::int32_t sortOffset = 0;
    std::int32_t snapshotCount = 0; // snapshots held, never more than the owner's slot count
    Snapshot snapshots[MAX_IMAGES];
    RRef<RMeshNode> imageNodes[MAX_IMAGES];
    RRef<RMeshNode> effectLayerImageNodes[MAX_IMAGES];
    float growth = 0.0f;
    float fade = 0.0f;
    bool liveLook = false; // images show the owner's current look instead of their snapshot's

private:
    // The display sampled: the owner, else the host.
    const LDisplay* sampledDisplay() const { return owner ? owner : host; }
    // Writes image i (and its effect-layer twin) for the owner's main node.
    void updateImage(int i, int imageCount, bool shown, RMeshNode& ownerNode);
};
