// Snerravel's ice dart, the ice wall that sends every shot it clashes with back as a reflected
// shot, and the attack loop effect that lives while its shot does.
#include "engine/media/game_sound.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/others.h"

namespace {

// Builds and moves two sprite shots: a dart that steps forward for a short life and a wall that
// runs through rising, standing and breaking motions. Both spawners share iceSprite and then plug
// in their own move and contact callbacks. The wall's contact handler counts clashes and hits in a
// spawner value and its mover reads that count to decide when to break, so the counter is zeroed
// at spawn. A clash also launches a fresh shot on behalf of the wall's owner. A separate loop
// effect looks up its owner shot by handle and finishes once that shot is gone.
constexpr float ICE_DART_STEP = 0.3f;
// The dart is removed once its age exceeds this: at age 14 it still flies on, at age 15 it steps
// once more and is removed in that same call.
constexpr std::int16_t ICE_DART_LAST_AGE = 14;
constexpr float ICE_WALL_CLASH_EFFECT_X = 0.6f;
constexpr float ICE_WALL_CLASH_EFFECT_Y = -0.1f;
constexpr float ICE_WALL_SENT_BACK_X = 0.66f;
constexpr float ICE_WALL_SENT_BACK_Y = 0.7f;
constexpr float ICE_WALL_SENT_BACK_SPEED = 0.1f;
const Vec3 ICE_WALL_SENT_BACK_BOX{-0.6f, -0.2f, 0.0f};
const Vec3 ICE_WALL_SENT_BACK_HALF{0.2f, 0.2f, 0.05f};

// The sent-back shot's attack record, every byte given.
AttackRecord sentBackAttack() {
    AttackRecord a;
    a.hitKind = 5;
    a.hitStrength = 1;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hurtLayers = 0;
    a.hitStop = 6;
    a.newAttack = 1;
    a.groundReaction = 0;
    a.airReaction = 1;
    a.groundKnockSpeed = 0.6f;
    a.guardPushSpeed = 0.4f;
    a.airKnockSpeed = 0.6f;
    a.groundStun = 30;
    a.guardStun = 18;
    a.airStun = 30;
    a.angleA = 90;
    a.angleB = 80;
    a.damage = 600;
    a.altDamage = 600;
    a.gaugeGain = 120;
    a.extra = 230;
    a.comboStartScale = 80;
    a.hitType = 1;
    return a;
}

// The shot sent back from a clash and its flash.
void iceWallSendBack(LShot& wall) {
    const std::uint8_t left = wall.facingLeft;
    spawnEffectAt(ICE_WALL_CLASH_EFFECT, 0, 0,
                  Vec3{wall.position.x + kindByFacing(left, ICE_WALL_CLASH_EFFECT_X),
                       wall.position.y + ICE_WALL_CLASH_EFFECT_Y, wall.position.z},
                  left, 0, 0.0f);
    ShotSpawnRequest r;
    r.shotId = ICE_WALL_SENT_BACK_SHOT;
    // The new shot belongs to the wall's owner and not to the wall, and it faces as the wall does.
    // Nothing is taken from the shot that clashed, whose handle iceWallHit has already cleared.
    r.ownerHandle = wall.ownerHandle;
    r.facingLeft = left;
    r.position = Vec3{wall.position.x + kindByFacing(left, ICE_WALL_SENT_BACK_X),
                      wall.position.y + ICE_WALL_SENT_BACK_Y, wall.position.z};
    r.angle = 0.0f;
    r.speed = ICE_WALL_SENT_BACK_SPEED;
    r.maxSpeed = ICE_WALL_SENT_BACK_SPEED;
    r.reflectable = 1;
    kindSingleBox(r,
                  Vec3{kindByFacing(left, ICE_WALL_SENT_BACK_BOX.x), ICE_WALL_SENT_BACK_BOX.y,
                       ICE_WALL_SENT_BACK_BOX.z},
                  ICE_WALL_SENT_BACK_HALF);
    r.attack = sentBackAttack();
    spawnShot(&r);
    playSe(SE_ICE_WALL_CLASH, false);
}

void iceWallCount(LShot& wall) {
    wall.setSpawnerValue16(ICE_WALL_CONTACTS,
                           static_cast<std::int16_t>(wall.spawnerValue16(ICE_WALL_CONTACTS) + 1));
}

// The ice kinds' sprite set-up: set 33, the mirror from the request, the frame player's boxes,
// the main node over the distortion result.
void iceSprite(LShot& shot, const ShotSpawnRequest& request, std::uint16_t motion,
               bool distortionLayer) {
    bindShotAnimation(shot, ICE_ANIMATION_SET, motion);
    shot.baseFacing = 0;
    mirrorForFacing(shot, request.facingLeft);
    kindInitFromFrames(shot, request);
    applySpriteShotLook(shot, distortionLayer, true);
    takeRequestScale(shot, request);
    shot.onFrame = &LShot::applyFrame;
    shot.onRegisterBoxes = &LShot::registerBoxesFromCharacter;
}

} // namespace

LShot* spawnIceDartShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_ICE_Dart");
    if (!shot)
        return nullptr;
    iceSprite(*shot, request, ICE_DART_MOTION, false);
    shot->onMove = &iceDartMove;
    shot->onContact = &clearContact;
    shot->drawCallback = &LShot::draw;
    return shot;
}

void iceDartMove(LShot* shot) {
    if (!shot)
        return;
    shot->position.x += kindByFacing(shot->facingLeft, ICE_DART_STEP);
    if (shot->activeFrames > ICE_DART_LAST_AGE)
        kindRemove(*shot);
}

LShot* spawnIceWallShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_ICE_WALL");
    if (!shot)
        return nullptr;
    iceSprite(*shot, request, ICE_WALL_RISING_MOTION, true);
    shot->onMove = &iceWallMove;
    shot->onContact = &iceWallHit;
    // The wall keeps the mirror it was made with, whatever its owner does.
    shot->drawCallback = &LShot::drawKeepingMirror;
    shot->setSpawnerValue16(ICE_WALL_CONTACTS, 0);
    EffectSpawnRequest glow;
    glow.effectId = ICE_WALL_GLOW_EFFECT;
    glow.ownerHandle = shot->handle;
    glow.attachHandle = shot->handle;
    glow.followLocator = 1;
    glow.lifetime = -1;
    glow.position = request.position;
    glow.facingLeft = request.facingLeft;
    // The glow's handle is kept here so that iceWallMove can find the glow and fade it while the
    // wall breaks.
    shot->links[0] = spawnEffect(glow);
    return shot;
}

// The motion id is the wall's state. A change of motion returns at once, so the end of the new
// motion is first judged on the next call. Contacts gathered while rising are kept, so a wall
// already past the limit breaks on its first standing call.
void iceWallMove(LShot* shot) {
    if (!shot)
        return;
    switch (shot->motionId) {
    case ICE_WALL_RISING_MOTION:
        if (kindMotionOver(*shot))
            shot->motionId = ICE_WALL_STANDING_MOTION;
        return;
    case ICE_WALL_STANDING_MOTION:
        // The count has to exceed ICE_WALL_BREAK_CONTACTS; a wall with exactly that many contacts
        // stands on until its motion ends.
        if (kindMotionOver(*shot) ||
            shot->spawnerValue16(ICE_WALL_CONTACTS) > ICE_WALL_BREAK_CONTACTS)
            shot->motionId = ICE_WALL_BREAKING_MOTION;
        return;
    case ICE_WALL_BREAKING_MOTION:
        if (kindMotionOver(*shot)) {
            kindRemove(*shot);
            return;
        }
        if (shot->frameEvents.frame == ICE_WALL_FADE_FRAME) {
            // The handle is resolved anew because the glow may be gone before the wall is, and a
            // glow that is already fading is left alone so its fade does not start over.
            LEffect* glow = LObject::asEffect(objectFromHandle(shot->links[0]));
            if (glow && !glow->isEndingOrFading())
                glow->startFadeOut(ICE_WALL_GLOW_FADE_FRAMES);
        }
        return;
    default:
        return;
    }
}

void iceWallHit(LShot* shot) {
    if (!shot)
        return;
    // Clash and hit are tested separately, so a call that reports both adds 2 to the count. The
    // fields are cleared once counted; left set, the same contact could be counted again on a
    // later call.
    if (shot->clashPartner != 0) {
        iceWallCount(*shot);
        shot->clashPartner = 0;
        iceWallSendBack(*shot);
    }
    if (shotHitOrTouched(*shot)) {
        iceWallCount(*shot);
        shot->guardedTarget = 0;
        shot->damagedTarget = 0;
    }
}

LEffect* snerravelAttackLoopEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "EFF_SNERRAVEL_ATTACK_LOOP");
    if (!effect)
        return nullptr;
    effect->lifetime = ATTACK_LOOP_LIFETIME;
    effect->ownerHandle = request.ownerHandle;
    effect->onMove = &attackLoopBehaviour;
    effect->onEnd = nullptr;
    return effect;
}

void attackLoopBehaviour(LEffect* effect) {
    if (!effect)
        return;
    // This covers both a shot that still resolves but is dead and a handle that no longer yields a
    // shot.
    const LShot* owner = LObject::asShot(objectFromHandle(effect->ownerHandle));
    if (!owner || owner->isDead())
        effect->lifeState = LObject::LIFE_FINISHED;
}
