/*
 * Holds the one spawner table that the units fill and the factory reads, and gives spawners their
 * shared first steps. A spawner calls beginShotSpawn first and goes on only with a shot that isn't
 * null; the display helpers then work on that shot's display.
 */
#include "game/battle/shot_spawners.h"

#include "engine/scene/mesh_node.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

namespace {

ShotSpawnerTable theShotSpawners;

// The character asset cache's slot kind of the shot and effect animation sets.
constexpr std::int32_t SHOT_ANIMATION_SLOT_KIND = 4;
// The sprite-shot look: the main node's blend and the distortion layer's colour and shader.
constexpr std::int32_t SPRITE_BLEND_PRESET = 2;
constexpr std::int32_t SPRITE_BLEND_VALUE = 255;
constexpr float SPRITE_LAYER_ALPHA = 0.5f;
constexpr std::uint32_t SPRITE_LAYER_USER_WORD = 4;

} // namespace

void setShotSpawners(const ShotSpawnerTable& table) {
    theShotSpawners = table;
}

const ShotSpawnerTable& shotSpawners() {
    return theShotSpawners;
}

LShot* beginShotSpawn(std::uint32_t* handleOut, const ShotSpawnRequest* request, const char* name) {
    if (!handleOut || !request)
        return nullptr;
    *handleOut = createBattleObject(OBJTYPE_SHOT, name, &LShot::update);
    // The handle is resolved back to an object and checked to be a shot. If that fails the output
    // becomes 0, so handle and pointer agree.
    LShot* shot = LObject::asShot(objectFromHandle(*handleOut));
    if (!shot)
        *handleOut = 0;
    return shot;
}

bool bindShotAnimation(LDisplay& display, std::int32_t setIndex, std::uint16_t motion) {
    const bool bound = display.bindAnimeData(SHOT_ANIMATION_SLOT_KIND, setIndex, 0);
    display.motionId = motion;
    return bound;
}

void mirrorForFacing(LDisplay& display, std::uint8_t facingLeft) {
    // An exclusive or: facing left with baseFacing 0 mirrors, facing left with baseFacing 1
    // doesn't.
    display.displayParams.setMirrorX((facingLeft != 0) != (display.baseFacing != 0));
}

void applySpriteShotLook(LDisplay& display, bool distortionLayer, bool overDistortion) {
    if (overDistortion)
        display.setMainNodeDistortOver();
    if (display.mainNode)
        display.mainNode->setBlendPreset(SPRITE_BLEND_PRESET, SPRITE_BLEND_VALUE);
    // The test order matters: createEffectLayer runs only when the layer was asked for, and its
    // failure leaves the main node's look in place.
    if (!distortionLayer || !display.createEffectLayer())
        return;
    display.setEffectLayerDistortDraw();
    if (display.effectLayerNode) {
        display.effectLayerNode->setColor(1.0f, 1.0f, 1.0f, SPRITE_LAYER_ALPHA);
        display.effectLayerNode->setUserWord(SPRITE_LAYER_USER_WORD);
    }
}

void takeRequestScale(LDisplay& display, const ShotSpawnRequest& request) {
    display.scale.x = request.scaleX;
    display.scale.y = request.scaleY;
    display.animationSpeed = 1.0f;
}
