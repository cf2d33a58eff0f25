// The shot kinds of characters 1 and 2, each on the common shape of a spawner with the callback
// families of the shot folder.
#include "game/characters/shots/tovan_belric.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/spawn_frame.h"
#include "game/characters/unit_support.h"

namespace {

// Builds the shot kinds of two characters and enters their spawners in the factory table. The
// dragons, the kicks and the sinking dragon go through the sprite helper, then an init, then their
// own callbacks; the two kokuryuha shots and the bolt skip the sprite step. The sprite shots last
// as long as their motion, and their movers look the owner up again by handle on each call. The
// dragons' effects are attached to the fighter, so a dragon keeps their handles in its links and
// fades them when it goes.
constexpr std::int32_t SE_DRAGON = 127;
constexpr std::int32_t SE_DRAGON_SINK = 129;
constexpr std::int32_t SE_INAZUMA = 62;
constexpr float DRAGON_SHAKE = 0.1f;
constexpr float DRAGON_SHAKE_DECAY = 0.001f;
constexpr std::int32_t DRAGON_OFFSET_X = 3; // spawnerFloat words
constexpr std::int32_t DRAGON_OFFSET_Y = 4;

// Each dragon: its animation set and motion, its mover, and where its effects go.
struct DragonKind {
    std::int32_t animationSet;
    std::uint16_t motion;
    ShotCallback mover;
    std::int32_t tailEffect;
    Vec3 tailOffset; // forward of the owner (negative: behind)
    std::int32_t tailLifetime;
    std::int32_t headEffect;
    float headReach; // forward of the owner by the shot's facing
};
constexpr float DRAGON_HEAD_HEIGHT = 0.9f;
const DragonKind TOVAN_DRAGON{
    30, 10, &dragonMove, DRAGON_TAIL_EFFECT, Vec3{-0.4f, -0.1f, 0.0f}, 0, DRAGON_HEAD_EFFECT, 7.0f};
// The empty offset puts this tail effect right at the owner's position. The 85 is passed on as the
// effect's lifetime, where the other dragon passes 0.
const DragonKind BELRIC_DRAGON{27,     20, &belricDragonMove,         BELRIC_DRAGON_TAIL_EFFECT,
                               Vec3{}, 85, BELRIC_DRAGON_HEAD_EFFECT, 7.5f};

// The kicks and the sinking dragon: one box of the request's reach, range 3, slow.
constexpr float SLOW_SHOT_RANGE = 3.0f;
constexpr float SLOW_SHOT_SPEED = 0.01f;
constexpr float SLOW_SHOT_ACCELERATION = 0.01f;
constexpr float SLOW_SHOT_MAX_SPEED = 0.1f;
constexpr std::int32_t BELRIC_SHOT_SET = 27;
constexpr std::uint16_t DRAGON_SINK_MOTION = 10;
constexpr std::int32_t DRAGON_KICK_SET = 28;
constexpr std::uint16_t DRAGON_KICK_FOLLOW_MOTION = 35;
constexpr std::int32_t SUPER_DRAGON_KICK_SET = 29;
constexpr std::uint16_t SUPER_DRAGON_KICK_MOTION = 40;
// The owner's actions: its dragon kick (78 to 82) and being hit (273 to 304).
constexpr std::uint16_t KICK_FIRST_ACTION = 78;
constexpr std::uint16_t KICK_LAST_ACTION = 82;
constexpr std::uint16_t HIT_FIRST_ACTION = 273;
constexpr std::uint16_t HIT_LAST_ACTION = 304;

bool motionOver(const LShot& shot) {
    return shot.frameEvents.endPassed != 0;
}

// This marks the state and nothing more, so the shot can still be read for the rest of the call.
// removeWithEffects and superDragonKickMove rely on that when they look up their effects
// afterwards.
void removeShot(LShot& shot) {
    shot.lifeState = LObject::LIFE_FINISHED;
}

// The result is null when the handle yields no fighter. A fighter that is dead but still resolves
// is returned, so movers that care test isDead themselves.
LCharacter* ownerFighter(const LShot& shot) {
    return LObject::asCharacter(objectFromHandle(shot.ownerHandle));
}

// Both ends count: 273 and 304 are hit actions, 272 and 305 are not.
bool ownerIsHit(const LCharacter& owner) {
    return owner.actionId >= HIT_FIRST_ACTION && owner.actionId <= HIT_LAST_ACTION;
}

// The live effects the shot's links hold that are not fading yet fade over 6 frames; a slot
// holding a shot or nothing is skipped.
void fadeLinkedEffects(LShot& shot) {
    for (const std::uint32_t handle : shot.links) {
        LEffect* effect = LObject::asEffect(objectFromHandle(handle));
        // Passing over effects that are already fading lets removeWithEffects and dragonEnd both
        // call this for one dragon without starting a fade over.
        if (effect && !effect->isEndingOrFading())
            effect->startFadeOut(DRAGON_EFFECT_FADE_FRAMES);
    }
}

void removeWithEffects(LShot& shot) {
    removeShot(shot);
    fadeLinkedEffects(shot);
}

// The request names the fighter as the object to follow and says nothing of the shot, so the
// returned handle is the shot's tie to the effect. Callers store it in links, where
// fadeLinkedEffects finds it.
std::uint32_t followingEffect(std::int32_t effectId, const LCharacter& follow, const Vec3& at,
                              std::uint8_t facingLeft, std::int32_t lifetime = 0) {
    EffectSpawnRequest request;
    request.effectId = effectId;
    request.position = at;
    request.facingLeft = facingLeft;
    request.attachHandle = follow.handle;
    request.lifetime = lifetime;
    return spawnEffect(request);
}

float byFacing(std::uint8_t facingLeft, float forward) {
    return facingLeft != 0 ? -forward : forward;
}

// The sprite shots' common display set-up: the set and motion bound, the mirror from the
// request, the frame player's callbacks.
void sprite(LShot& shot, const ShotSpawnRequest& request, std::int32_t set, std::uint16_t motion) {
    bindShotAnimation(shot, set, motion);
    shot.baseFacing = 0;
    mirrorForFacing(shot, request.facingLeft);
    shot.drawCallback = &LShot::draw;
    shot.onFrame = &LShot::applyFrame;
    // Contacts do nothing by default. A kind that reacts to them has to replace this after calling
    // sprite, as spawnDragonKick does.
    shot.onContact = &noOperation;
}

LShot* spawnDragon(std::uint32_t* handleOut, ShotSpawnRequest& request, const DragonKind& kind) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_DRAGON");
    if (!shot)
        return nullptr;
    sprite(*shot, request, kind.animationSet, kind.motion);
    LShot::init(shot, request);
    applySpriteShotLook(*shot, false, false);
    // Dragons appear at twice the request's scale, so 1.0 gives 2.0. This takes the place of the
    // takeRequestScale step in the other sprite kinds.
    shot->scale.x = 2.0f * request.scaleX;
    shot->scale.y = 2.0f * request.scaleY;
    shot->animationSpeed = 1.0f;
    shot->onMove = kind.mover;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    shot->onEnd = &dragonEnd;
    unitCameraShake(DRAGON_SHAKE, DRAGON_SHAKE_DECAY);
    playSe(SE_DRAGON, false);
    // Without an owner the dragon still spawns, but with no stored offset and no tail effect.
    if (const LCharacter* owner = ownerFighter(*shot)) {
        shot->setSpawnerFloat(DRAGON_OFFSET_X, request.position.x - owner->position.x);
        shot->setSpawnerFloat(DRAGON_OFFSET_Y, request.position.y - owner->position.y);
        // A tail offset of -0.4 lands behind the owner: at x 10 it gives 10.4 facing left and 9.6
        // facing right.
        const Vec3 at{owner->position.x + byFacing(request.facingLeft, kind.tailOffset.x),
                      owner->position.y + kind.tailOffset.y, owner->position.z};
        shot->links[DRAGON_TAIL_SLOT] =
            followingEffect(kind.tailEffect, *owner, at, request.facingLeft, kind.tailLifetime);
    }
    return shot;
}

// The frame step shared by both dragons. The end of the motion is tested before the owner, so a
// dragon whose owner is gone or dead still finishes; until then it stays where it last was.
void dragonFrame(LShot* shot, const DragonKind& kind) {
    if (!shot)
        return;
    if (motionOver(*shot)) {
        removeWithEffects(*shot);
        return;
    }
    const LCharacter* owner = ownerFighter(*shot);
    if (!owner || owner->isDead())
        return;
    shot->position =
        Vec3{owner->position.x + shot->spawnerFloat(DRAGON_OFFSET_X),
             owner->position.y + shot->spawnerFloat(DRAGON_OFFSET_Y), owner->position.z};
    mirrorForFacing(*shot, (owner->facingFlags & LCharacter::FACING_LEFT) != 0 ? 1 : 0);
    // Again on every frame that shows the head frame: a motion holding it twice leaves the first
    // head effect to its own lifetime.
    if (shot->frameEvents.frame == DRAGON_HEAD_FRAME) {
        const Vec3 at{owner->position.x + byFacing(shot->facingLeft, kind.headReach),
                      owner->position.y + DRAGON_HEAD_HEIGHT, owner->position.z};
        shot->links[DRAGON_HEAD_SLOT] =
            followingEffect(kind.headEffect, *owner, at, shot->facingLeft);
    }
    // Tested last, when the head effect's handle is already in links, so a head spawned on this
    // same call is faded along with the tail.
    if (ownerIsHit(*owner))
        removeWithEffects(*shot);
}

// The slow shots' set-up: initSimple with the request's reach, angle and facing.
void initSlowShot(LShot& shot, const ShotSpawnRequest& request) {
    // Box 0 alone gives the size, so the request has to carry its reach there. Range, speeds and
    // acceleration are the fixed slow ones above, whatever the request holds.
    const FrameBox& box = request.boxes[0];
    LShot::initSimple(&shot, box.halfExtents[0], box.halfExtents[1], box.halfExtents[2],
                      request.facingLeft, SLOW_SHOT_RANGE, SLOW_SHOT_SPEED, SLOW_SHOT_ACCELERATION,
                      SLOW_SHOT_MAX_SPEED, request.angle);
}

void mirrorForOwner(LShot& shot, const LCharacter& owner) {
    mirrorForFacing(shot, (owner.facingFlags & LCharacter::FACING_LEFT) != 0 ? 1 : 0);
}

// Common set-up of both kicks, which differ by motion. dragonKickMove and dragonKickHit later test
// that motion to tell the following kick from the other, so it serves as the kind marker as well
// as the picture.
LShot* spawnDragonKick(std::uint32_t* handleOut, ShotSpawnRequest& request, std::uint16_t motion) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_DRAGON_KICK");
    if (!shot)
        return nullptr;
    sprite(*shot, request, DRAGON_KICK_SET, motion);
    initSlowShot(*shot, request);
    applySpriteShotLook(*shot, false, true);
    takeRequestScale(*shot, request);
    shot->onMove = &dragonKickMove;
    shot->onContact = &dragonKickHit;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    return shot;
}

// The bolt's attack by level: stuns at 24 and 26, damage, combo scale and hit type.
struct InazumaLevel {
    std::int16_t groundStun, guardStun, damage;
    std::uint8_t hitType;
};
InazumaLevel inazumaLevel(std::int16_t level) {
    // Levels 1 and 3 deal 950 where levels 0 and 2 deal 700, and levels 2 and 3 carry hit type 3
    // with a longer ground stun. A value outside 1 to 3, negative ones included, gets the level 0
    // row.
    switch (level) {
    case 3:
        return {23, 21, 950, 3};
    case 2:
        return {21, 18, 700, 3};
    case 1:
        return {18, 18, 950, 1};
    default:
        return {18, 18, 700, 1};
    }
}

} // namespace

// Sets just this unit's entries. When run through collectShotSpawners, an entry that another
// filler also sets stops the process, so a new kind needs a table member of its own.
void tovanBelricFillShotSpawners(ShotSpawnerTable& table) {
    table.kokuryuha = &spawnKokuryuhaShot;
    table.kokuryuhaEx = &spawnKokuryuhaExShot;
    table.belricInazuma = &spawnBelricInazumaShot;
    table.belricDragon = &spawnBelricDragonShot;
    table.dragonSink = &spawnDragonSinkShot;
    table.dragonKick = &spawnDragonKickShot;
    table.dragonKick2 = &spawnDragonKickShot2;
    table.belricSuperDragonKick = &spawnBelricSuperDragonKickShot;
    table.tovanDragon = &spawnTovanDragonShot;
}

LShot* spawnKokuryuhaShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_KOKURYUHA");
    if (!shot)
        return nullptr;
    shot->onMove = &kokuryuhaMove;
    shot->onRegisterBoxes = &registerBoxesWithBody;
    shot->onContact = &hitCountDownRelay;
    shot->onEnd = &shotEndWithEffect;
    LShot::init(shot, request);
    // This has to follow LShot::init, because attachLaunchEffect reads the request held by the
    // shot and not the one passed in here.
    attachLaunchEffect(shot);
    return shot;
}

LShot* spawnKokuryuhaExShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_KOKURYUHA_EX");
    if (!shot)
        return nullptr;
    shot->onMove = &kokuryuhaExMove;
    shot->onRegisterBoxes = &registerBoxesWithBodyEx;
    shot->onContact = &hitCountDownRelay;
    shot->onEnd = &shotEndWithEffect;
    LShot::init(shot, request);
    shot->setSpawnerFloat(0, 0.0f);
    attachLaunchEffect(shot);
    return shot;
}

LShot* spawnTovanDragonShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnDragon(handleOut, request, TOVAN_DRAGON);
}

LShot* spawnBelricDragonShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnDragon(handleOut, request, BELRIC_DRAGON);
}

// A mover callback receives just the shot, so each dragon has a thin mover that supplies its kind
// to dragonFrame. The kind in turn names that mover for spawnDragon to install.
void dragonMove(LShot* shot) {
    dragonFrame(shot, TOVAN_DRAGON);
}

void belricDragonMove(LShot* shot) {
    dragonFrame(shot, BELRIC_DRAGON);
}

// Ends through LIFE_ENDING where removeWithEffects sets LIFE_FINISHED; the linked effects are
// faded on both paths.
void dragonEnd(LShot* shot) {
    if (!shot)
        return;
    shot->lifeState = LObject::LIFE_ENDING;
    fadeLinkedEffects(*shot);
}

LShot* spawnDragonSinkShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_DRAGON_SINK");
    if (!shot)
        return nullptr;
    sprite(*shot, request, BELRIC_SHOT_SET, DRAGON_SINK_MOTION);
    initSlowShot(*shot, request);
    applySpriteShotLook(*shot, true, true);
    takeRequestScale(*shot, request);
    shot->onMove = &dragonSinkMove;
    // Cleared after initSlowShot, so the sinking dragon has no box registration whatever the init
    // set up.
    shot->onRegisterBoxes = nullptr;
    playSe(SE_DRAGON_SINK, false);
    return shot;
}

// Unlike the dragons, this shot keeps its own position and disregards hits on the owner. It takes
// over the owner's facing and is removed here when its motion ends.
void dragonSinkMove(LShot* shot) {
    if (!shot)
        return;
    if (motionOver(*shot)) {
        removeShot(*shot);
        return;
    }
    if (const LCharacter* owner = ownerFighter(*shot))
        mirrorForOwner(*shot, *owner);
}

LShot* spawnDragonKickShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    // The low 16 bits of spawnerParam pick the motion: 0x10023 gives 35. That equals
    // DRAGON_KICK_FOLLOW_MOTION, so a request with this value would also get the following kick's
    // rules in the mover and the contact handler.
    LShot* shot = spawnDragonKick(handleOut, request,
                                  static_cast<std::uint16_t>(request.spawnerParam & 0xFFFF));
    if (shot)
        playSe(SE_DRAGON, false);
    return shot;
}

LShot* spawnDragonKickShot2(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = spawnDragonKick(handleOut, request, DRAGON_KICK_FOLLOW_MOTION);
    // Value 0 is the one-time flag of dragonKickHit: 0 until the owner's hit stop has been copied,
    // 1 afterwards.
    if (shot)
        shot->setSpawnerValue16(0, 0);
    return shot;
}

void dragonKickMove(LShot* shot) {
    if (!shot)
        return;
    if (motionOver(*shot)) {
        removeShot(*shot);
        return;
    }
    LCharacter* owner = ownerFighter(*shot);
    if (!owner || owner->isDead())
        return;
    // The following kick takes the owner's x and keeps its own y. It lasts no longer than the
    // owner's actions 78 to 82: an owner found in action 83 removes it on the spot.
    if (shot->motionId == DRAGON_KICK_FOLLOW_MOTION) {
        shot->position.x = owner->position.x;
        if (owner->actionId < KICK_FIRST_ACTION || owner->actionId > KICK_LAST_ACTION) {
            removeShot(*shot);
            return;
        }
    }
    mirrorForOwner(*shot, *owner);
    if (ownerIsHit(*owner))
        removeShot(*shot);
}

// The following kick takes over the owner's hit stop once, on the first call that finds the owner
// with a damaged or guarded target. Without the flag, the stop would be renewed on each call while
// the owner keeps that target. The shot's own contact is cleared whichever way the test goes.
void dragonKickHit(LShot* shot) {
    if (!shot)
        return;
    const LCharacter* owner = ownerFighter(*shot);
    if (shot->motionId == DRAGON_KICK_FOLLOW_MOTION && owner &&
        (owner->damagedTarget != 0 || owner->guardedTarget != 0) && shot->spawnerValue16(0) == 0) {
        shot->setSpawnerValue16(0, 1);
        shot->pendingHitStop = owner->pendingHitStop;
    }
    clearShotContact(*shot);
}

LShot* spawnBelricSuperDragonKickShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFFECT_BELRIC_ARTS_SUPER_DRAGON_KICK");
    if (!shot)
        return nullptr;
    sprite(*shot, request, SUPER_DRAGON_KICK_SET, SUPER_DRAGON_KICK_MOTION);
    initSlowShot(*shot, request);
    applySpriteShotLook(*shot, false, false);
    takeRequestScale(*shot, request);
    shot->onMove = &superDragonKickMove;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    shot->setSpawnerFloat(DRAGON_OFFSET_X, request.position.x);
    shot->setSpawnerFloat(DRAGON_OFFSET_Y, request.position.y);
    unitCameraShake(DRAGON_SHAKE, DRAGON_SHAKE_DECAY);
    playSe(SE_DRAGON, false);
    if (LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle))) {
        const std::uint32_t effect =
            spawnEffectAt(SUPER_DRAGON_KICK_EFFECT, 0, 0, owner->position,
                          (owner->facingFlags & LCharacter::FACING_LEFT) != 0 ? 1 : 0, 0, 0.0f);
        // The handle is held in two places: the owner's moveEffect, and the shot's value 0, from
        // which superDragonKickMove can finish the effect. The cast to signed is undone there, so
        // the handle comes back unchanged.
        owner->moveEffect = effect;
        shot->setSpawnerValue32(0, static_cast<std::int32_t>(effect));
    }
    return shot;
}

// The end of the motion removes the shot and leaves the effect to itself, while a hit on the owner
// finishes shot and effect together. The shot does not follow its owner.
void superDragonKickMove(LShot* shot) {
    if (!shot)
        return;
    if (motionOver(*shot)) {
        removeShot(*shot);
        return;
    }
    const LCharacter* owner = ownerFighter(*shot);
    if (!owner || !ownerIsHit(*owner))
        return;
    removeShot(*shot);
    if (LEffect* effect = LObject::asEffect(
            objectFromHandle(static_cast<std::uint32_t>(shot->spawnerValue32(0)))))
        effect->lifeState = LObject::LIFE_FINISHED;
}

LShot* spawnBelricInazumaShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_BELRIC_INAZUMA_SHOOT");
    if (!shot)
        return nullptr;
    // Set on the request before init, so the bolt is reflectable whatever the caller asked for.
    request.reflectable = 1;
    shot->onMove = &inazumaMove;
    shot->onRegisterBoxes = &registerInazuma;
    shot->onContact = &inazumaHit;
    shot->drawCallback = &nodeDirectionDraw;
    LShot::init(shot, request);
    // The level is kept with the shot because stuns, damage and hit type are looked up when the
    // boxes are registered and not at spawn.
    shot->setSpawnerValue16(0, static_cast<std::int16_t>(request.spawnerParam & 0xFFFF));
    playSe(SE_INAZUMA, false);
    return shot;
}

void inazumaHit(LShot* shot) {
    if (!shot)
        return;
    const LShot* partner = LObject::asShot(objectFromHandle(shot->clashPartner));
    // The bolt bursts on a hit or touch of its own, or on a clash partner that resolves to a live
    // shot. A partner that is already dead or gone is no reason by itself, and the bolt flies on.
    if (!shotHitOrTouched(*shot) && !(partner && !partner->isDead()))
        return;
    spawnEffectAt(INAZUMA_HIT_EFFECT, 0, 0, shot->position, shot->facingLeft, 0, 0.0f);
    removeShot(*shot);
}

// Both boxes are derived from the half extents of attack box 0 and share one centre. With 0.2 by
// 0.1, the attack box gets half sizes of 0.5 by 0.2 and the body box 0.6 by 0.8, so resizing the
// frame box changes both.
void registerInazuma(LShot* shot) {
    if (!shot)
        return;
    const FrameBox& box = shot->frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0];
    const Vec3 centre{shot->position.x + (shot->facingLeft != 0 ? 0.2f : -0.2f),
                      shot->position.y + 0.1f, shot->position.z};
    const float depth = box.halfExtents[2];
    const InazumaLevel level = inazumaLevel(shot->spawnerValue16(0));
    // Built from an empty record and not from the shot's own, so fields not named below, such as
    // hurtLayers and newAttack, hold their initial values.
    AttackRecord attack{};
    attack.hitKind = 0;
    attack.hitStrength = 0;
    attack.hitAttribute = 3;
    attack.hitLayers = 1;
    attack.hitStop = 0;
    attack.groundReaction = 0;
    attack.airReaction = 0;
    attack.groundKnockSpeed = 0.2f;
    attack.guardPushSpeed = 0.4f;
    attack.airKnockSpeed = 0.1f;
    attack.groundStun = level.groundStun;
    attack.guardStun = level.guardStun;
    attack.airStun = 10;
    attack.angleA = 90;
    attack.angleB = 90;
    attack.damage = level.damage;
    attack.altDamage = level.damage;
    attack.gaugeGain = 40;
    attack.extra = 200;
    attack.comboStartScale = 80;
    attack.hitType = level.hitType;
    // The half depth is doubled like the height, 0.3 giving 0.6, and exactly 0 selects the
    // default.
    registerOwnAttackBox(*shot, centre,
                         Vec3{2.0f * box.halfExtents[0] + 0.1f, 2.0f * box.halfExtents[1],
                              depth == 0.0f ? LShot::DEFAULT_HALF_DEPTH : 2.0f * depth},
                         attack);
    BodyBoxRecord body;
    body.owner = shot->handle;
    body.centre = centre;
    body.halfExtents = Vec3{3.0f * box.halfExtents[0], 8.0f * box.halfExtents[1],
                            depth <= 0.0f ? LShot::DEFAULT_HALF_DEPTH : 0.0f};
    body.flags = BODY_BOX_SHOT;
    // The body box is appended to the hurt records directly, with the shot's handle as owner,
    // where the lasers go through LShot::registerBoxesWith.
    appendHurtRecord(body);
}
