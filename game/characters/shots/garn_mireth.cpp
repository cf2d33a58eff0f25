// Garn's tornado and Mireth's blade gaither with its parts, on the common shape of a spawner.
#include "game/characters/shots/garn_mireth.h"

#include <algorithm>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"

namespace {

// Builds two shots whose pictures and boxes come from frame data, and one effect that accompanies
// the second. Each spawner returns null when its begin call gives no object; otherwise it fills in
// the animation, facing, scale and callbacks. The shots then live until their motion ends, the
// tornado also ending when its owner is hit. The blade spawner replaces the parts' mover with a
// staged behaviour that keeps its step in endMode and its counter, alpha and alpha step in
// effectScratch.
constexpr std::int16_t BLADE_PARTS_VOICE_SET = 100;
constexpr std::uint8_t PARTS_WAITING = 0;
constexpr std::uint8_t PARTS_STAYING = 10;
constexpr std::uint8_t PARTS_FADE_START = 20;
constexpr std::uint8_t PARTS_FADING = 30;
// Half alpha spread over the fade: 0.5 / 20 frames = 0.025 a frame.
constexpr float BLADE_PARTS_FADE_STEP = 0.025f;
// The display's user word that draws its colour unchanged (no stage tint).
constexpr std::int32_t COLOUR_UNCHANGED_USER_WORD = 2;

// The frame-data sprite settings the two shots share: the set and motion, the callbacks of the
// frame player and the draw.
void frameSprite(LShot& shot, std::int32_t set, std::uint16_t motion) {
    bindShotAnimation(shot, set, motion);
    shot.drawCallback = &LShot::draw;
    shot.onFrame = &LShot::applyFrame;
    shot.onRegisterBoxes = &LShot::registerBoxesFromCharacter;
}

void partsSetColour(LEffect& effect, float alpha) {
    effect.colour[0] = effect.colour[1] = effect.colour[2] = 1.0f;
    effect.colour[3] = alpha;
}

} // namespace

void garnMirethFillShotSpawners(ShotSpawnerTable& table) {
    table.tornado = &spawnTornadoShot;
    table.bladeGaither = &spawnBladeGaitherShot;
}

void garnMirethFillEffectSpawners(EffectSpawnerTable& table) {
    table.bladeGaitherParts = &bladeGaitherPartsEffectSpawn;
}

LShot* spawnTornadoShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_TORNADO");
    if (!shot)
        return nullptr;
    frameSprite(*shot, TORNADO_ANIMATION_SET, TORNADO_MOTION);
    // The tornado's pictures face left.
    shot->baseFacing = 1;
    mirrorForFacing(*shot, request.facingLeft == 1 ? 1 : 0);
    kindInitFromFrames(*shot, request);
    applySpriteShotLook(*shot, false, false);
    takeRequestScale(*shot, request);
    shot->onMove = &tornadoMove;
    // No contact handler: the default one would end it on its first contact.
    shot->onContact = nullptr;
    return shot;
}

void tornadoMove(LShot* shot) {
    if (!shot)
        return;
    // Tested before the owner look-up, so the tornado goes with its motion even when no live owner
    // is left.
    if (kindMotionOver(*shot)) {
        kindRemove(*shot);
        return;
    }
    const LCharacter* owner = kindOwnerFighter(*shot);
    // Without a live owner the tornado keeps its last mirroring and plays on to its motion's end.
    if (!owner)
        return;
    mirrorForFacing(*shot, kindFighterFacesLeft(*owner) ? 1 : 0);
    if (kindFighterIsHit(*owner))
        kindRemove(*shot);
}

LShot* spawnBladeGaitherShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_BRADE_GAITHER01");
    if (!shot)
        return nullptr;
    frameSprite(*shot, BLADE_ANIMATION_SET, BLADE_MOTION);
    shot->baseFacing = 0;
    mirrorForFacing(*shot, request.facingLeft);
    LShot::init(shot, request);
    applySpriteShotLook(*shot, true, false);
    shot->scale.x = 2.0f * request.scaleX;
    shot->scale.y = 2.0f * request.scaleY;
    shot->animationSpeed = 1.0f;
    shot->onMove = &bladeGaitherMove;
    // A contact is wiped without touching hitsLeft or the registration, so the blade is not used
    // up by what it meets.
    shot->onContact = &clearContact;
    shot->onEnd = &LShot::defaultOnEnd;

    EffectSpawnRequest parts;
    parts.effectId = BLADE_PARTS_EFFECT;
    parts.ownerHandle = shot->handle;
    parts.position = request.position;
    parts.scaleX = 2.0f * request.scaleX;
    parts.scaleY = 2.0f * request.scaleY;
    shot->links[BLADE_PARTS_SLOT] = spawnEffect(parts);
    // The parts' own spawner installs followOwnerA as the mover; the staged behaviour takes its
    // place here. Looking the effect up through its handle also covers a spawn that made none.
    if (LEffect* made = LObject::asEffect(objectFromHandle(shot->links[BLADE_PARTS_SLOT])))
        made->onMove = &bladeGaitherPartsBehaviour;
    shot->links[BLADE_FLASH_SLOT] = spawnEffectAt(BLADE_FLASH_EFFECT, shot->handle, 0,
                                                  request.position, request.facingLeft, 0, 0.0f);
    playSe(SE_BLADE_GAITHER, false);
    return shot;
}

void bladeGaitherMove(LShot* shot) {
    if (shot && kindMotionOver(*shot))
        kindRemove(*shot);
}

LEffect* bladeGaitherPartsEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_BLADE_GAITHER01_PARTS01");
    if (!effect)
        return nullptr;
    effect->bindAnimeData(4, BLADE_ANIMATION_SET, 0);
    effect->voiceSet = BLADE_PARTS_VOICE_SET;
    effect->motionId = BLADE_PARTS_MOTION;
    effect->baseFacing = 0;
    mirrorForFacing(*effect, request.facingLeft);
    effect->animationSpeed = 1.0f;
    effect->scale = Vec3{request.scaleX, request.scaleY, effect->scale.z};
    effect->ownerHandle = request.ownerHandle;
    effect->drawCallback = &LEffect::drawAnimated;
    effect->onMove = &LEffect::followOwnerA;
    return effect;
}

void bladeGaitherPartsBehaviour(LEffect* effect) {
    if (!effect)
        return;
    // Asked to fade from outside (the blade finished, a fade-out started on the parts).
    if (effect->endMode == LEffect::END_MODE_FADING) {
        LEffect::fadeStep(effect);
        return;
    }
    // One word serves both the stay and the fade, so each of them must set it before counting.
    std::int32_t& counter = effect->effectScratch[BLADE_PARTS_COUNTER_WORD];
    switch (effect->endMode) {
    case PARTS_WAITING:
        if (!effect->frameEvents.endPassed)
            return;
        counter = BLADE_PARTS_STAY_FRAMES;
        effect->endMode = PARTS_STAYING;
        // The call that sees the motion end already counts: 60 becomes 59 here, calls 1 to 60
        // bring it to 0, call 61 moves on to the fade start and call 62 sets the first faded
        // colour.
        [[fallthrough]];
    case PARTS_STAYING:
        if (counter != 0) {
            --counter;
            return;
        }
        effect->endMode = PARTS_FADE_START;
        return;
    case PARTS_FADE_START:
        counter = BLADE_PARTS_FADE_FRAMES;
        effect->setScratchFloat(BLADE_PARTS_ALPHA_WORD, BLADE_PARTS_FADE_FROM);
        effect->setScratchFloat(BLADE_PARTS_STEP_WORD, BLADE_PARTS_FADE_STEP);
        effect->userWord = COLOUR_UNCHANGED_USER_WORD;
        effect->endMode = PARTS_FADING;
        // The first fade call sets a colour too: alpha 0.5 with the counter at 20, then 0.475 at
        // 19, down to 0.025 at 1; the next call finds 0 and finishes the effect.
        [[fallthrough]];
    case PARTS_FADING: {
        if (counter == 0) {
            effect->lifeState = LObject::LIFE_FINISHED;
            return;
        }
        const float alpha = effect->scratchFloat(BLADE_PARTS_ALPHA_WORD);
        partsSetColour(*effect, alpha);
        // The lowered alpha is for the next call, and max stops rounding from taking it below 0.
        effect->setScratchFloat(
            BLADE_PARTS_ALPHA_WORD,
            std::max(alpha - effect->scratchFloat(BLADE_PARTS_STEP_WORD), 0.0f));
        --counter;
        return;
    }
    // Any other endMode leaves the effect as it is, its life state included.
    default:
        return;
    }
}
