// The common shot kinds and the named shot, each on the common shape of a spawner.
#include "game/characters/shots/common_shots.h"

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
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

namespace {

// Shot 1: its box, reach and lifetime.
constexpr float MAGIC_CIRCLE_HALF[3] = {1.0f, 2.0f, 0.5f};
constexpr float MAGIC_CIRCLE_RANGE = 5.0f;
// The last frame the circle survives: the move tests for greater than this, so it finishes at 54.
constexpr std::int16_t MAGIC_CIRCLE_LAST_FRAME = 53;
constexpr std::int32_t SE_MAGIC_CIRCLE = 127;

// Shot 3 carries effect 99's scene.
constexpr std::int32_t LINK_HIDDEN_SCENE = 99;
constexpr std::int32_t SE_LINK_SHOT = 62;

// Shots 4 and 6: box, reach, speeds; 4 lasts 60 frames.
constexpr float LINK_SHOT_HALF[3] = {0.1f, 0.1f, 0.3f};
constexpr float LINK_SHOT_RANGE = 5.0f;
constexpr float LINK_SHOT_SPEED = 0.07f;
constexpr std::int16_t LINK_GROUND_LAST_FRAME = 59;

// Shots 5 and 69.
constexpr std::int32_t LINK_THUNDER_SCENE = 101;
constexpr std::int32_t SE_LINK_THUNDER = 158;
// The last age at which linkThunderMove leaves the registration in place; at 40 it clears it,
// while the shot itself goes on to 60.
constexpr std::int16_t LINK_THUNDER_LAST_REGISTERED = 39;
constexpr std::int16_t LINK_THUNDER_LAST_FRAME = 59;
constexpr float LINK_THUNDER_HALF_HEIGHT = 5.0f;

// Shot 29.
constexpr std::int32_t HI_COST_SCENE = 142;
constexpr std::int16_t HI_COST_ACTIVATION_AGE = 10;
// Shorter than the activation age, so the fade has reached its full ratio at age 6, four frames
// before the shot gets its boxes.
constexpr std::int16_t HI_COST_FADE_IN_FRAMES = 6;
constexpr std::uint8_t HI_COST_APPEARING = 0;
constexpr std::uint8_t HI_COST_ACTIVE = 10;
constexpr std::int32_t HI_COST_APPEAR_EFFECT = 153;
constexpr float HI_COST_APPEAR_DROP = 0.3f;
constexpr std::int32_t SE_HI_COST_APPEAR = 169;
constexpr std::int32_t SE_HI_COST_ACTIVE = 184;
constexpr float HALF_TURN = 3.14159265f;

// Shot 48: its animation set and motion.
constexpr std::int32_t FINISH_ANIMATION_SET = 31;
constexpr std::uint16_t FINISH_MOTION = 10;

// The bolt's attack by the reduced-power flag.
struct ThunderAttack {
    AttackRecord weak;
    AttackRecord full;
};

// Fills in what the four bolt attacks share and takes the rest as arguments. The single damage
// argument goes into both damage and altDamage, so the two cannot differ for a bolt.
AttackRecord thunderAttack(std::int16_t angleB, std::uint8_t hitStop, std::uint8_t ground,
                           std::uint8_t air, float push, float airKnock, std::int16_t stun,
                           std::int16_t guardStun, std::int16_t airStun, std::int16_t damage,
                           std::uint8_t comboScale) {
    AttackRecord attack{};
    attack.hitKind = 0;
    attack.hitStrength = 0;
    attack.hitAttribute = 3;
    attack.hitLayers = 1;
    attack.hurtLayers = 0;
    attack.hitStop = hitStop;
    attack.groundReaction = ground;
    attack.airReaction = air;
    attack.groundKnockSpeed = 0.1f;
    attack.guardPushSpeed = push;
    attack.airKnockSpeed = airKnock;
    attack.groundStun = stun;
    attack.guardStun = guardStun;
    attack.airStun = airStun;
    attack.angleA = 90;
    attack.angleB = angleB;
    attack.damage = damage;
    attack.altDamage = damage;
    attack.gaugeGain = 50;
    attack.extra = 180;
    attack.comboStartScale = comboScale;
    attack.hitType = 1;
    return attack;
}

// In argument order the weak entry reads angleB 60, hitStop 1, groundReaction 3, airReaction 10,
// and ends with damage 550 and comboStartScale 60. The full entry changes both reactions, the
// damage and the scale.
const ThunderAttack LINK_THUNDER_ATTACK{
    thunderAttack(60, 1, 3, 10, 0.1f, 0.1f, 25, 20, 10, 550, 60),
    thunderAttack(60, 1, 0, 1, 0.1f, 0.1f, 25, 20, 10, 1550, 80),
};
// Here weak and full differ in damage alone, 1150 against 1550.
const ThunderAttack LINK_THUNDER2_ATTACK{
    thunderAttack(30, 10, 1, 1, 0.5f, 1.6f, 10, 20, 20, 1150, 80),
    thunderAttack(30, 10, 1, 1, 0.5f, 1.6f, 10, 20, 20, 1550, 80),
};

// The owner's facing as the ground and poison shots keep it: 1 left, 0 right, -1 no fighter.
std::int16_t ownerFacingValue(const ShotSpawnRequest& request) {
    const LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle));
    if (!owner)
        return -1;
    return (owner->facingFlags & LCharacter::FACING_LEFT) != 0 ? 1 : 0;
}

// Common start of the ground and poison shots, which differ in name, mover and angle. It sets no
// box registration callback itself, and returns null when no shot could be begun, so callers must
// test the result before changing it.
LShot* linkShotBody(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                    ShotCallback mover, float angle) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = mover;
    shot->onContact = &noOperation;
    LShot::initSimple(shot, LINK_SHOT_HALF[0], LINK_SHOT_HALF[1], LINK_SHOT_HALF[2],
                      request.facingLeft, LINK_SHOT_RANGE, LINK_SHOT_SPEED, LINK_SHOT_SPEED,
                      LINK_SHOT_SPEED, angle);
    // Set after initSimple, so this choice stands whatever initSimple leaves in the field.
    shot->drawCallback = &LShot::updateNode;
    shot->setSpawnerValue16(COMMON_SHOT_FACING_VALUE, ownerFacingValue(request));
    playSe(SE_LINK_SHOT, false);
    return shot;
}

// Common start of both bolts. The caller chooses the registration, which fixes the attack table,
// and the reduced-power flag, which picks the entry within that table.
LShot* linkThunderBody(std::uint32_t* handleOut, ShotSpawnRequest& request,
                       ShotCallback registration, std::int16_t reducedPower) {
    LShot* shot = beginShotSpawn(handleOut, &request, "EFF_LINK_THUNDER");
    if (!shot)
        return nullptr;
    // Must be written before LShot::init, which receives the request. The request is a reference,
    // so the caller's copy changes too.
    request.sceneEffectId = LINK_THUNDER_SCENE;
    shot->baseFacing = 0;
    mirrorForFacing(*shot, request.facingLeft);
    shot->drawCallback = &nodeDirectionDraw;
    shot->onMove = &linkThunderMove;
    shot->onRegisterBoxes = registration;
    shot->onContact = &linkThunderHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    // The spawner values are stored after init, so init cannot overwrite them. linkThunderHit
    // reads the facing for its effect and registerThunder reads the flag on every registration.
    shot->setSpawnerValue16(COMMON_SHOT_FACING_VALUE, request.facingLeft);
    shot->setSpawnerValue16(LINK_THUNDER_REDUCED_VALUE, reducedPower);
    playSe(SE_LINK_THUNDER, false);
    return shot;
}

void registerThunder(LShot* shot, const ThunderAttack& attacks) {
    // Leaving early also skips the hit mask refill in registerOwnAttackBox, so before the first
    // frame nothing about the shot changes.
    if (!shot || shot->activeFrames < LINK_THUNDER_FIRST_FRAME)
        return;
    const FrameBox& box = shot->frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0];
    // Width and depth follow the current frame's box 0, doubled, while the height is fixed: half
    // extents of 0.5 and 0.2 give 1.0 and 0.4. A depth of 0 stays 0 after doubling, and
    // registerOwnAttackBox then puts in its default.
    const Vec3 half{2.0f * box.halfExtents[0], LINK_THUNDER_HALF_HEIGHT, 2.0f * box.halfExtents[2]};
    const bool reduced = shot->spawnerValue16(LINK_THUNDER_REDUCED_VALUE) != 0;
    registerOwnAttackBox(*shot, shot->position, half, reduced ? attacks.weak : attacks.full);
}

} // namespace

// Sets only the entries named here; the rest of the table keeps what it held. The named entry
// differs from the others in that its function also takes the shot's name.
void commonFillShotSpawners(ShotSpawnerTable& table) {
    table.magicCircle = &spawnMagicCircleShot;
    table.linkHidden = &spawnLinkHiddenShot;
    table.linkGround = &spawnLinkGroundShot;
    table.linkThunder = &spawnLinkThunderShot;
    table.linkPoison = &spawnLinkPoisonShot;
    table.hidden = &spawnHiddenShot;
    table.named = &spawnNamedShot;
    table.hiCost = &spawnHiCostShot;
    table.kokugaZessoFinish = &spawnKokugaZessoFinishShot;
    table.linkThunder2 = &spawnLinkThunderShot2;
}

LShot* spawnNamedShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = &namedShotMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onContact = &hitCountDownRelay;
    shot->onEnd = &shotEndWithEffect;
    LShot::init(shot, request);
    attachLaunchEffect(shot);
    return shot;
}

LShot* spawnMagicCircleShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_MAGIC_CIRCLE");
    if (!shot)
        return nullptr;
    shot->onMove = &magicCircleMove;
    // The three zeros stand where linkShotBody passes its speed, so the circle is given no speed;
    // only the angle comes from the request.
    LShot::initSimple(shot, MAGIC_CIRCLE_HALF[0], MAGIC_CIRCLE_HALF[1], MAGIC_CIRCLE_HALF[2],
                      request.facingLeft, MAGIC_CIRCLE_RANGE, 0.0f, 0.0f, 0.0f, request.angle);
    playSe(SE_MAGIC_CIRCLE, false);
    return shot;
}

LShot* spawnLinkHiddenShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_HIDDEN_SHOT");
    if (!shot)
        return nullptr;
    // Overrides whatever scene the request asked for, and has to come before init reads the
    // request.
    request.sceneEffectId = LINK_HIDDEN_SCENE;
    shot->onMove = &namedShotMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onEnd = &shotEndWithEffect;
    LShot::init(shot, request);
    playSe(SE_LINK_SHOT, false);
    return shot;
}

LShot* spawnLinkGroundShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    // Always starts at angle 0; unlike the poison shot, it ignores the request's angle.
    return linkShotBody(handleOut, request, "EFF_LINK_GROUND", &linkGroundMove, 0.0f);
}

LShot* spawnLinkPoisonShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot =
        linkShotBody(handleOut, request, "EFF_LINK_POISEN", &linkPoisonShotMove, request.angle);
    // Its clash is the default one, as the hidden link shot's.
    if (shot)
        shot->onContact = &LShot::onClash;
    return shot;
}

LShot* spawnLinkThunderShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    const LCharacter* owner = LObject::asCharacter(objectFromHandle(request.ownerHandle));
    // All three conditions must hold. They are checked once at spawn and kept as a flag, so a
    // later change in the owner does not alter a bolt already in play.
    const bool weakPartner =
        owner && owner->characterId() == LINK_THUNDER_WEAK_PARTNER && owner->isRegisteredPartner();
    return linkThunderBody(handleOut, request, &registerLinkThunder, weakPartner ? 1 : 0);
}

LShot* spawnLinkThunderShot2(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    // Only the low 16 bits count as the flag: 0x00010000 gives 0 and so the full attack,
    // 0x00010001 gives 1 and the weak one.
    return linkThunderBody(handleOut, request, &registerLinkThunder2,
                           static_cast<std::int16_t>(request.spawnerParam & 0xFFFF));
}

LShot* spawnHiddenShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_HIDDEN_SHOT");
    if (!shot)
        return nullptr;
    shot->onMove = &hiddenShotMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onContact = &hiddenShotHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    // The low 16 bits are the lifetime, so 0x0001001E gives 30 frames. Stored after init so that
    // init cannot replace it; with 0, hiddenShotMove ends the shot on its first call.
    shot->lifeFrames = static_cast<std::int16_t>(request.spawnerParam & 0xFFFF);
    return shot;
}

LShot* spawnHiCostShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_HICOST");
    if (!shot)
        return nullptr;
    request.sceneEffectId = HI_COST_SCENE;
    shot->drawCallback = &nodeFollowDraw;
    shot->onMove = &hiCostMove;
    shot->onContact = &singleHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    // These resets come after init. shotAppearStep plays its effect and sound only while
    // activeFrames is 0, and hiCostMove acts only in the appearing state. No box registration is
    // set here; shotAppearStep installs it on activation.
    shot->moverState = HI_COST_APPEARING;
    shot->activeFrames = 0;
    shot->velocity = Vec3{};
    shot->setSpawnerValue16(HI_COST_ACTIVATION_VALUE, HI_COST_ACTIVATION_AGE);
    shot->setSpawnerValue16(HI_COST_FADE_IN_VALUE, HI_COST_FADE_IN_FRAMES);
    // Facing left is a half turn about the y axis, in radians.
    shot->rotation = Vec3{0.0f, request.facingLeft ? HALF_TURN : 0.0f, 0.0f};
    return shot;
}

LShot* spawnKokugaZessoFinishShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_KOKUGA_ZESSO_FINISH");
    if (!shot)
        return nullptr;
    bindShotAnimation(*shot, FINISH_ANIMATION_SET, FINISH_MOTION);
    shot->baseFacing = 0;
    mirrorForFacing(*shot, request.facingLeft);
    LShot::init(shot, request);
    applySpriteShotLook(*shot, true, false);
    takeRequestScale(*shot, request);
    // Unlike the other kinds here that call LShot::init, this one sets its callbacks after it, so
    // they replace anything init or the look helpers put there.
    shot->drawCallback = &LShot::draw;
    shot->onMove = &kokugaZessoFinishMove;
    shot->onContact = &hitCountDown;
    shot->onFrame = &LShot::applyFrame;
    shot->onRegisterBoxes = &LShot::registerBoxesFromCharacter;
    attachLaunchEffect(shot);
    return shot;
}

void magicCircleMove(LShot* shot) {
    if (!shot || shot->activeFrames <= MAGIC_CIRCLE_LAST_FRAME)
        return;
    clearShotContact(*shot);
    shot->lifeState = LObject::LIFE_FINISHED;
}

void hiddenShotMove(LShot* shot) {
    // The test includes the lifetime itself: with lifeFrames 30 the shot is still alive at 29 and
    // ending at 30.
    if (shot && shot->activeFrames >= shot->lifeFrames)
        shot->lifeState = LObject::LIFE_ENDING;
}

void hiddenShotHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    // The pause comes from the request's attack, not from the shot's current one. An owner that is
    // gone or is no fighter is skipped, but the hit is still relayed and counted.
    if (LCharacter* owner = LObject::asCharacter(objectFromHandle(shot->ownerHandle)))
        owner->pendingHitStop = static_cast<float>(shot->request.attack.hitStop);
    // Relayed before the countdown, so the parent gets the contact as it stood before hitCountDown
    // worked on the shot.
    relayContactToParent(shot);
    hitCountDown(shot);
}

void linkGroundMove(LShot* shot) {
    if (shot && shot->activeFrames > LINK_GROUND_LAST_FRAME)
        shot->lifeState = LObject::LIFE_FINISHED;
}

void linkPoisonShotMove(LShot* shot) {
    if (!shot)
        return;
    // The partner is looked up by handle on each call; if it no longer resolves to a shot, or that
    // shot is dead, this one flies on.
    const LShot* partner = LObject::asShot(objectFromHandle(shot->clashPartner));
    if (partner && !partner->isDead())
        shot->lifeState = LObject::LIFE_FINISHED;
}

void linkThunderMove(LShot* shot) {
    if (!shot)
        return;
    // The two ages are tested separately: from 40 to 59 the bolt lives on without registering a
    // box, and at 60 it goes into its ending state.
    if (shot->activeFrames > LINK_THUNDER_LAST_REGISTERED)
        shot->onRegisterBoxes = nullptr;
    if (shot->activeFrames > LINK_THUNDER_LAST_FRAME)
        shot->lifeState = LObject::LIFE_ENDING;
}

void linkThunderHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    // Stops further boxes after the first contact, but does not end the shot: it stays until
    // linkThunderMove reaches its last frame.
    shot->onRegisterBoxes = nullptr;
    spawnEffectAt(LINK_THUNDER_HIT_EFFECT, 0, 0, shot->position,
                  static_cast<std::uint8_t>(shot->spawnerValue16(COMMON_SHOT_FACING_VALUE)), 0,
                  0.0f);
    // Both handles are cleared here, so this contact is not carried over in them to later frames.
    shot->guardedTarget = 0;
    shot->damagedTarget = 0;
}

// A one-argument wrapper, since a callback receives only the shot and could not be told which
// attack table to use.
void registerLinkThunder(LShot* shot) {
    registerThunder(shot, LINK_THUNDER_ATTACK);
}

void registerLinkThunder2(LShot* shot) {
    registerThunder(shot, LINK_THUNDER2_ATTACK);
}

void hiCostMove(LShot* shot) {
    if (!shot || shot->moverState != HI_COST_APPEARING)
        return;
    // The state change makes this a one-time step. Without it, every later frame would set the
    // registration again and repeat the activation sound.
    if (shotAppearStep(*shot, HI_COST_ACTIVATION_VALUE, HI_COST_FADE_IN_VALUE))
        shot->moverState = HI_COST_ACTIVE;
}

bool shotAppearStep(LShot& shot, std::int32_t activationValue, std::int32_t fadeInValue) {
    if (shot.activeFrames == 0) {
        spawnEffectAt(HI_COST_APPEAR_EFFECT, 0, 0,
                      Vec3{shot.position.x, shot.position.y - HI_COST_APPEAR_DROP, shot.position.z},
                      shot.facingLeft, 0, 0.0f);
        playSe(SE_HI_COST_APPEAR, false);
    }
    RSceneNode* scene = shot.attachedScene.get();
    const std::int16_t fadeIn = shot.spawnerValue16(fadeInValue);
    // The fade-in check also keeps the division away from 0. The casts matter, as integer division
    // would give 0 until the end: age 3 of 6 gives 0.5.
    if (scene && fadeIn > 0)
        lowerSceneAlpha(*scene, static_cast<float>(shot.activeFrames) / static_cast<float>(fadeIn));
    // A missing scene skips only the alpha work; the shot still activates at this age.
    if (shot.activeFrames < shot.spawnerValue16(activationValue))
        return false;
    if (scene) {
        // The colour is read back so that only the alpha changes, to exactly 1.
        const Vec4 colour = scene->color();
        scene->setEffectNodesColor(colour.x, colour.y, colour.z, 1.0f);
    }
    shot.onRegisterBoxes = &LShot::registerBoxes;
    playSe(SE_HI_COST_ACTIVE, false);
    return true;
}
