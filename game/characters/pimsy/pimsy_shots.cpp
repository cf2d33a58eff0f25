// Pimsy's shot kinds and the effect of her EX scene, each on the common shape of a spawner: the
// icicle corn that draws one of six falling sweets from the game generator, its EX form that
// drops three in a row, the sweets themselves, the ice-on-ice drop and the rolling shot of her
// angled shot attack. The reflected shot (49) is the named shot.
#include <cmath>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/pimsy/pimsy_records.h"
#include "game/characters/shots/box_registrations.h"
#include "game/characters/shots/common_shots.h"
#include "game/characters/shots/draw_callbacks.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/unit_support.h"

namespace {

constexpr float PIMSY_HALF_TURN = 3.14159265f;
constexpr float PIMSY_DEGREES_TO_RADIANS = PIMSY_HALF_TURN / 180.0f;

// The sweets' 16-bit words and steps.
constexpr std::int32_t PIMSY_SWEET_FADE_COUNT = 0;
// This index and its neighbours pick out 16-bit spawner words and are not values themselves. Words
// 0 and 1 form the fraction count / length that pimsySweetFall uses as alpha; words 2 and 3 are
// passed by index to shotAppearStep.
constexpr std::int32_t PIMSY_SWEET_FADE_LENGTH = 1;
constexpr std::int32_t PIMSY_SWEET_ACTIVATION_AGE = 2;
constexpr std::int32_t PIMSY_SWEET_FADE_IN = 3;
constexpr std::int16_t PIMSY_SWEET_FADE_FRAMES = 20;
constexpr std::int16_t PIMSY_SWEET_APPEAR_FRAMES = 6;
// The order of the step numbers matters: pimsySweetFall tests for a step below
// PIMSY_SWEET_FALLING, so a step under 10 holds the sweet in place, while 10 and above moves it,
// fading included.
constexpr std::uint8_t PIMSY_SWEET_APPEARING = 0;
constexpr std::uint8_t PIMSY_SWEET_FALLING = 10;
constexpr std::uint8_t PIMSY_SWEET_FADING = 20;
constexpr float PIMSY_SWEET_GRAVITY = 0.005f;
// The minus sign turns a fall into a rise: landing at a speed of -0.10 leaves 0.02 upward here,
// and 0.005 with the weight's -0.05.
constexpr float PIMSY_SWEET_BOUNCE = -0.2f;
constexpr float PIMSY_SWEET_BOUNCE_WEIGHT = -0.05f;
constexpr std::int32_t PIMSY_SWEET_LANDING_EFFECT = 35;
constexpr float PIMSY_STAR_PUSH = 0.05f;
constexpr float PIMSY_STAR_BOUNCE = -0.2f;
constexpr float PIMSY_TARAI_BOUNCE = -0.6f;

// The EX's 16-bit words and its float word; its steps.
constexpr std::int32_t PIMSY_EX_TOTAL = 0;
constexpr std::int32_t PIMSY_EX_MADE = 1;
constexpr std::int32_t PIMSY_EX_DELAY = 2;
// This one indexes a float word, unlike the three 16-bit indexes before it, so it must go through
// spawnerFloat and setSpawnerFloat.
constexpr std::int32_t PIMSY_EX_DROP_X = 3;
constexpr std::int16_t PIMSY_EX_DROPS = 3;
constexpr std::int16_t PIMSY_EX_DROP_DELAY = 16;
constexpr float PIMSY_EX_NEAR_TARGET = 1.7f;
constexpr std::uint8_t PIMSY_EX_DROPPING = 0;
constexpr std::uint8_t PIMSY_EX_WAITING = 10;

// The ice-on-ice drop: its fall offset (float word 0) and landed flag (16-bit value 2).
constexpr std::int32_t PIMSY_ICE_FALL_OFFSET = 0;
constexpr std::int32_t PIMSY_ICE_LANDED = 2;
constexpr float PIMSY_ICE_START_OFFSET = 3.5f;
// Distance per move. From an offset of 3.5, 23 steps of 0.15 leave 0.05 and the 24th reaches the
// ground.
constexpr float PIMSY_ICE_FALL_SPEED = -0.15f;
constexpr float PIMSY_ICE_SHAKE_AMPLITUDE = 0.1f;
constexpr float PIMSY_ICE_SHAKE_DECAY = 1.0f / 600.0f;
constexpr std::int16_t PIMSY_ICE_LAST_FRAME = 179;
constexpr std::int32_t PIMSY_ICE_SCENE_EFFECT = 145;

// The rolling shot's 32-bit words and its steps.
constexpr std::int32_t PIMSY_ROLL_VARIANT = 0;
// The life counts down only in the ending step, so a shot still in flight keeps its full 90
// however long it has been moving.
constexpr std::int32_t PIMSY_ROLL_LIFE = 1;
constexpr std::int32_t PIMSY_ROLL_FADE = 2;
constexpr std::int32_t PIMSY_ROLL_LIFE_FRAMES = 90;
constexpr std::int32_t PIMSY_ROLL_FADE_FRAMES = 20;
constexpr std::int32_t PIMSY_ROLL_OWNER_HIT_FRAMES = 10;
constexpr std::int32_t PIMSY_ROLL_HIT_LIFE = 20;
constexpr std::uint8_t PIMSY_ROLL_ENDING = 20;
constexpr std::int32_t PIMSY_ROLL_BODY_EFFECT = 146;
// Both bounds are inclusive: an owner in action 272 or 301 ends the roll, one in 271 or 302 does
// not.
constexpr std::uint16_t PIMSY_ROLL_OWNER_HIT_FIRST = 272;
constexpr std::uint16_t PIMSY_ROLL_OWNER_HIT_LAST = 301;
constexpr float PIMSY_ROLL_DRAG = 0.99f;
constexpr float PIMSY_ROLL_GRAVITY = 0.005f;
constexpr float PIMSY_ROLL_BOUNCE = -0.6f;
constexpr float PIMSY_ROLL_LANDING_DRAG = 0.6f;
constexpr float PIMSY_ROLL_PUSH = 0.05f;
constexpr std::uint16_t PIMSY_SLOWED_STATUS = 0x20;
constexpr std::int32_t PIMSY_SLOWED_FRAMES = 300;

// Effect 145: its sounds by frame.
constexpr std::int32_t PIMSY_EX_SCENE_EFFECT = 145;
struct PimsyFrameSound {
    std::int32_t frame;
    std::int32_t sound;
};
// Pairs of frame and sound number. The behaviour compares frames for equality, so the order of the
// rows does not matter.
constexpr PimsyFrameSound PIMSY_EX_SCENE_SOUNDS[] = {{0, 214}, {10, 115}, {90, 226}};

// A dead fighter is treated like a handle that names no fighter, so callers need a single null
// test.
LCharacter* pimsyLiveFighter(std::uint32_t handle) {
    LCharacter* fighter = LObject::asCharacter(objectFromHandle(handle));
    return fighter && !fighter->isDead() ? fighter : nullptr;
}

void pimsyRemoveShot(LShot& shot) {
    // This only marks the shot. The mover that called it keeps running, so a caller with later
    // steps that must not run has to return itself.
    shot.lifeState = LObject::LIFE_FINISHED;
}

void pimsySetSceneAlpha(LShot& shot, float alpha) {
    if (RSceneNode* scene = shot.attachedScene.get()) {
        // The colour is read back first so that red, green and blue keep their present values and
        // only the alpha changes.
        const Vec4 colour = scene->color();
        scene->setEffectNodesColor(colour.x, colour.y, colour.z, alpha);
    }
}

void pimsyLowerAlpha(LShot& shot, float alpha) {
    if (RSceneNode* scene = shot.attachedScene.get())
        lowerSceneAlpha(*scene, alpha);
}

// The fighter a contact touched: the body contact's first, else the hit's.
LCharacter* pimsyContactFighter(const LShot& shot) {
    if (LCharacter* touched = LObject::asCharacter(objectFromHandle(shot.damagedTarget)))
        return touched;
    return LObject::asCharacter(objectFromHandle(shot.guardedTarget));
}

// d.x / |d|, or d.x itself when the shot and the fighter are at one point.
float pimsyPushDirection(const LShot& shot, const LCharacter& fighter) {
    const Vec3 d{shot.position.x - fighter.position.x, shot.position.y - fighter.position.y,
                 shot.position.z - fighter.position.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The result lies between -1 and 1 and is positive when the shot is on the greater-x side, so
    // adding it pushes the shot away from the fighter. A shot 3 to the right and 4 above gets 3 /
    // 5 = 0.6: height difference weakens the sideways push.
    return length == 0.0f ? d.x : d.x / length;
}

// The sweet drawn and its record.
struct PimsySweetChoice {
    std::int32_t shotId;
    const ShotParamRecord* record;
    bool airReactionOne;
};

// The limits are exclusive upper bounds in rising order. With limits {20, 50}, for instance, r =
// 19 gives 0, r = 20 gives 1 and r = 70 gives 2. The result can be N itself, so a table indexed by
// it needs one entry more than the limits.
template <std::size_t N> int pimsyDrawnIndex(const std::int32_t (&limits)[N], std::int32_t r) {
    for (std::size_t i = 0; i < N; ++i)
        if (r < limits[i])
            return static_cast<int>(i);
    return static_cast<int>(N);
}

// Variant 2 ignores the draw and takes the first sweet. Variant 1 has its own limits, takes the
// second records and asks for the air reaction override. Other variants share the common limits,
// and altTable alone decides which records they use.
PimsySweetChoice pimsyChooseSweet(std::int32_t variant, bool altTable, std::int32_t r) {
    if (variant == 2)
        return {PIMSY_SWEET_SHOTS[0], &PIMSY_SWEET_RECORD_VARIANT_2, false};
    if (variant == 1) {
        const int i = pimsyDrawnIndex(PIMSY_DRAW_LIMITS_VARIANT_1, r);
        return {PIMSY_SWEET_SHOTS[i], &PIMSY_SWEET_RECORDS_SECOND[static_cast<std::size_t>(i)],
                true};
    }
    const int i = pimsyDrawnIndex(PIMSY_DRAW_LIMITS, r);
    const auto& records = altTable ? PIMSY_SWEET_RECORDS_SECOND : PIMSY_SWEET_RECORDS;
    return {PIMSY_SWEET_SHOTS[i], &records[static_cast<std::size_t>(i)], false};
}

// A corn (57) from a copy of the request at x.
std::uint32_t pimsyDropCorn(const ShotSpawnRequest& request, float x) {
    // Working on a copy leaves the caller's request as it was. The spawnerParam and altTable
    // copied along steer the corn's own draw, so an EX corn picks from the same variant and
    // records as the request that made the EX.
    ShotSpawnRequest corn;
    ShotSpawnRequest::copy(corn, request);
    corn.shotId = PIMSY_SHOT_ICICLE_CORN;
    corn.position.x = x;
    return spawnShot(&corn);
}

// Shared construction of the sweets; the spawners below differ in name, body effect, mover and
// contact handler alone. Returns null, with nothing set up, when no shot could be begun.
LShot* pimsySpawnSweet(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                       std::int32_t bodyEffect, ShotCallback mover, ShotCallback contact) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    // The body effect must be in the request before LShot::init is given that request. The step,
    // frame count and velocity are written after init so that these starting values stand.
    request.sceneEffectId = bodyEffect;
    shot->drawCallback = &nodeFollowDraw;
    shot->onMove = mover;
    shot->onContact = contact;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    shot->moverState = PIMSY_SWEET_APPEARING;
    shot->activeFrames = 0;
    shot->velocity = Vec3{};
    shot->setSpawnerValue16(PIMSY_SWEET_FADE_COUNT, PIMSY_SWEET_FADE_FRAMES);
    shot->setSpawnerValue16(PIMSY_SWEET_FADE_LENGTH, PIMSY_SWEET_FADE_FRAMES);
    shot->setSpawnerValue16(PIMSY_SWEET_ACTIVATION_AGE, PIMSY_SWEET_APPEAR_FRAMES);
    shot->setSpawnerValue16(PIMSY_SWEET_FADE_IN, PIMSY_SWEET_APPEAR_FRAMES);
    // The sweet starts invisible, and the appearing step runs before it may fall.
    pimsySetSceneAlpha(*shot, 0.0f);
    shot->rotation = Vec3{0.0f, request.facingLeft ? PIMSY_HALF_TURN : 0.0f, 0.0f};
    return shot;
}

// One move of a sweet: appear, then fall under gravity, then fade from the first landing or
// contact. The movers differ only in the bounce factor they pass.
void pimsySweetFall(LShot* shot, float bounce) {
    if (!shot)
        return;
    LShot& s = *shot;
    // A sweet whose appearing ends in this move goes straight on to the falling code below, so no
    // move is lost between the two steps.
    if (s.moverState == PIMSY_SWEET_APPEARING &&
        shotAppearStep(s, PIMSY_SWEET_ACTIVATION_AGE, PIMSY_SWEET_FADE_IN))
        s.moverState = PIMSY_SWEET_FALLING;
    if (s.moverState == PIMSY_SWEET_FADING) {
        const std::int16_t length = s.spawnerValue16(PIMSY_SWEET_FADE_LENGTH);
        // This guards the division below; a sweet without a fade length is removed at once.
        if (length <= 0) {
            pimsyRemoveShot(s);
            return;
        }
        const std::int16_t count = s.spawnerValue16(PIMSY_SWEET_FADE_COUNT);
        pimsyLowerAlpha(s, static_cast<float>(count) / static_cast<float>(length));
        s.setSpawnerValue16(PIMSY_SWEET_FADE_COUNT, static_cast<std::int16_t>(count - 1));
        // Starting from 20, the first fading move uses alpha 20/20 and the twentieth 1/20, after
        // which the count reaches 0 and the sweet is removed.
        if (count - 1 < 1) {
            pimsyRemoveShot(s);
            return;
        }
    }
    if (s.moverState < PIMSY_SWEET_FALLING)
        return;
    // Position moves by the old velocity before gravity is added. A sweet starting at rest
    // therefore stays put on its first falling move, drops 0.005 on the second and 0.010 on the
    // third.
    s.position =
        Vec3{s.position.x + s.velocity.x, s.position.y + s.velocity.y, s.position.z + s.velocity.z};
    s.velocity.y -= PIMSY_SWEET_GRAVITY;
    if (s.position.y <= 0.0f) {
        s.position.y = 0.0f;
        s.velocity.y *= bounce;
        // The landing effect belongs to the first landing of a sweet that is not yet fading. One
        // already stopped by a contact, or on a later bounce, only has its height and speed
        // corrected.
        if (s.moverState != PIMSY_SWEET_FADING) {
            spawnEffectAt(PIMSY_SWEET_LANDING_EFFECT, 0, 0, s.position, s.facingLeft, 0, 0.0f);
            s.onRegisterBoxes = nullptr;
            s.moverState = PIMSY_SWEET_FADING;
        }
    }
}

// The end of a sweet's fall by a contact: no registration, fading, the contact cleared.
void pimsySweetStops(LShot& shot) {
    shot.onRegisterBoxes = nullptr;
    shot.moverState = PIMSY_SWEET_FADING;
    clearShotContact(shot);
}

} // namespace

// Fills just the slots named here and leaves the rest of the table alone.
void pimsyFillShotSpawners(ShotSpawnerTable& table) {
    table.pimsySpecial = &spawnPimsySpecialShot;
    table.icicleCornIceCream = &spawnIcicleCornIceCreamShot;
    table.icicleCornStar = &spawnIcicleCornStarShot;
    table.icicleCornSnowman = &spawnIcicleCornSnowmanShot;
    table.icicleCornSnowSorbe = &spawnIcicleCornSnowSorbeShot;
    table.icicleCornTarai = &spawnIcicleCornTaraiShot;
    table.icicleCorn16t = &spawnIcicleCorn16tShot;
    table.icicleCorn = &spawnIcicleCornShot;
    table.icicleCornEx = &spawnIcicleCornExShot;
    table.iceOnIce = &spawnIceOnIceShot;
}

void pimsyFillEffectSpawners(EffectSpawnerTable& table) {
    table.pimsyEx = &pimsyExEffectSpawn;
}

// The corn draws the one game-generator value of its kind here, before the sweet is made.
LShot* spawnIcicleCornShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_ICICLE_CORN");
    if (!shot)
        return nullptr;
    shot->onMove = &icicleCornMove;
    shot->onContact = &noOperation;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    ShotSpawnRequest sweet;
    ShotSpawnRequest::copy(sweet, request);
    // The draw is taken even for variant 2, which ignores it. Skipping it there would shift the
    // later values that other users of this generator receive.
    const std::int32_t r = static_cast<std::int32_t>(secondGlobalRandom().nextInt() % 100);
    const PimsySweetChoice choice =
        pimsyChooseSweet(request.spawnerParam, request.altTable != 0, r);
    sweet.shotId = choice.shotId;
    copyShotParams(sweet, *choice.record, request.facingLeft != 0);
    // This has to follow copyShotParams, which fills the request from the record; set earlier, the
    // override could be replaced by the record's value.
    if (choice.airReactionOne)
        sweet.attack.airReaction = 1;
    // The link keeps the corn alive: icicleCornMove ends the corn once this handle no longer leads
    // to a child shot.
    shot->links[0] = spawnShot(&sweet);
    return shot;
}

LShot* spawnIcicleCornExShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_ICICLE_CORN_EX");
    if (!shot)
        return nullptr;
    shot->onMove = &icicleCornExMove;
    shot->onContact = &noOperation;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    shot->setSpawnerValue16(PIMSY_EX_TOTAL, PIMSY_EX_DROPS);
    shot->setSpawnerValue16(PIMSY_EX_MADE, 0);
    shot->setSpawnerValue16(PIMSY_EX_DELAY, PIMSY_EX_DROP_DELAY);
    shot->position = request.position;
    // The drop point is settled once, here, and stored, so the later corns fall at the same x even
    // if the target walks away.
    float dropX = request.position.x;
    if (const LCharacter* target =
            pimsyLiveFighter(static_cast<std::uint32_t>(request.shotParam))) {
        // Variants 1 and 2 aim at the target at whatever distance. Otherwise it must be within
        // 1.7: from x = 2.0, a target at 3.5 draws the drop to 3.5, while one at 4.0 leaves it at
        // 2.0.
        if (request.spawnerParam == 1 || request.spawnerParam == 2 ||
            std::fabs(target->position.x - request.position.x) <= PIMSY_EX_NEAR_TARGET)
            dropX = target->position.x;
    }
    shot->setSpawnerFloat(PIMSY_EX_DROP_X, dropX);
    // The first corn falls at spawn time, so the made count starts at 1 and the mover has two left
    // to drop.
    shot->links[0] = pimsyDropCorn(request, dropX);
    shot->setSpawnerValue16(PIMSY_EX_MADE, 1);
    return shot;
}

LShot* spawnIcicleCornIceCreamShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_ICECREAM", 147, &sweetFallMove,
                           &singleHit);
}
LShot* spawnIcicleCornStarShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_STAR", 148, &sweetFallMove,
                           &starHit);
}
LShot* spawnIcicleCornSnowmanShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_SNOWMAN", 149, &sweetFallMove,
                           &singleHit);
}
LShot* spawnIcicleCornSnowSorbeShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_SNOWSORBE", 150, &sweetFallMove,
                           &singleHit);
}
LShot* spawnIcicleCornTaraiShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_TARAI", 151, &sweetFallMove,
                           &taraiHit);
}
LShot* spawnIcicleCorn16tShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return pimsySpawnSweet(handleOut, request, "SHOTID_ICICLE_CORN_16T", 152, &sweetFallMoveWeight,
                           &singleHit);
}

LShot* spawnIceOnIceShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_ICE_ON_ICE");
    if (!shot)
        return nullptr;
    shot->drawCallback = &nodeFollowDraw;
    shot->onMove = &iceOnIceMove;
    shot->onRegisterBoxes = &registerBoxesFallOffset;
    shot->onContact = &singleHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    shot->setSpawnerFloat(PIMSY_ICE_FALL_OFFSET, PIMSY_ICE_START_OFFSET);
    // Cleared here because iceOnIceMove shakes the camera only while this flag is 0.
    shot->setSpawnerValue16(PIMSY_ICE_LANDED, 0);
    shot->rotation = Vec3{};
    spawnEffectAt(PIMSY_ICE_SCENE_EFFECT, shot->handle, 0, request.position, request.facingLeft, 0,
                  0.0f);
    return shot;
}

LShot* spawnPimsySpecialShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    LShot* shot = beginShotSpawn(handleOut, &request, "SHOTID_PIMSY_SPATK_F");
    if (!shot)
        return nullptr;
    request.sceneEffectId = PIMSY_ROLL_BODY_EFFECT;
    shot->onMove = &pimsySpecialMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onContact = &pimsySpecialHit;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    // Facing left mirrors the angle about the vertical: 30 degrees becomes 150, which reverses the
    // horizontal speed and keeps the vertical one.
    const float degrees = request.facingLeft ? 180.0f - request.angle : request.angle;
    const float a = degrees * PIMSY_DEGREES_TO_RADIANS;
    shot->velocity = Vec3{battleCos(a) * request.speed, battleSin(a) * request.speed, 0.0f};
    shot->setSpawnerValue32(PIMSY_ROLL_VARIANT, request.spawnerParam);
    shot->setSpawnerValue32(PIMSY_ROLL_LIFE, PIMSY_ROLL_LIFE_FRAMES);
    shot->setSpawnerValue32(PIMSY_ROLL_FADE, PIMSY_ROLL_FADE_FRAMES);
    return shot;
}

LEffect* pimsyExEffectSpawn(std::uint32_t* handleOut, EffectSpawnRequest& request,
                            const char* name) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, name);
    if (!effect)
        return nullptr;
    std::int32_t lifetime = request.lifetime;
    // A lifetime of 0 in the request means the table's own value; if the row is missing too, the
    // lifetime stays 0.
    if (lifetime == 0) {
        const EffectTableRow* row = effectTableRow(PIMSY_EX_SCENE_EFFECT);
        lifetime = row ? row->lifetime : 0;
    }
    effect->lifetime = static_cast<std::int16_t>(lifetime);
    effect->ownerHandle = request.ownerHandle;
    effect->onMove = &pimsyExBehaviour;
    effect->onEnd = nullptr;
    return effect;
}

void icicleCornMove(LShot* shot) {
    if (shot && !LShot::childShot(shot, 0))
        pimsyRemoveShot(*shot);
}

void icicleCornExMove(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    if (s.moverState == PIMSY_EX_DROPPING) {
        const std::int16_t made = s.spawnerValue16(PIMSY_EX_MADE);
        // This test comes before the delay, so after the third corn one more move is spent
        // changing step, and the children are first checked on the move after that.
        if (made >= s.spawnerValue16(PIMSY_EX_TOTAL)) {
            s.moverState = PIMSY_EX_WAITING;
            return;
        }
        std::int16_t delay = s.spawnerValue16(PIMSY_EX_DELAY);
        // The delay starts at 16, so moves 1 to 16 bring it to 0 and move 17 drops the second
        // corn. The reset to 16 is lowered to 15 in that same move, which puts the third corn on
        // move 33, exactly 16 later.
        if (delay == 0) {
            s.position.x = s.spawnerFloat(PIMSY_EX_DROP_X);
            ShotSpawnRequest at;
            ShotSpawnRequest::copy(at, s.request);
            at.position = s.position;
            const std::uint32_t corn = pimsyDropCorn(at, s.position.x);
            // The made count doubles as the link index: the spawner used link 0, and the drops
            // here use 1 and 2. The bound protects the array if the total is raised.
            if (made < LShot::LINK_COUNT)
                s.links[made] = corn;
            s.setSpawnerValue16(PIMSY_EX_MADE, static_cast<std::int16_t>(made + 1));
            delay = PIMSY_EX_DROP_DELAY;
        }
        if (delay >= 0)
            --delay;
        s.setSpawnerValue16(PIMSY_EX_DELAY, delay);
        return;
    }
    // The EX outlives its corns: while one of the three links still leads to a child shot, it
    // stays.
    for (std::int32_t i = 0; i < PIMSY_EX_DROPS; ++i)
        if (LShot::childShot(shot, i))
            return;
    pimsyRemoveShot(s);
}

void sweetFallMove(LShot* shot) {
    pimsySweetFall(shot, PIMSY_SWEET_BOUNCE);
}

void sweetFallMoveWeight(LShot* shot) {
    pimsySweetFall(shot, PIMSY_SWEET_BOUNCE_WEIGHT);
}

void starHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    // The fighter must be looked up before pimsySweetStops clears the contact. If the contact
    // names no fighter, the star carries on falling unchanged.
    const LCharacter* fighter = pimsyContactFighter(*shot);
    if (!fighter)
        return;
    const float direction = pimsyPushDirection(*shot, *fighter);
    pimsySweetStops(*shot);
    shot->velocity.x += PIMSY_STAR_PUSH * direction;
    shot->velocity.y *= PIMSY_STAR_BOUNCE;
}

void taraiHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    // Unlike the star, this needs no fighter and leaves the sideways speed alone: a fall at -0.10
    // becomes a rise at 0.06.
    shot->velocity.y *= PIMSY_TARAI_BOUNCE;
    pimsySweetStops(*shot);
}

void iceOnIceMove(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    // The ice falls through this offset, not through its position. The step added is the velocity
    // left by the previous move; the fixed fall speed is set only afterwards and takes effect from
    // the next move.
    const float offset = s.spawnerFloat(PIMSY_ICE_FALL_OFFSET) + s.velocity.y;
    s.setSpawnerFloat(PIMSY_ICE_FALL_OFFSET, offset);
    s.velocity.y = PIMSY_ICE_FALL_SPEED;
    if (offset <= 0.0f) {
        s.setSpawnerFloat(PIMSY_ICE_FALL_OFFSET, 0.0f);
        s.velocity.y = 0.0f;
        s.onRegisterBoxes = nullptr;
        if (s.spawnerValue16(PIMSY_ICE_LANDED) == 0) {
            s.setSpawnerValue16(PIMSY_ICE_LANDED, 1);
            unitCameraShake(PIMSY_ICE_SHAKE_AMPLITUDE, PIMSY_ICE_SHAKE_DECAY);
        }
        pimsyRemoveShot(s);
    }
    // A second way out, by age, for ice whose offset has not reached 0 by frame 180.
    if (s.activeFrames > PIMSY_ICE_LAST_FRAME)
        pimsyRemoveShot(s);
}

void pimsySpecialMove(LShot* shot) {
    if (!shot)
        return;
    LShot& s = *shot;
    // Once ending, the shot no longer looks at its owner, so an owner hit later cannot restart or
    // shorten the countdown.
    if (s.moverState == PIMSY_ROLL_ENDING) {
        const std::int32_t life = s.spawnerValue32(PIMSY_ROLL_LIFE) - 1;
        s.setSpawnerValue32(PIMSY_ROLL_LIFE, life);
        if (life < 1) {
            for (std::uint32_t& link : s.links)
                link = 0;
            pimsyRemoveShot(s);
            return;
        }
        const std::int32_t fade = s.spawnerValue32(PIMSY_ROLL_FADE);
        // After a landing, life 90 and fade 20 keep the shot's alpha untouched until 20 moves
        // remain, then lower it from 20/20 to 1/20. A contact leaves 20 moves, so the fade starts
        // at 19/20 on the next one.
        if (life <= fade && fade > 0)
            pimsyLowerAlpha(s, static_cast<float>(life) / static_cast<float>(fade));
    } else if (const LCharacter* owner = LObject::asCharacter(objectFromHandle(s.ownerHandle))) {
        if (owner->actionId >= PIMSY_ROLL_OWNER_HIT_FIRST &&
            owner->actionId <= PIMSY_ROLL_OWNER_HIT_LAST) {
            // Life and fade are shortened together; with the fade left at 20, the alpha would jump
            // to 9/20 on the next move instead of starting at 9/10.
            s.setSpawnerValue32(PIMSY_ROLL_LIFE, PIMSY_ROLL_OWNER_HIT_FRAMES);
            s.setSpawnerValue32(PIMSY_ROLL_FADE, PIMSY_ROLL_OWNER_HIT_FRAMES);
            s.onRegisterBoxes = nullptr;
            s.moverState = PIMSY_ROLL_ENDING;
        }
    }
    s.position =
        Vec3{s.position.x + s.velocity.x, s.position.y + s.velocity.y, s.position.z + s.velocity.z};
    s.velocity.x *= PIMSY_ROLL_DRAG;
    s.velocity.y -= PIMSY_ROLL_GRAVITY;
    if (s.position.y <= 0.0f) {
        s.position.y = 0.0f;
        s.velocity.y *= PIMSY_ROLL_BOUNCE;
        // Only the landing that ends the flight cuts the sideways speed to 0.6. Later bounces
        // still reverse the vertical speed, and the life already running is left alone.
        if (s.moverState != PIMSY_ROLL_ENDING) {
            s.onRegisterBoxes = nullptr;
            s.moverState = PIMSY_ROLL_ENDING;
            s.velocity.x *= PIMSY_ROLL_LANDING_DRAG;
        }
    }
}

// A body contact of the plain shot slows a main fighter for 300 frames. Whatever it touched, the
// shot bounces off it and ends; at one point with the fighter it is pushed by d.x alone, so no
// velocity becomes NaN.
void pimsySpecialHit(LShot* shot) {
    if (!shot || !shotHitOrTouched(*shot))
        return;
    // Direction and fighter are worked out first because damagedTarget may be zeroed below and the
    // contact is cleared at the end.
    LCharacter* fighter = pimsyContactFighter(*shot);
    if (!fighter)
        return;
    const float direction = pimsyPushDirection(*shot, *fighter);
    LCharacter* touched = LObject::asCharacter(objectFromHandle(shot->damagedTarget));
    // The slowing needs a body contact, so damagedTarget is read again here: the fighter found
    // above may have come from guardedTarget instead.
    if (touched && shot->spawnerValue32(PIMSY_ROLL_VARIANT) == 0 && touched->isRegisteredMain()) {
        touched->startOwnedEffects(PIMSY_SLOWED_STATUS, PIMSY_SLOWED_FRAMES);
        shot->damagedTarget = 0;
    }
    shot->onRegisterBoxes = nullptr;
    shot->moverState = PIMSY_ROLL_ENDING;
    shot->setSpawnerValue32(PIMSY_ROLL_LIFE, PIMSY_ROLL_HIT_LIFE);
    // The sideways speed is replaced, not added to as in starHit, so the speed of the roll has no
    // influence on how far it is thrown back.
    shot->velocity.x = PIMSY_ROLL_PUSH * direction;
    shot->velocity.y *= PIMSY_ROLL_BOUNCE;
    clearShotContact(*shot);
}

void pimsyExBehaviour(LEffect* effect) {
    if (!effect)
        return;
    for (const PimsyFrameSound& s : PIMSY_EX_SCENE_SOUNDS)
        if (effect->animFrame == s.frame)
            playSe(s.sound, false);
    LEffect::fadeStep(effect);
    // The frame advances after the sounds are checked, so a sound set for frame 0 can play on the
    // first call, and equality plays each row once as the count rises by one.
    ++effect->animFrame;
}
