// The visual effect (type 8): a hit spark, dust, aura, flash, status mark or damage number, most
// often an effect scene placed in the world for a number of frames, optionally following another
// object.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/vec3.h"
#include "engine/scene/scene_node.h"
#include "game/battle/display.h"
#include "game/ui/image_layer.h"

// A per-step behaviour (onMove) or the end behaviour (onEnd) of an effect.
using EffectCallback = void (*)(LEffect* effect);

// Everything that decides which effects exist and when they end is logic state, the same on both
// peers; the scene and the picture layer are only shown, and an effect without them behaves the
// same.
class LEffect : public LDisplay {
public:
    static constexpr std::int32_t SCRATCH_WORDS = 13;
    static constexpr std::int32_t CHILD_COUNT = 4;
    // endMode while the effect fades out (startFadeOut).
    static constexpr std::uint8_t END_MODE_FADING = 250;
    // sceneFlags bits.
    static constexpr std::uint8_t SCENE_FRESH = 0x01;      // not through a sync phase yet
    static constexpr std::uint8_t SCENE_WAS_PAUSED = 0x02; // hit-stopped in the last sync
    // followMode values; any other value follows all three axes.
    static constexpr std::uint8_t FOLLOW_X = 1;
    static constexpr std::uint8_t FOLLOW_Y = 2;

    LEffect() = default;
    // Releases the scene and the layer, then the display part.
    ~LEffect() override;

    std::int32_t typeId() const override;
    bool isKindOf(std::int32_t typeId) const override;
    // Slot 3: the display's main node, then the sync callback back to the empty function.
    void attach() override;
    // Slot 4: the display's kill, then the scene and the layer released.
    void kill() override;

    // Unless the effect has finished (life state 3): endMode 250 and a fade of the frames.
    void startFadeOut(std::int32_t frames);
    // Dead, finishing (life state ending or later) or already fading: a fade started now would
    // change nothing the effect does.
    bool isEndingOrFading() const {
        return isDead() || lifeState >= LIFE_ENDING || endMode == END_MODE_FADING;
    }

    // The phase 8 callback of every effect: the life states (sound, behaviour, ageing, end).
    static void update(LObject* object);
    // The default behaviour: the fade-out, the end with the owner's action and the following of
    // the attached object.
    static void followOwnerA(LEffect* effect);
    // followOwnerA, but the effect ends once its own motion has ended.
    static void followOwnerB(LEffect* effect);
    // The fade alone, while endMode is END_MODE_FADING: the scene's alpha lowered to
    // fadeCount / fadeLength, one count off a step, and the effect finished once the count is
    // spent (at once for a fade of no length).
    static void fadeStep(LEffect* effect);
    // The following alone: the position follows the live attached object (its first locator
    // point, 1.14 lower, with followLocator) by followMode, and the scene with it; the fighter
    // motions' offsets of followOwnerA are not applied.
    static void followStep(LEffect* effect);
    // Sync callbacks: the scene moved to the effect's position when it differs; and the sprite
    // effects' one, which plays the bound animation data.
    static void syncNodePosition(LDisplay* display);
    static void drawAnimated(LDisplay* display);

    // effectScratch read and written as floats (the words keep the float's bits).
    float scratchFloat(std::int32_t word) const {
        return std::bit_cast<float>(effectScratch[word]);
    }
    void setScratchFloat(std::int32_t word, float value) {
        effectScratch[word] = std::bit_cast<std::int32_t>(value);
    }

    EffectCallback onMove = nullptr; // run by update while running and not hit-stopped
    EffectCallback onEnd = nullptr;  // run once when the effect finishes by itself
    RRef<RSceneNode> attachedScene;  // the effect's scene, or null
    std::uint16_t soundId = 0;       // started on the first update, stopped at the end; 0 none
    std::int16_t lifetime = 0;       // remaining frames; -1 and 0 are endless
    std::int32_t animFrame = 0;      // frame counter of the damage popup's animation
    // END_MODE_FADING while fading out; the damage popup keeps its animation step here.
    std::uint8_t endMode = 0;
    // SCENE_* bits; bit 0 is set at construction.
    std::uint8_t sceneFlags = SCENE_FRESH;
    std::int32_t effectId = 0;        // the id it was spawned with
    std::int32_t fadeCount = 0;       // remaining fade frames
    std::int32_t fadeLength = 0;      // length of the fade
    std::uint32_t attachHandle = 0;   // the object followed; 0 none
    Vec3 attachOffset;                // offset from the followed object, fixed at creation
    std::uint8_t followMode = 0;      // FOLLOW_X, FOLLOW_Y, other values all three axes
    std::uint8_t followLocator = 0;   // follow the followed fighter's first locator point
    std::uint8_t followAction = 0;    // end with the owner fighter's action
    std::uint16_t recordedAction = 0; // the owner fighter's action when the effect was made
    // Effects (or other objects) that belong to this one, made by its spawner or behaviour and
    // looked up again by handle on every use; 0 none.
    std::uint32_t children[CHILD_COUNT] = {};
    RRef<LImageLayer> layer; // the damage popup's picture
    // Working words of the special effects' behaviours; the damage popup's use is in
    // damage_popup.h.
    std::int32_t effectScratch[SCRATCH_WORDS] = {};
};

static_assert(fitsBattleObjectBlock<LEffect>);

// Lowers the alpha of the scene's effect nodes to alpha (user word 4 on them, the scene's colour
// read, its alpha replaced only when alpha is lower, the colour set on the effect nodes).
void lowerSceneAlpha(RSceneNode& scene, float alpha);
