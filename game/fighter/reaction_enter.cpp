// The enter operations of the guard and hit-reaction actions. Each begins its action (the
// motion restarted and a new attack numbered, unless it says otherwise), then sets the id, the
// motion and what the action's handler counts down: the stun frames with the push speed and
// direction, the airborne knock-back's flight, the lying-down time.
#include <algorithm>
#include <cmath>

#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_factory.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::uint8_t REACTION_STANCE_STANDING = 1;
constexpr std::uint8_t REACTION_STANCE_CROUCHING = 2;
constexpr std::uint8_t REACTION_STANCE_AIR = 3;

// Guard-stun frames are held to this range.
constexpr std::int16_t REACTION_STUN_MIN = 1;
constexpr std::int16_t REACTION_STUN_MAX = 100;
constexpr std::int16_t REACTION_LONG_KNOCK_FRAMES = 20; // above: the long ground stagger

// The knock-back flight motions: rising, falling, landed.
constexpr std::uint16_t REACTION_MOTION_FLIGHT = 5810;
constexpr std::uint16_t REACTION_MOTION_FLIGHT_DOWN = 5820;
constexpr std::uint16_t REACTION_MOTION_FLIGHT_LAST = 5830;
constexpr std::uint16_t REACTION_MOTION_DOWN = 5830;
constexpr std::uint16_t REACTION_MOTION_DOWN_HIT = 5860;
constexpr std::uint16_t REACTION_MOTION_DOWN_QUICK = 5870;
constexpr std::uint16_t REACTION_MOTION_STAGGER = 5010;

constexpr std::int32_t REACTION_EFFECT_STAGGER = 233;
constexpr std::int32_t REACTION_EFFECT_IMPACT = 35;
constexpr std::int32_t REACTION_EFFECT_SPIN_TRAIL = 53;
constexpr std::int32_t REACTION_EFFECT_HELD = 21;
constexpr std::int32_t REACTION_EFFECT_ESCAPE_PROMPT_1 = 179;
constexpr std::int32_t REACTION_EFFECT_ESCAPE_PROMPT_2 = 181;
constexpr std::int32_t REACTION_EFFECT_ESCAPE_PROMPT_3 = 183;
constexpr float REACTION_ESCAPE_PROMPT_HEIGHT = 1.6f;

constexpr std::int16_t REACTION_DOWN_TIME = 16;
constexpr std::int16_t REACTION_TRAINING_REFILL_DELAY = 150;
constexpr float REACTION_HOP_BACK_X = 0.04f;
constexpr float REACTION_HOP_BACK_Y = 0.08f;
constexpr float REACTION_REPELLED_X = 0.15f;
constexpr float REACTION_REPELLED_Y = 0.1f;
constexpr float REACTION_BOUNCE_KEEP = 0.5f;

// The received hit's type that finishes a combo.
constexpr std::uint8_t REACTION_HIT_TYPE_FINISHER = 2;
// throwHoldFlags 0x08 of a held fighter: no escape from this hold.
constexpr std::uint8_t REACTION_HOLD_NO_ESCAPE = 0x08;
constexpr std::uint16_t REACTION_KEEP_MOTION = 65535;
constexpr std::uint16_t REACTION_ACTION_GRAB = 254;
constexpr std::uint16_t REACTION_MOTION_GRAB_REACH = 1510;

void reactionStart(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    fighter.beginAction(true, true);
    fighter.actionId = action;
    fighter.motionId = motion;
}

void reactionMarkFinisher(LCharacter& fighter) {
    if (fighter.hitType == REACTION_HIT_TYPE_FINISHER)
        fighter.hitStateFlags |= LCharacter::HIT_STATE_TOOK_FINISHER;
}

// The ground knock-backs 273 and 275: the stun frames, the unit push direction along x and the
// push speed the push step spends.
void reactionGroundKnock(LCharacter& fighter, std::int16_t frames, float directionX, float speed) {
    fighter.knockDirection = unitLength(Vec3{directionX, 0.0f, 0.0f});
    fighter.actionArg() = frames;
    fighter.actionCounter() = frames;
    setActionSpeedFloat(fighter, speed);
    reactionMarkFinisher(fighter);
}

// The start of the knock-backs 289 to 291. False when a downward hit finds the fighter on the
// ground outside a flight: it then lies down at once (the caller enters the down action), with
// the down-hit pose and, in training, the refill pushed back.
bool reactionBeginKnockBack(LCharacter& fighter, std::uint16_t action, float directionY) {
    fighter.beginAction(true, true);
    const std::uint16_t motion = fighter.motionId;
    fighter.actionId = action;
    fighter.motionId = REACTION_MOTION_FLIGHT;
    if (directionY >= 0.0f)
        return true;
    const bool inFlight = motion >= REACTION_MOTION_FLIGHT && motion <= REACTION_MOTION_FLIGHT_LAST;
    if (fighter.position.y <= 0.0f && !inFlight) {
        if (trainingPlay())
            fighter.refillDelay = REACTION_TRAINING_REFILL_DELAY;
        fighter.downHitMark = 1;
        return false;
    }
    fighter.motionId = REACTION_MOTION_FLIGHT_DOWN;
    return true;
}

// The flight of the airborne knock-backs: the unit direction, to which a fighter already in
// the air adds its current velocity (so the motion it had carries into the flight), and the
// flight's frames (at least 1) and speed.
void reactionBeginFlight(LCharacter& fighter, std::int16_t frames, float directionX,
                         float directionY, float speed) {
    fighter.knockDirection = unitLength(Vec3{directionX, directionY, 0.0f});
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        fighter.knockDirection.x += fighter.velocity.x;
        fighter.knockDirection.y += fighter.velocity.y;
    }
    const std::int16_t held = std::max<std::int16_t>(frames, 1);
    fighter.knockFrames = held;
    fighter.knockFramesTotal = held;
    fighter.knockSpeed = speed;
}

void reactionBeginDown(LCharacter& fighter, std::uint16_t motion) {
    reactionStart(fighter, 294, motion);
    fighter.velocity = Vec3{};
    fighter.downTimer = REACTION_DOWN_TIME;
    fighter.downDelay = 0;
}

// The old actions from which a hold cannot be escaped: the dash and the back dash, a landing
// recovery, the attacks and specials, the parries and the charge.
bool reactionHoldHasNoEscape(std::uint16_t oldAction) {
    return oldAction == 4 || oldAction == 9 || oldAction == 18 ||
           (oldAction >= 30 && oldAction <= 254) || (oldAction >= 265 && oldAction <= 268) ||
           oldAction == 271;
}

// What both held actions share: the thrower kept across the action change, the no-escape bit
// from the old action, the hold state "held", and no motion of the fighter's own.
void reactionBeginHeld(LCharacter& fighter, std::uint16_t action, std::uint16_t motion) {
    const std::uint16_t oldAction = fighter.actionId;
    const std::uint32_t holder = fighter.thrownBy;
    fighter.beginAction(true, true);
    fighter.thrownBy = holder;
    fighter.actionId = action;
    if (motion != REACTION_KEEP_MOTION)
        fighter.motionId = motion;
    if (reactionHoldHasNoEscape(oldAction))
        fighter.throwHoldFlags |= REACTION_HOLD_NO_ESCAPE;
    else
        fighter.throwHoldFlags =
            static_cast<std::uint8_t>(fighter.throwHoldFlags & ~REACTION_HOLD_NO_ESCAPE);
    fighter.throwHoldFlags = static_cast<std::uint8_t>(
        fighter.throwHoldFlags & ~(LCharacter::HOLD_STATE_A | LCharacter::HOLD_STATE_B));
    fighter.velocity = Vec3{};
    fighter.knockDirection = Vec3{};
}

Vec3 reactionBodyMiddle(const LCharacter& fighter) {
    return Vec3{fighter.position.x, fighter.position.y + movementRecord(fighter).height * 0.5f,
                fighter.position.z};
}

} // namespace

void LCharacter::enterStandGuard() {
    guardStance = REACTION_STANCE_STANDING;
    reactionStart(*this, 256, 4010);
    guardStance = REACTION_STANCE_STANDING;
    velocity = Vec3{};
}

void LCharacter::enterStandGuardHold() {
    guardStance = REACTION_STANCE_STANDING;
    reactionStart(*this, 257, 4020);
    // The push of the guard carries on along x.
    velocity.y = 0.0f;
    velocity.z = 0.0f;
    actionDelay() = 0;
    actionAccel() = 0;
}

void LCharacter::enterCrouchGuard() {
    guardStance = REACTION_STANCE_CROUCHING;
    reactionStart(*this, 259, 4110);
    guardStance = REACTION_STANCE_CROUCHING;
    velocity = Vec3{};
}

void LCharacter::enterCrouchGuardHold() {
    guardStance = REACTION_STANCE_CROUCHING;
    reactionStart(*this, 260, 4120);
    velocity.y = 0.0f;
    velocity.z = 0.0f;
    actionDelay() = 0;
    actionAccel() = 0;
}

// Nothing in the common actions moves a fighter in the air guard or ends it: the guard checks,
// the hit reactions, the move starts or a character unit enter the next action.
void LCharacter::enterAirGuard() {
    guardStance = REACTION_STANCE_AIR;
    reactionStart(*this, 263, 4220);
    velocity.z = 0.0f;
}

void LCharacter::enterGuardStun(std::int16_t frames, float pushFactor, float directionX,
                                std::int16_t delay) {
    const float speed = knockScale * pushFactor;
    beginAction(true, true);
    hitFlags |= HIT_FLAG_SLOW_STOP;
    const std::int16_t held = std::clamp(frames, REACTION_STUN_MIN, REACTION_STUN_MAX);
    actionId = 269;
    applyStageCollision(this);
    float vertical = 0.0f;
    if (isGrounded(*this)) {
        // The stun keeps the stance of the guard it came from; a re-entry keeps its motion.
        switch (motionId) {
        case 4010:
        case 4020:
        case 4030:
            motionId = 4030;
            guardStance = REACTION_STANCE_STANDING;
            break;
        case 4035:
            guardStance = REACTION_STANCE_STANDING;
            break;
        case 4110:
        case 4120:
        case 4130:
            motionId = 4130;
            guardStance = REACTION_STANCE_CROUCHING;
            break;
        case 4135:
            guardStance = REACTION_STANCE_CROUCHING;
            break;
        default:
            break;
        }
    } else {
        motionId = 4230;
        guardStance = REACTION_STANCE_AIR;
        vertical = directionX;
    }
    knockDirection = unitLength(Vec3{directionX, vertical, 0.0f});
    actionArg() = held;
    actionCounter() = held;
    setActionSpeedFloat(*this, speed);
    actionDelay() = delay;
}

void LCharacter::enterAction273(std::int16_t frames, float directionX, float speedFactor) {
    const float speed = knockScale * speedFactor;
    beginAction(true, true);
    hitFlags |= HIT_FLAG_SLOW_STOP;
    actionId = 273;
    if (frames <= 0) {
        frames = 1;
        motionId = REACTION_MOTION_STAGGER;
    } else {
        motionId = frames > REACTION_LONG_KNOCK_FRAMES ? 5210 : REACTION_MOTION_STAGGER;
    }
    reactionGroundKnock(*this, frames, directionX, speed);
}

void LCharacter::enterAction274() {
    beginAction(true, true);
    actionId = 274;
    switch (motionId) {
    case 5010:
        motionId = 5020;
        break;
    case 5110:
        motionId = 5120;
        break;
    case 5210:
        motionId = 5220;
        break;
    default:
        break;
    }
    velocity = Vec3{};
}

void LCharacter::enterAction275(std::int16_t frames, float directionX, float speedFactor) {
    const float speed = knockScale * speedFactor;
    beginAction(true, true);
    hitFlags |= HIT_FLAG_SLOW_STOP;
    actionId = 275;
    motionId = 5310;
    reactionGroundKnock(*this, std::max<std::int16_t>(frames, 1), directionX, speed);
}

void LCharacter::enterAction276() {
    beginAction(true, true);
    actionId = 276;
    if (motionId == 5310)
        motionId = 5320;
    velocity = Vec3{};
}

void LCharacter::enterAction278(std::int16_t frames) {
    beginAction(true, true);
    hitFlags |= HIT_FLAG_SLOW_STOP;
    actionId = 278;
    motionId = REACTION_MOTION_STAGGER;
    spawnEffectAt(REACTION_EFFECT_STAGGER, handle, 0, position, facesLeft(*this) ? 1 : 0, frames,
                  0.0f);
    actionCounter() = frames;
}

void LCharacter::enterAction279(std::int16_t frames) {
    enterAction278(frames);
    actionId = 279;
    velocity = Vec3{};
}

void LCharacter::enterAction282(std::int16_t frames) {
    beginAction(true, true);
    hitFlags |= HIT_FLAG_SLOW_STOP;
    actionCounter() = frames;
    actionId = 282;
    motionId = REACTION_MOTION_STAGGER;
}

void LCharacter::enterAction283() {
    beginAction(true, true);
    velocity = Vec3{};
    actionId = 283;
    motionId = 5510;
    actionArg() = 0;
}

void LCharacter::enterAction284() {
    beginAction(true, true);
    velocity = Vec3{};
    actionId = 284;
    motionId = 5610;
    actionCounter() = 0;
    actionArg() = 0;
}

// A small hop backwards.
void LCharacter::enterAction287() {
    reactionStart(*this, 287, 5710);
    velocity = Vec3{facesLeft(*this) ? REACTION_HOP_BACK_X : -REACTION_HOP_BACK_X,
                    REACTION_HOP_BACK_Y, 0.0f};
}

// The repelled attacker: the motion it was in keeps running (the handler changes it on the
// second frame) while it is thrown back from the way it now faces.
void LCharacter::enterAction288() {
    beginAction(false, true);
    applyFacing();
    actionId = 288;
    velocity = Vec3{facesLeft(*this) ? REACTION_REPELLED_X : -REACTION_REPELLED_X,
                    REACTION_REPELLED_Y, 0.0f};
}

void LCharacter::enterAction289(std::int16_t frames, float directionX, float directionY,
                                float speedFactor) {
    const float speed = knockScale * speedFactor;
    if (!reactionBeginKnockBack(*this, 289, directionY)) {
        enterDown();
        return;
    }
    reactionBeginFlight(*this, frames, directionX, directionY, speed);
    reactionMarkFinisher(*this);
}

void LCharacter::enterAction290(std::int16_t frames, float directionX, float directionY,
                                float speedFactor, std::int16_t delay) {
    const float speed = knockScale * speedFactor;
    if (!reactionBeginKnockBack(*this, 290, directionY)) {
        enterDownWithDelay(delay);
        return;
    }
    reactionBeginFlight(*this, frames, directionX, directionY, speed);
    downDelay = delay;
}

void LCharacter::enterAction291(std::int16_t frames, float directionX, float directionY,
                                float speedFactor) {
    const float speed = knockScale * speedFactor;
    if (!reactionBeginKnockBack(*this, 291, directionY)) {
        enterDown();
        return;
    }
    reactionBeginFlight(*this, frames, directionX, directionY, speed);
    hitStateFlags =
        static_cast<std::uint8_t>(hitStateFlags & ~(HIT_STATE_HITTABLE | HIT_STATE_THROWABLE));
    actionArg() = 0;
    spawnFighterEffect(*this, REACTION_EFFECT_SPIN_TRAIL, position, facesLeft(*this), true);
}

// The knock-backs that end in a ground bounce (292) or a wall bounce (293).
void LCharacter::enterAction292(std::int16_t frames, float directionX, float directionY,
                                float speedFactor, std::uint8_t bounceKind) {
    beginAction(true, true);
    actionId = bounceKind == 1 ? 293 : 292;
    motionId = directionY < 0.0f ? REACTION_MOTION_FLIGHT_DOWN : REACTION_MOTION_FLIGHT;
    reactionBeginFlight(*this, frames, directionX, directionY, knockScale * speedFactor);
    actionArg() = 0;
    actionStep = 0;
}

// The velocity turns back from what the stage collision touched, losing half of itself.
void LCharacter::enterBounce() {
    beginAction(true, true);
    actionId = 296;
    if (motionId >= REACTION_MOTION_FLIGHT)
        motionId = REACTION_MOTION_FLIGHT_DOWN;
    applyStageCollision(this);
    const std::uint8_t contact = contactFlags;
    if (contact & (CONTACT_GROUNDED | CONTACT_CEILING)) {
        velocity.y = -REACTION_BOUNCE_KEEP * velocity.y;
        velocity.x *= REACTION_BOUNCE_KEEP;
        velocity.z *= REACTION_BOUNCE_KEEP;
    } else if (contact & CONTACT_RIGHT_WALL) {
        velocity.x = -std::abs(velocity.x) * REACTION_BOUNCE_KEEP;
    } else if (contact & CONTACT_LEFT_WALL) {
        velocity.x = std::abs(velocity.x) * REACTION_BOUNCE_KEEP;
    } else if (contact & CONTACT_FRONT_WALL) {
        velocity.z = -std::abs(velocity.z) * REACTION_BOUNCE_KEEP;
    } else if (contact & CONTACT_BACK_WALL) {
        velocity.z = std::abs(velocity.z) * REACTION_BOUNCE_KEEP;
        spawnFighterEffect(*this, REACTION_EFFECT_IMPACT, position, facesLeft(*this), false);
    } else {
        velocity.x = -velocity.x * REACTION_BOUNCE_KEEP;
        velocity.y = -velocity.y * REACTION_BOUNCE_KEEP;
        velocity.z = -velocity.z * REACTION_BOUNCE_KEEP;
    }
    actionCounter() = 0;
    actionArg() = 1;
}

// Lying down; a downward hit that put the fighter here straight from the ground shows the
// down-hit pose first.
void LCharacter::enterDown() {
    const bool downHit = downHitMark != 0;
    reactionBeginDown(*this, downHit ? REACTION_MOTION_DOWN_HIT : REACTION_MOTION_DOWN);
    spawnFighterEffect(*this, REACTION_EFFECT_IMPACT, position, false, false);
    actionCounter() = reactionRandomBit();
}

void LCharacter::enterDownQuick() {
    reactionBeginDown(*this, REACTION_MOTION_DOWN_QUICK);
    actionCounter() = reactionRandomBit();
}

void LCharacter::enterDownWithDelay(std::int16_t delay) {
    enterDown();
    downDelay = delay;
}

void LCharacter::enterGetUp() {
    beginAction(true, true);
    velocity = Vec3{};
    actionId = 297;
    motionId = 5850;
}

void LCharacter::enterGetUpQuick() {
    beginAction(true, true);
    velocity = Vec3{};
    actionId = 297;
    motionId = 5880;
}

// Held by the thrower in thrownBy, playing its hold motion (65535 keeps the current one). A
// fighter caught in the reach of its own grab while its holder's window is still open cancels
// both grabs: the hold is released at once.
void LCharacter::enterHeld(std::uint16_t motion) {
    const bool reachingOwnGrab = actionId == REACTION_ACTION_GRAB && actionStep == 0 &&
                                 motionId == REACTION_MOTION_GRAB_REACH;
    reactionBeginHeld(*this, 299, motion);
    LCharacter* holder = liveFighterOf(thrownBy);
    if (holder && holder->holdWindow > 0 && reachingOwnGrab) {
        throwHoldFlags = static_cast<std::uint8_t>(throwHoldFlags & ~REACTION_HOLD_NO_ESCAPE);
        clearEscapeWindow(*holder);
        throwHoldFlags |= HOLD_STATE_A;
    }
    spawnFighterEffect(*this, REACTION_EFFECT_HELD, reactionBodyMiddle(*this), false, false);
}

// Held with an escape: while the hold can still be escaped and the holder's window is open,
// the prompt of the button the holder's throw asks for shows above the fighter.
void LCharacter::enterHeldEscapable(std::uint16_t motion) {
    reactionBeginHeld(*this, 300, motion);
    spawnFighterEffect(*this, REACTION_EFFECT_HELD, reactionBodyMiddle(*this), false, true);
    const LCharacter* holder = liveFighterOf(thrownBy);
    if ((throwHoldFlags & REACTION_HOLD_NO_ESCAPE) || !holder || holder->holdWindow < 1)
        return;
    const std::int32_t prompt = holder->throwEscapeButton == 2   ? REACTION_EFFECT_ESCAPE_PROMPT_2
                                : holder->throwEscapeButton == 3 ? REACTION_EFFECT_ESCAPE_PROMPT_3
                                                                 : REACTION_EFFECT_ESCAPE_PROMPT_1;
    const Vec3 at{position.x, position.y + REACTION_ESCAPE_PROMPT_HEIGHT, 0.0f};
    escapeEffect = spawnEffectAt(prompt, handle, 0, at, 0, 0, 0.0f);
}
