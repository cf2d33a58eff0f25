// Vaskor's roar and Tobrel's lasers: invisible shots that follow their owner fighter and build
// their attack boxes themselves each frame.
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/shot.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/others.h"

namespace {

// Runs four fighter-bound beams that draw nothing themselves and work through a mover, a box
// registration and a contact handler. spawnOwnedBeam wires these up, runs LShot::init and stores
// the offset from the owner, which the movers add to the owner's position afterwards. The
// registration callback doubles as the attack's switch: a hit clears it, some movers set it again
// at chosen ages to allow another hit, and past a last age it is nulled. While set, it builds
// boxes from fixed reaches and attack values laid over the shot's own record.
constexpr std::int32_t ROAR_SCENE_EFFECT = 163;
constexpr std::int16_t ROAR_LIFE_FRAMES = 90;
constexpr std::int16_t ROAR_REARM_FIRST = 4;
constexpr std::int16_t ROAR_REARM_LAST = 18;
// With the bounds 4 and 18, this step arms the roar's light box again at ages 6, 9, 12, 15 and 18;
// age 3 fails the lower bound.
constexpr std::int16_t ROAR_REARM_EVERY = 3;
constexpr std::int16_t ROAR_LAST_AGE = 20;
constexpr float ROAR_REACH = 1.5f;
constexpr float ROAR_HEIGHT = 0.7f;
constexpr float ROAR_HALF = 0.5f;

constexpr std::int32_t AIR_LASER_SIDE_SCENE_EFFECT = 167;
constexpr std::int32_t AIR_LASER_SCENE_EFFECT = 168;
constexpr std::int32_t LASER_SIDE_SCENE_EFFECT = 170;
constexpr std::int16_t AIR_LASER_LIFE_FRAMES = 60;
constexpr std::int16_t LASER_SIDE_LIFE_FRAMES = 120;
constexpr std::int16_t AIR_LASER_FIRST_AGE = 5;
constexpr std::int16_t AIR_LASER_LAST_AGE = 20;
// The side laser is armed again at ages 3, 6, 9 and so on up to 60, which makes 20 times after the
// registration set at spawn.
constexpr std::int16_t LASER_SIDE_REARM_EVERY = 3;
constexpr std::int16_t LASER_SIDE_LAST_AGE = 60;
constexpr std::uint8_t AIR_LASER_WAITING = 0;
constexpr std::uint8_t AIR_LASER_ARMED = 1;
constexpr float AIR_LASER_SIDE_REACH = 4.7f;
constexpr float AIR_LASER_SIDE_HALF_X = 4.5f;
constexpr float AIR_LASER_SIDE_HALF_Y = 0.1f;
constexpr int AIR_LASER_BOXES = 40;
constexpr float AIR_LASER_FIRST_REACH = 0.1f;
constexpr float AIR_LASER_STEP_X = 0.1f;
constexpr float AIR_LASER_STEP_Y = 0.085f;
constexpr float AIR_LASER_HALF = 0.05f;
constexpr float LASER_SIDE_REACH = 7.7f;
constexpr float LASER_SIDE_HEIGHT = 1.4f;
constexpr float LASER_BODY_HALF_X = 7.5f;
constexpr float LASER_BODY_HALF_Y = 0.625f;

// An attack record by the values the kinds give: bytes 0, 1, 2, 6 and 8 to 43; bytes 3 to 5, 7
// and 9 stay those of the shot's own record.
struct KindAttack {
    // The tables below fill these fields by position, and neighbours share a type, so two swapped
    // values would compile without complaint. Field order and tables have to change together.
    std::uint8_t hitKind, hitStrength, hitAttribute, hitLayers, hitStop;
    std::uint8_t groundReaction, airReaction;
    float groundKnockSpeed, guardPushSpeed, airKnockSpeed;
    std::int16_t groundStun, guardStun, airStun, angleA, angleB, damage, altDamage, gaugeGain,
        extra;
    std::uint8_t comboStartScale, hitType;
};

AttackRecord attackOf(const LShot& shot, const KindAttack& k) {
    // Starting from the shot's record lets the fields that KindAttack lacks, such as hurtLayers
    // and newAttack, keep the shot's values.
    AttackRecord a = shot.attack;
    a.hitKind = k.hitKind;
    a.hitStrength = k.hitStrength;
    a.hitAttribute = k.hitAttribute;
    a.hitLayers = k.hitLayers;
    a.hitStop = k.hitStop;
    a.groundReaction = k.groundReaction;
    a.airReaction = k.airReaction;
    a.groundKnockSpeed = k.groundKnockSpeed;
    a.guardPushSpeed = k.guardPushSpeed;
    a.airKnockSpeed = k.airKnockSpeed;
    a.groundStun = k.groundStun;
    a.guardStun = k.guardStun;
    a.airStun = k.airStun;
    a.angleA = k.angleA;
    a.angleB = k.angleB;
    a.damage = k.damage;
    a.altDamage = k.altDamage;
    a.gaugeGain = k.gaugeGain;
    a.extra = k.extra;
    a.comboStartScale = k.comboStartScale;
    a.hitType = k.hitType;
    return a;
}

// clang-format off
constexpr KindAttack ROAR_A{0, 0, 0, 1, 1, 0, 1, 0.001f, 0.25f, 0.001f, 15, 15, 10,
                            90, 60, 200, 200, 50, 50, 80, 3};
constexpr KindAttack ROAR_B{0, 0, 0, 1, 1, 3, 1, 0.1f, 0.1f, 0.001f, 15, 20, 1,
                            90, 60, 1000, 1000, 100, 100, 80, 3};
constexpr KindAttack AIR_LASER_SIDE{1, 3, 3, 1, 10, 41, 41, 1.0f, 0.1f, 1.0f, 15, 10, 10,
                                    90, 60, 2450, 2450, 200, 510, 80, 2};
constexpr KindAttack AIR_LASER{1, 3, 3, 1, 10, 50, 40, 1.0f, 0.1f, 1.0f, 15, 10, 20,
                               90, 160, 2350, 2350, 200, 510, 80, 2};
constexpr KindAttack LASER_SIDE{1, 0, 0, 1, 1, 1, 1, 0.2f, 0.2f, 0.5f, 10, 10, 10,
                                90, 85, 275, 275, 10, 210, 80, 2};
// clang-format on

// The depth the own boxes take: twice box 0's half depth, or 10 for none.
float ownBoxHalfDepth(const LShot& shot) {
    // A half depth of 0.05 gives 0.1, while exactly 0 counts as no depth given and selects the
    // default.
    const float halfZ = shot.frameBoxes.groups[BOX_GROUP_ATTACK].boxes[0].halfExtents[2];
    return halfZ == 0.0f ? LShot::DEFAULT_HALF_DEPTH : 2.0f * halfZ;
}

// The body box beside a laser's attack box: at that centre (world), its half depth 0 (so the
// default), flag 128.
void registerLaserBody(LShot& shot, const Vec3& centre) {
    // The box is given relative to the shot, so the shot's position is taken off the world centre.
    // The rules hold a pointer to this local, which therefore has to live through the call below.
    // Attack boxes are switched off there because the callers register their own first.
    const FrameBox body{
        {centre.x - shot.position.x, centre.y - shot.position.y, centre.z - shot.position.z},
        {LASER_BODY_HALF_X, LASER_BODY_HALF_Y, 0.0f}};
    ShotBoxRules rules;
    rules.attackBoxes = false;
    rules.bodyBox = &body;
    LShot::registerBoxesWith(&shot, rules);
}

// Forward for the lasers: +x while the shot faces the way its pictures do.
float laserForward(const LShot& shot) {
    // This compares for equality and not for zero against nonzero, so both fields need to hold
    // plain 0 or 1; laserFollow passes exactly those to mirrorForFacing.
    return shot.facingLeft == shot.baseFacing ? 1.0f : -1.0f;
}

// The roar's and lasers' common set-up: the scene written into the factory's copy, no draw, a
// hit clearing the registration, a quiet end, and the offset from a fighter owner; with
// positionFirst the shot takes the request's position before init (the factory sets it again).
LShot* spawnOwnedBeam(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                      std::int32_t sceneEffect, std::int16_t lifeFrames, ShotCallback mover,
                      ShotCallback registration, bool positionFirst = false) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    if (positionFirst)
        shot->position = request.position;
    // This has to come before LShot::init, which is handed the same request below.
    request.sceneEffectId = sceneEffect;
    shot->drawCallback = noDraw;
    shot->onMove = mover;
    shot->onRegisterBoxes = registration;
    shot->onContact = &singleHitClear;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    // The life and the mover state are set after init so that they stand whatever init writes
    // there.
    shot->lifeFrames = lifeFrames;
    shot->moverState = 0;
    // The offset is a plain world distance: a request at x 5.0 with the owner at 4.2 stores 0.8,
    // and once the owner reaches 4.5 the shot sits at 5.3. It is not mirrored, so when the owner
    // turns, the shot's origin stays on the same side. Without a live fighter no offset is stored.
    if (const LCharacter* owner = kindLiveFighter(request.ownerHandle)) {
        shot->setSpawnerFloat(OWNER_OFFSET_X, request.position.x - owner->position.x);
        shot->setSpawnerFloat(OWNER_OFFSET_Y, request.position.y - owner->position.y);
    }
    return shot;
}

// What the three lasers' moves share after their registration rule: the end at lifeFrames and
// the owner tie.
void laserFollow(LShot& shot) {
    // The age test comes before the owner lookup, so a beam whose owner is gone still ends on
    // time. Until then it stays where it last was.
    if (shot.activeFrames >= shot.lifeFrames)
        shot.lifeState = LObject::LIFE_ENDING;
    const LCharacter* owner = kindOwnerFighter(shot);
    if (!owner)
        return;
    // Here x and y follow the owner and z stays as it was, unlike in houkouMove, which also takes
    // the owner's z.
    shot.position.x = owner->position.x + shot.spawnerFloat(OWNER_OFFSET_X);
    shot.position.y = owner->position.y + shot.spawnerFloat(OWNER_OFFSET_Y);
    mirrorForFacing(shot, kindFighterFacesLeft(*owner) ? 1 : 0);
    if (kindFighterIsHit(*owner))
        kindRemove(shot);
}

void registerRoar(LShot* shot, const KindAttack& values) {
    if (!shot)
        return;
    // With reach 1.5, height 0.7 and half size 0.5, the box spans 1.0 to 2.0 in front of the shot
    // and 0.2 to 1.2 above it.
    const Vec3 centre{shot->position.x + kindByFacing(shot->facingLeft, ROAR_REACH),
                      shot->position.y + ROAR_HEIGHT, shot->position.z};
    registerOwnAttackBox(*shot, centre, Vec3{ROAR_HALF, ROAR_HALF, ownBoxHalfDepth(*shot)},
                         attackOf(*shot, values));
}

} // namespace

LShot* spawnVaskorHoukouShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = spawnOwnedBeam(handleOut, request, "SHOTID_VASKOR_HOUKOU", ROAR_SCENE_EFFECT,
                                 ROAR_LIFE_FRAMES, &houkouMove, &registerHoukouA);
    if (shot) {
        shot->baseFacing = 0;
        mirrorForFacing(*shot, request.facingLeft);
    }
    return shot;
}

// Setting the registration again is what allows the next hit, since a hit clears it. Ages between
// the chosen ones leave the callback as it is, so a box that has not hit yet stays active. Age 20
// switches to the ROAR_B values and from 21 nothing is registered, though the shot lives on until
// lifeFrames or until its owner leaves the roar.
void houkouMove(LShot* shot) {
    if (!shot)
        return;
    const std::int16_t age = shot->activeFrames;
    if (age > ROAR_REARM_FIRST && age <= ROAR_REARM_LAST && age % ROAR_REARM_EVERY == 0)
        shot->onRegisterBoxes = &registerHoukouA;
    if (age == ROAR_LAST_AGE)
        shot->onRegisterBoxes = &registerHoukouB;
    else if (age > ROAR_LAST_AGE)
        shot->onRegisterBoxes = nullptr;
    if (age >= shot->lifeFrames)
        shot->lifeState = LObject::LIFE_ENDING;
    const LCharacter* owner = kindOwnerFighter(*shot);
    if (!owner)
        return;
    shot->position =
        Vec3{owner->position.x + shot->spawnerFloat(OWNER_OFFSET_X),
             owner->position.y + shot->spawnerFloat(OWNER_OFFSET_Y), owner->position.z};
    mirrorForFacing(*shot, kindFighterFacesLeft(*owner) ? 1 : 0);
    // Any action other than ROAR_ACTION removes the shot, whatever caused the change.
    if (owner->actionId != ROAR_ACTION)
        kindRemove(*shot);
}

void registerHoukouA(LShot* shot) {
    registerRoar(shot, ROAR_A);
}

void registerHoukouB(LShot* shot) {
    registerRoar(shot, ROAR_B);
}

LShot* spawnTobrelAirLaserSideShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnOwnedBeam(handleOut, request, "SHOTID_TOBREL_AIR_LASER_SIDE",
                          AIR_LASER_SIDE_SCENE_EFFECT, AIR_LASER_LIFE_FRAMES, &laserSideAirMove,
                          &registerAirLaserSide);
}

LShot* spawnTobrelAirLaserShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    // Its registration waits for activeFrames AIR_LASER_FIRST_AGE (laserAirMove).
    return spawnOwnedBeam(handleOut, request, "SHOTID_TOBREL_AIR_LASER", AIR_LASER_SCENE_EFFECT,
                          AIR_LASER_LIFE_FRAMES, &laserAirMove, nullptr, true);
}

LShot* spawnTobrelLaserSideShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot =
        spawnOwnedBeam(handleOut, request, "SHOTID_TOBREL_LASER_SIDE", LASER_SIDE_SCENE_EFFECT,
                       LASER_SIDE_LIFE_FRAMES, &laserSideMove, &registerLaserSide);
    if (shot) {
        shot->baseFacing = 0;
        mirrorForFacing(*shot, request.facingLeft);
    }
    return shot;
}

// The registration is set at spawn and not set again here, so the first hit ends this laser's
// attack while the shot itself lives on.
void laserSideAirMove(LShot* shot) {
    if (!shot)
        return;
    if (shot->activeFrames > AIR_LASER_LAST_AGE)
        shot->onRegisterBoxes = nullptr;
    laserFollow(*shot);
}

void laserAirMove(LShot* shot) {
    if (!shot)
        return;
    // The mover state makes this happen once. Testing the age alone would set the callback again
    // after a hit had cleared it, allowing a new hit on each call up to age 20. Using >= still
    // arms the laser if age 5 itself is skipped.
    if (shot->moverState == AIR_LASER_WAITING && shot->activeFrames >= AIR_LASER_FIRST_AGE) {
        shot->onRegisterBoxes = &registerAirLaser;
        shot->moverState = AIR_LASER_ARMED;
    }
    if (shot->activeFrames > AIR_LASER_LAST_AGE)
        shot->onRegisterBoxes = nullptr;
    laserFollow(*shot);
}

void laserSideMove(LShot* shot) {
    if (!shot)
        return;
    const std::int16_t age = shot->activeFrames;
    // Up to age 60, an age that is not a multiple of 3 takes neither branch, so the callback stays
    // as it is: set, or cleared by a hit.
    if (age >= LASER_SIDE_REARM_EVERY && age <= LASER_SIDE_LAST_AGE &&
        age % LASER_SIDE_REARM_EVERY == 0)
        shot->onRegisterBoxes = &registerLaserSide;
    else if (age > LASER_SIDE_LAST_AGE)
        shot->onRegisterBoxes = nullptr;
    laserFollow(*shot);
}

void registerAirLaserSide(LShot* shot) {
    if (!shot)
        return;
    // With reach 4.7 and half width 4.5, the attack box is a strip from 0.2 to 9.2 forward of the
    // shot and 0.2 high.
    const Vec3 centre{shot->position.x + laserForward(*shot) * AIR_LASER_SIDE_REACH,
                      shot->position.y, shot->position.z};
    registerOwnAttackBox(*shot, centre,
                         Vec3{AIR_LASER_SIDE_HALF_X, AIR_LASER_SIDE_HALF_Y, ownBoxHalfDepth(*shot)},
                         attackOf(*shot, AIR_LASER_SIDE));
    registerLaserBody(*shot, centre);
}

void registerAirLaser(LShot* shot) {
    if (!shot)
        return;
    const float forward = laserForward(*shot);
    AttackRecord attack = attackOf(*shot, AIR_LASER);
    // Both angles negated when not forward; registerOwnAttackBox mirrors once more for a shot
    // flying left, so the negation is taken against that.
    const bool flipsAlready = shot->knockDirection.x < 0.0f;
    // Facing backward with knockDirection.x at 0 or above turns 90 and 160 into -90 and -160 here.
    // With knockDirection.x below 0 they are left alone, because registerOwnAttackBox will turn
    // them; negating in both places would cancel out.
    if ((forward < 0.0f) != flipsAlready) {
        attack.angleA = static_cast<std::int16_t>(-attack.angleA);
        attack.angleB = static_cast<std::int16_t>(-attack.angleB);
    }
    const Vec3 half{AIR_LASER_HALF, AIR_LASER_HALF, ownBoxHalfDepth(*shot)};
    // The beam slants downward as a chain of boxes 0.1 wide and high. The first is centred 0.1
    // forward and 0.085 down, the last (i = 39) 4.0 forward and 3.4 down. Neighbours meet edge to
    // edge in x and overlap by 0.015 in y, so enlarging a step without the half size opens gaps.
    for (int i = 0; i < AIR_LASER_BOXES; ++i) {
        const Vec3 centre{
            shot->position.x + forward * (AIR_LASER_FIRST_REACH + AIR_LASER_STEP_X * i),
            shot->position.y - AIR_LASER_STEP_Y * static_cast<float>(i + 1), shot->position.z};
        registerOwnAttackBox(*shot, centre, half, attack);
    }
}

void registerLaserSide(LShot* shot) {
    if (!shot)
        return;
    // The height is a world height and not an offset from the shot, so the box spans y 0.775 to
    // 2.025 wherever the owner stands. Forward it reaches from 0.2 to 15.2.
    const Vec3 centre{shot->position.x + laserForward(*shot) * LASER_SIDE_REACH, LASER_SIDE_HEIGHT,
                      shot->position.z};
    registerOwnAttackBox(*shot, centre,
                         Vec3{LASER_BODY_HALF_X, LASER_BODY_HALF_Y, ownBoxHalfDepth(*shot)},
                         attackOf(*shot, LASER_SIDE));
    registerLaserBody(*shot, centre);
}
