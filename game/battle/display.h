// The battle object that is drawn (type 2): the base of fighters, shots and effects. It gives
// the object a sprite node in the battle scene whose picture comes from its frame-data player,
// an optional second node (the effect layer), a ground shadow, two after-image trails and an
// aura rim.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/scene/mesh_node.h"
#include "game/battle/display_after_image.h"
#include "game/battle/display_aura_rim.h"
#include "game/battle/display_params.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/frame_records.h"
#include "game/battle/move.h"

// Run by the sync phase with the object; fighters, shots and effects install their own.
using DrawCallback = void (*)(LDisplay* object);
// The draw callback of a new display object: does nothing.
void noDrawCallback(LDisplay* object);

// Phase 9 and the sync phase run in every logic step on both peers; the render runs only where
// a frame is drawn and writes nothing that logic reads. A node that could not be made leaves
// its reference null, and every step that uses a node tests it.
class LDisplay : public LMove {
public:
    static constexpr std::int32_t TEXTURE_FILTER_NEAREST = 0;
    static constexpr std::int32_t TEXTURE_FILTER_LINEAR = 1;
    // shadowFlags bit 2: the render leaves the shadow node's scale and rotation alone.
    static constexpr std::uint8_t SHADOW_KEEP_TRANSFORM = 0x04;
    // The pixel scale used when no animation data is bound.
    static constexpr float DEFAULT_PIXEL_SCALE = 0.0045f;
    // boundAssetKind of the cache's shared animation set.
    static constexpr std::int32_t BOUND_SHARED = -2;

    LDisplay() = default;
    ~LDisplay() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;
    // Slot 3: the main node, sort bias 0 and draw layer drawLayer, under the battle scene root.
    void attach() override;
    // Slot 4: dead; the three nodes released; both trails emptied and the four switches cleared.
    void kill() override;
    // Slot 9: onPhase9, then the trails' sampling and the rim's tick.
    void phase9() override;
    // Slot 12: the scene pause of shots and effects, drawCallback, then the previous position
    // and motion.
    void syncPhase() override;
    // Slot 14: trails, main node, effect layer, shadow and the drawn history.
    void render() override;

    // True when the effect layer exists or could be made under the battle scene root.
    bool createEffectLayer();
    // Put the main node / the effect layer into the distortion pass; the first also stores the
    // node's draw layer in drawLayer.
    void setMainNodeDistortDraw();
    void setEffectLayerDistortDraw();
    // Draws the main node over the distortion result and stores its draw layer in drawLayer.
    void setMainNodeDistortOver();
    // Binds the character asset cache's animation and box data of the pair to the frame-data
    // player with slotCount cell slots; false, binding nothing, when the animation data is
    // absent or not loaded (the box data may be absent).
    bool bindAnimeData(std::int32_t slotKind, std::int32_t index, std::int32_t slotCount);
    // Binds the cache's shared animation data with no box data and no cell slots.
    void bindSharedAnimeData();
    // Switches trail 2 on as the colour trail: mode 2, the colour, growth 9.0, fade 0.75,
    // sort offset 1.
    void startColorTrail(const float trailColour[4]);
    // The pixel scale of the bound animation data, or DEFAULT_PIXEL_SCALE.
    float pixelScale() const;
    // Plays the object's current frame sound (frameEvents) through the frame-sound table.
    static void playFrameSound(LDisplay& object);

    RRef<RMeshNode> mainNode;        // the sprite node, made by attach
    RRef<RMeshNode> effectLayerNode; // second sprite node, made on demand
    RRef<RMeshNode> shadowNode;      // ground shadow
    DrawCallback drawCallback = &noDrawCallback;
    FrameDataPlayer frameDataPlayer; // plays motionId; reset at construction
    FrameEventState frameEvents;     // what the current frame says; cleared at construction
    float shadowValue = 0.0f;        // the shadow is drawn while it is not 0
    float shadowWidth = 32.0f;       // width factor of the shadow quad
    std::uint8_t shadowFlags = 0;    // SHADOW_* bits
    float animationSpeed = 1.0f;     // frames advanced per step
    std::int16_t voiceSet = -1;      // voice set of the frame sound's voice calls
    std::uint16_t motionId = FrameDataPlayer::NO_ANIME; // current motion (anime id); 65535 none
    // Handed to the player with the motion; bit 2 of byte 8 mirrors x, bit 3 flips y.
    DisplayParams displayParams;
    std::uint16_t previousMotionId = 0; // the motion at the end of the previous step
    Vec3 scale{1.0f, 1.0f, 1.0f};       // display scale
    Vec3 rotation;                      // display rotation in radians
    // The facing the pictures are drawn for; the mirror bit is set when the wanted facing
    // differs from it.
    std::uint8_t baseFacing = 0;
    std::uint8_t trail1On = 0;
    std::uint8_t trail1WasOn = 0; // trail1On in the previous render
    std::uint8_t trail2On = 0;
    std::uint8_t trail2WasOn = 0;
    float trailAccumulator = 0.0f; // animation time collected for trail 1
    // Held with this display as their host, so that sampling sees it before a render binds them.
    LDisplayAfterImage trail1{*this};
    LDisplayAfterImage trail2{*this};
    LDisplayAuraRim auraRim;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // RGBA of the main node
    std::int32_t userWord = 0;                  // user word of the main node (shader choice)
    std::int32_t textureFilter = TEXTURE_FILTER_LINEAR; // filter of the current texture
    std::int32_t effectLayerBlendPreset = 2; // blend preset the fighter set-up gives the layer
    float drawOffsetX2 = 0.0f;               // offsets the draw callbacks add to the node position
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    // The transform the draw callback computes for this step and the render writes.
    Vec3 nodePosition{0.0f, 0.0f, 0.0f};
    Vec3 nodeRotation{0.0f, 0.0f, 0.0f};
    Vec3 nodeScale{0.0f, 0.0f, 0.0f};
    // The character asset cache pair bound by bindAnimeData (BOUND_SHARED: the shared set;
    // -1: none), which names the bound data in the state hash.
    std::int32_t boundAssetKind = -1;
    std::int32_t boundAssetIndex = -1;
};

static_assert(fitsBattleObjectBlock<LDisplay>);

// Sets up a new shadow node: blend preset 1 with 255 and the unit quad mesh; unless flags bit
// 2, scale (4.2 w, 3 w, 1), laid flat, colour (0, 0, 0, 0.5) and user word 4; second sort bias
// -1; hidden.
void setUpShadowNode(RMeshNode& node, std::uint8_t flags, float width);
// Lays the shadow at the position's x and z just above the ground, turned for the facing, and
// shows it; each property is written only when it changed.
void updateShadowNode(RMeshNode& node, const Vec3& position, bool facingLeft);
