// Oswen's burning and spinning arrows, the arrow burst and the maelstrom, on the common shape of
// a spawner with the flight, hit and end families.
#include "game/characters/shots/oswen.h"

#include "engine/media/game_sound.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/characters/shots/end_callbacks.h"
#include "game/characters/shots/flight_moves.h"
#include "game/characters/shots/hit_handlers.h"
#include "game/characters/shots/kind_support.h"
#include "game/characters/shots/spawn_frame.h"

namespace {

// Drives arrow shots and two parent shots that work through child shots. A parent keeps its
// current child's handle in link slot 0, and its mover runs a small state machine on moverState,
// which moves on once liveChild finds that child gone. The burst watches a first arrow and, after
// a miss, drops a second one; the maelstrom waits for its vortex to end and then lets arrows rain
// down. Counters and remembered positions live in the parent's spawnerState between steps, and the
// same slots mean different things for the two parents.
constexpr float STRAIGHT_DOWN = -90.0f;
constexpr std::int16_t FALLING_ARROW_ANGLE_B = 180;
const Vec3 FALLING_ARROW_BOX_CENTRE{0.0f, 0.6f, 0.0f};
const Vec3 FALLING_ARROW_BOX_HALF{0.2f, 0.3f, 0.05f};
const Vec3 VORTEX_BOX_CENTRE{0.0f, 4.0f, 0.0f};
const Vec3 VORTEX_BOX_HALF{0.2f, 4.0f, 0.05f};

// The vortex's attack; bytes 3 to 5 and 7 stay the maelstrom's.
AttackRecord vortexAttack(const AttackRecord& from) {
    AttackRecord a = from;
    a.hitKind = 1;
    a.hitStrength = 2;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hitStop = 16;
    a.newAttack = 1;
    a.groundReaction = 1;
    a.airReaction = 1;
    a.groundKnockSpeed = 0.8f;
    a.guardPushSpeed = 0.8f;
    a.airKnockSpeed = 0.6f;
    a.groundStun = 15;
    a.guardStun = 10;
    a.airStun = 10;
    a.angleA = 0;
    a.angleB = 0;
    a.damage = 2300;
    a.altDamage = 2300;
    a.gaugeGain = 100;
    a.extra = 0;
    a.comboStartScale = 60;
    a.hitType = 2;
    return a;
}

// The rain arrow's attack over a reset request's (byte 7 stays 0x87).
AttackRecord rainAttack(const AttackRecord& from) {
    AttackRecord a = from;
    a.hitKind = 1;
    a.hitStrength = 1;
    a.hitAttribute = 0;
    a.hitLayers = 1;
    a.hitStop = 8;
    a.newAttack = 1;
    a.groundReaction = 0;
    a.airReaction = 1;
    a.groundKnockSpeed = a.guardPushSpeed = a.airKnockSpeed = 0.1f;
    a.groundStun = 26;
    a.guardStun = 20;
    a.airStun = 18;
    a.angleA = 10;
    a.angleB = 10;
    a.damage = 280;
    a.altDamage = 280;
    a.gaugeGain = 20;
    a.extra = 0;
    a.comboStartScale = 60;
    a.hitType = 2;
    return a;
}

// An arrow falling straight down from a fresh request: owner, shotParam and facing of the shot
// that drops it.
ShotSpawnRequest fallingArrow(const LShot& from, const Vec3& at, float speed) {
    // The attack and the reflectable flag are left for the caller: the burst hands on its own,
    // while the rain sets the flag and builds its attack with rainAttack.
    ShotSpawnRequest r;
    r.shotId = FALLING_ARROW;
    r.ownerHandle = from.ownerHandle;
    r.shotParam = from.shotParam;
    r.facingLeft = from.facingLeft;
    r.position = at;
    r.angle = STRAIGHT_DOWN;
    r.speed = speed;
    r.maxSpeed = speed;
    r.range = FALLING_ARROW_RANGE;
    kindSingleBox(r, FALLING_ARROW_BOX_CENTRE, FALLING_ARROW_BOX_HALF);
    return r;
}

// A child arrow in link slot 0 whose contacts are relayed to this shot.
void keepChildArrow(LShot& parent, std::uint32_t handle) {
    // The handle must be in the slot first, because childShot finds the child through it. If no
    // child comes of the handle, nothing is linked, and liveChild gives null on the next step as
    // if the arrow had already vanished.
    parent.links[0] = handle;
    if (LShot* child = LShot::childShot(&parent, 0))
        child->spawnerLink = parent.handle;
}

LShot* liveChild(LShot& shot) {
    LShot* child = LShot::childShot(&shot, 0);
    // A handle can outlast its shot, so the child counts just while it resolves, is not dead and
    // has not reached the finished life state. Null is the signal on which both parents move on.
    return child && !child->isDead() && child->lifeState < LObject::LIFE_FINISHED ? child : nullptr;
}

void clearLinks(LShot& shot) {
    for (std::uint32_t& link : shot.links)
        link = 0;
}

bool burstOwnerIsHit(const LShot& shot) {
    // Both ends of the action range count, so 272 and 301 are hits while 271 and 302 are not.
    // Without an owner fighter the answer is false and the burst carries on.
    const LCharacter* owner = kindOwnerFighter(shot);
    return owner && owner->actionId >= BURST_OWNER_HIT_FIRST &&
           owner->actionId <= BURST_OWNER_HIT_LAST;
}

// Steps 0 and 1: the first arrow watched while it lives; once gone, a relayed contact ends the
// burst and a clean miss starts the drop's wait.
void burstWatch(LShot& shot) {
    if (const LShot* arrow = liveChild(shot)) {
        // Stored on each step the arrow lives, because its position can no longer be read once it
        // is gone; burstDropX and burstDrop start from these values.
        shot.setSpawnerFloat(BURST_LAST_X, arrow->position.x);
        shot.setSpawnerFloat(BURST_LAST_Y, arrow->position.y);
        if (shotHitOrTouched(*arrow))
            shot.moverState = BURST_TOUCHED;
        return;
    }
    // The child is gone here, so the test is on the burst itself, to which the arrow's contacts
    // are relayed. This catches a contact that came after the last look at the arrow. An earlier
    // one has already set BURST_TOUCHED, which keeps the wait from starting.
    if (shotHitOrTouched(shot))
        shot.moverState = BURST_TOUCHED;
    if (shot.moverState == BURST_WATCHING) {
        shot.setSpawnerValue32(BURST_DELAY, shot.request.spawnerParam2);
        shot.moverState = BURST_WAITING;
    } else {
        shot.moverState = BURST_ENDING;
    }
}

// Where the dropped arrow falls: ahead of where the first arrow vanished by the variant's
// offset, or at the owner's opponent for variant 3 (ahead by 1.2 without one).
float burstDropX(const LShot& shot) {
    const std::int32_t variant = shot.request.spawnerParam;
    float base = shot.spawnerFloat(BURST_LAST_X);
    float offset = BURST_DROP_OFFSETS[0];
    // Naming the variants 1 and 2 keeps the index inside the three offsets; other values fall back
    // to 1.2, as does variant 3 when there is no live opponent. With the first arrow lost at x
    // 5.0, variant 1 drops at 7.1 facing right and at 2.9 facing left.
    if (variant == 1 || variant == 2) {
        offset = BURST_DROP_OFFSETS[variant];
    } else if (variant == BURST_OPPONENT_VARIANT) {
        const LCharacter* owner = kindOwnerFighter(shot);
        if (const LCharacter* opponent = owner ? kindLiveFighter(owner->opponentHandle) : nullptr) {
            base = opponent->position.x;
            offset = 0.0f;
        }
    }
    return base + kindByFacing(shot.facingLeft, offset);
}

void burstDrop(LShot& shot) {
    // Counted down before the test, so a delay of 3 drops the arrow on the third waiting step,
    // while 0, 1 or a negative delay drops it on the first.
    const std::int32_t left = shot.spawnerValue32(BURST_DELAY) - 1;
    shot.setSpawnerValue32(BURST_DELAY, left);
    if (left > 0)
        return;
    ShotSpawnRequest r = fallingArrow(
        shot, Vec3{burstDropX(shot), shot.spawnerFloat(BURST_LAST_Y), 0.0f}, shot.speed);
    r.attack = shot.attack;
    // Has to follow the copy of the whole attack, which would overwrite it.
    r.attack.angleB = FALLING_ARROW_ANGLE_B;
    r.reflectable = shot.request.reflectable;
    // Replaces the vanished first arrow in link slot 0, so that BURST_DROPPED now watches the
    // falling one.
    keepChildArrow(shot, spawnShot(&r));
    shot.moverState = BURST_DROPPED;
}

// The rain's offset from its centre for arrow n (10 down to 1): cos of n x 36 degrees for odd
// n, sin for even n, mirrored facing left.
float rainOffset(std::int32_t n, std::uint8_t facingLeft) {
    // The arrows land within 1.0 of the centre on alternating curves. Facing right, n = 10 gives
    // sin 360 = 0, n = 9 gives cos 324 = about 0.81 and n = 8 gives sin 288 = about -0.95. The
    // division is exact because 360 is a multiple of the ten arrows.
    const std::int32_t degrees = n * 360 / RAIN_ARROWS;
    return kindByFacing(facingLeft, (n % 2 != 0) ? cosDegrees(degrees) : sinDegrees(degrees));
}

void maelstromWatchVortex(LShot& shot) {
    if (LShot* vortex = liveChild(shot)) {
        // From age 31 the vortex has no hits left but goes on until its life of 90 frames ends,
        // and the rain waits for that end.
        if (vortex->activeFrames >= VORTEX_HARMLESS_AGE)
            vortex->hitsLeft = 0;
        return;
    }
    // shotParam is read here as the handle of the target fighter. The centre is fixed at this
    // moment: the rain does not follow a target that walks away, and without a live one it falls
    // around the maelstrom itself.
    const LCharacter* target = kindLiveFighter(static_cast<std::uint32_t>(shot.shotParam));
    shot.setSpawnerFloat(RAIN_CENTRE_X, target ? target->position.x : shot.position.x);
    shot.setSpawnerValue32(RAIN_LEFT, RAIN_ARROWS);
    shot.setSpawnerValue32(RAIN_EVERY, RAIN_INTERVAL);
    // From 0 the timer needs ten raining steps to reach the interval, so the first arrow falls on
    // the tenth step and the last on the hundredth. The step after that finds none left and
    // switches to the ending state.
    shot.setSpawnerValue32(RAIN_TIMER, 0);
    shot.links[0] = 0;
    shot.moverState = MAELSTROM_RAINING;
}

void maelstromRain(LShot& shot) {
    const std::int32_t left = shot.spawnerValue32(RAIN_LEFT);
    if (left <= 0) {
        shot.moverState = MAELSTROM_ENDING;
        return;
    }
    const std::int32_t timer = shot.spawnerValue32(RAIN_TIMER) + 1;
    shot.setSpawnerValue32(RAIN_TIMER, timer);
    if (timer < shot.spawnerValue32(RAIN_EVERY))
        return;
    shot.setSpawnerValue32(RAIN_TIMER, 0);
    // The number of arrows left doubles as the arrow's index n, so it must be lowered after this
    // use.
    const float x = shot.spawnerFloat(RAIN_CENTRE_X) + rainOffset(left, shot.facingLeft);
    ShotSpawnRequest r = fallingArrow(shot, Vec3{x, RAIN_HEIGHT, 0.0f}, RAIN_SPEED);
    r.actionOwnerHandle = shot.handle;
    r.reflectable = 1;
    r.attack = rainAttack(r.attack);
    // The handle is not kept: rain arrows are not children in the links, so the maelstrom can end
    // without ending arrows still in the air.
    spawnShot(&r);
    playSe(SE_RAIN_ARROW, false);
    shot.setSpawnerValue32(RAIN_LEFT, left - 1);
}

LShot* arrowKind(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                 ShotCallback mover) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = mover;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    shot->onContact = &arrowHit;
    shot->onEnd = &shotEndWithEffect;
    LShot::init(shot, request);
    attachLaunchEffect(shot);
    return shot;
}

// The burst's and the maelstrom's shape: a shot of that name that no contact ends and that ends
// quietly, made from the request, and its first child's request: a copy of the request with
// childId.
LShot* parentKind(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name,
                  ShotCallback mover, std::int32_t childId, ShotSpawnRequest& child) {
    // On failure the child request is left untouched, so callers must test the returned shot
    // before they use it.
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    shot->onMove = mover;
    shot->onContact = nullptr;
    shot->onEnd = &shotEndQuiet;
    LShot::init(shot, request);
    ShotSpawnRequest::copy(child, request);
    child.shotId = childId;
    return shot;
}

} // namespace

void oswenFillShotSpawners(ShotSpawnerTable& table) {
    table.arrowFire = &spawnArrowFireShot;
    table.namedSpin = &spawnNamedSpinShot;
    table.arrowBurst = &spawnArrowBurstShot;
    table.maelstrom = &spawnMaelstromShot;
}

LShot* spawnArrowFireShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    LShot* shot = arrowKind(handleOut, request, name, &arrowFireMove);
    if (!shot)
        return nullptr;
    // The arrow lives as long as its scene effect's table lifetime (or its scene).
    const EffectTableRow* row = effectTableRow(request.sceneEffectId);
    // With no row for the scene effect, the lifetime is set to -1 instead of a frame count.
    shot->lifeFrames = row ? row->lifetime : -1;
    return shot;
}

LShot* spawnNamedSpinShot(std::uint32_t* handleOut, ShotSpawnRequest& request, const char* name) {
    return arrowKind(handleOut, request, name, &spinShotMove);
}

LShot* spawnArrowBurstShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    ShotSpawnRequest arrow;
    LShot* shot = parentKind(handleOut, request, "SHOTID_ARROWBURST", &arrowBurstMove,
                             BURST_FIRST_ARROW, arrow);
    if (!shot)
        return nullptr;
    // Shortens the first arrow's flight to 6.0 whatever range the burst was asked for; the rest of
    // its request is the burst's own.
    arrow.range = BURST_FIRST_ARROW_RANGE;
    keepChildArrow(*shot, spawnShot(&arrow));
    return shot;
}

void arrowBurstMove(LShot* shot) {
    if (!shot)
        return;
    // Checked ahead of the switch, so a burst whose owner is hit ends in this same step, even with
    // its dropped arrow in flight. The upper bound leaves out a burst already ending, and the
    // opponent variant is exempt.
    if (shot->request.spawnerParam != BURST_OPPONENT_VARIANT && shot->moverState <= BURST_DROPPED &&
        burstOwnerIsHit(*shot)) {
        shot->onRegisterBoxes = nullptr;
        shot->moverState = BURST_ENDING;
    }
    switch (shot->moverState) {
    case BURST_WATCHING:
    case BURST_TOUCHED:
        burstWatch(*shot);
        return;
    case BURST_WAITING:
        burstDrop(*shot);
        return;
    case BURST_DROPPED:
        if (!liveChild(*shot))
            shot->moverState = BURST_ENDING;
        return;
    case BURST_ENDING:
        if (LShot* arrow = liveChild(*shot)) {
            if (arrow->onEnd)
                arrow->onEnd(arrow);
            // Set after the arrow's own end callback, so that the ending state holds whatever the
            // callback wrote.
            arrow->lifeState = LObject::LIFE_ENDING;
        }
        // Comes after the arrow has been dealt with, since liveChild needs the link to find it.
        clearLinks(*shot);
        kindRemove(*shot);
        return;
    default:
        return;
    }
}

LShot* spawnMaelstromShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    ShotSpawnRequest vortex;
    LShot* shot = parentKind(handleOut, request, "SHOTID_MAELSTROM", &maelstromMove,
                             MAELSTROM_VORTEX_SHOT, vortex);
    if (!shot)
        return nullptr;
    vortex.facingLeft = 0;
    kindSingleBox(vortex, VORTEX_BOX_CENTRE, VORTEX_BOX_HALF);
    vortex.attack = vortexAttack(request.attack);
    // Stored directly and not through keepChildArrow, so this code sets no spawnerLink on the
    // vortex to relay its contacts.
    shot->links[0] = spawnShot(&vortex);
    if (LShot* made = LShot::childShot(shot, 0))
        made->lifeFrames = VORTEX_LIFE_FRAMES;
    return shot;
}

void maelstromMove(LShot* shot) {
    if (!shot)
        return;
    switch (shot->moverState) {
    case MAELSTROM_VORTEX:
        maelstromWatchVortex(*shot);
        return;
    case MAELSTROM_RAINING:
        maelstromRain(*shot);
        return;
    case MAELSTROM_ENDING:
        clearLinks(*shot);
        kindRemove(*shot);
        return;
    default:
        return;
    }
}
