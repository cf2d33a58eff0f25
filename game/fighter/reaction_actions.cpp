// The per-step handlers of the guard and hit-reaction actions: the guards and their holds, the
// guard stun with its push, the ground knock-backs and staggers, the airborne knock-back's
// flight with its ground and wall bounces, lying down and getting up. The push and the flight
// spend the stored speed over the frames left with integer halving, so they must come out
// exactly alike on both peers.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/event_camera.h"
#include "game/battle/fighter_operations.h"
#include "game/battle/frame_records.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_app_access.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/fighter_phase_support.h"
#include "game/fighter/movement_support.h"
#include "game/fighter/reaction_support.h"

namespace {

constexpr std::int16_t HIT_GUARD_AFTER_HIT = 30;
constexpr std::int16_t HIT_TRAINING_REFILL_DELAY = 150;
constexpr std::int16_t HIT_RECOVERY_GRACE = 7;
constexpr std::int16_t HIT_WAKE_UP_TIME = 20;

constexpr std::uint8_t HIT_STANCE_STANDING = 1;
constexpr std::uint8_t HIT_STANCE_AIR = 3;

// The attacker's actions whose own push-back a wall push does not replace: the charged attack
// and the launching air attack.
constexpr std::uint16_t HIT_ACTION_CHARGED_ATTACK = 34;
constexpr std::uint16_t HIT_ACTION_LAUNCH_ATTACK = 59;
constexpr std::uint16_t HIT_ACTION_CROUCH_KNOCK = 275;
constexpr float HIT_WALL_PUSH_FLOOR = 0.0001f;
constexpr float HIT_WALL_PUSH_DECAY = 0.9f;

constexpr std::int32_t HIT_EFFECT_DUST = 23;
constexpr float HIT_DUST_FROM = 0.1f;
constexpr float HIT_DUST_BELOW = 0.7f;
constexpr std::int32_t HIT_EFFECT_GROUND_BOUNCE = 36;
constexpr std::int32_t HIT_EFFECT_WALL_BOUNCE = 37;
constexpr float HIT_WALL_BOUNCE_EFFECT_DROP = 1.14f;
constexpr std::int32_t HIT_SE_BOUNCE = 315;

constexpr std::uint16_t HIT_MOTION_FLIGHT = 5810;
constexpr std::uint16_t HIT_MOTION_FLIGHT_DOWN = 5820;
constexpr std::uint16_t HIT_MOTION_DOWN = 5830;
constexpr std::uint16_t HIT_MOTION_LYING = 5840;
constexpr std::uint16_t HIT_MOTION_DOWN_HIT = 5860;
constexpr std::uint16_t HIT_MOTION_LYING_QUICK = 5870;
constexpr std::uint16_t HIT_MOTION_REPELLED = 5710;
constexpr std::uint16_t HIT_MOTION_WALL_HIT = 5010;

// The flight's rise below which the rising pose turns into the falling one.
constexpr float HIT_FLIGHT_TURN_SPEED = 0.1f;

// The bounces: the ground bounce waits out frame 15 on the ground, the wall bounce 16 frames
// on the wall; then the fighter flies again at least this fast and this long.
constexpr std::int16_t HIT_GROUND_BOUNCE_WAIT = 15;
constexpr std::int16_t HIT_WALL_BOUNCE_WAIT = 16;
constexpr float HIT_BOUNCE_MIN_SPEED = 1.4f;
constexpr std::int16_t HIT_BOUNCE_MIN_FRAMES = 12;
constexpr std::int16_t HIT_WALL_BOUNCE_FRAMES = 16;
constexpr float HIT_GROUND_BOUNCE_MIN_RISE = 0.1f;
constexpr float HIT_WALL_BOUNCE_KEEP = -0.8f;
constexpr float HIT_WALL_BOUNCE_MIN_RISE = 0.18f;
constexpr float HIT_WALL_BOUNCE_MAX_X = 0.06f;
// The bounce's camera shake: 0.1 losing about 1/260 a step, so it lasts 26 steps.
constexpr float HIT_SHAKE_AMPLITUDE = 0.1f;
constexpr float HIT_SHAKE_DECAY = std::bit_cast<float>(0x3B7C0FC1u);

constexpr std::int32_t HIT_BOUNCE_SETTLE_FRAMES = 4;

// Lying down: the time a quick rise can still be asked for, the delay from which it cannot,
// the buttons that ask for it and the white flash it gives.
constexpr std::int16_t HIT_DOWN_TIME = 16;
constexpr std::int16_t HIT_QUICK_RISE_DELAY_LIMIT = 20;
constexpr std::int16_t HIT_QUICK_RISE = -1;
constexpr std::uint32_t HIT_QUICK_RISE_BUTTONS =
    CommandInput::BUTTON_1 | CommandInput::BUTTON_2 | CommandInput::BUTTON_3;
constexpr std::int16_t HIT_QUICK_RISE_FLASH = 8;
constexpr std::int32_t HIT_WAKE_UP_ALWAYS = 1;
constexpr std::int32_t HIT_WAKE_UP_BY_RANDOM_BIT = 2;

constexpr std::uint8_t HIT_THROW_HOLD_OPEN = 0x01;
constexpr std::int32_t HIT_TUMBLE_COUNT_LIMIT = 8;

// The frame a hit reaction ends: the fighter cannot be thrown for a few frames.
void hitRecovery(LCharacter& fighter) {
    fighter.recoveryGrace = HIT_RECOVERY_GRACE;
}

bool hitPushesAttackerBack(const LCharacter* fighter) {
    return !fighter || (fighter->actionId != HIT_ACTION_CHARGED_ATTACK &&
                        fighter->actionId != HIT_ACTION_LAUNCH_ATTACK);
}

// A fighter pushed into a side wall hands the rest of the push to the attacker, as its own
// push-back; the attacker of a charged or launching attack keeps none. Which fighter's action
// decides is the pushed target's in the guard stun and the ground knock-back, the opponent's
// in the crouching knock-back. The pending push then fades out.
void wallPushHandOver(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    const bool againstWall =
        (fighter.contactFlags & (LMove::CONTACT_LEFT_WALL | LMove::CONTACT_RIGHT_WALL)) != 0;
    if (againstWall && fighter.wallPushPending) {
        if (LCharacter* target = liveFighterOf(fighter.wallPushTarget)) {
            const LCharacter* decides = fighter.actionId == HIT_ACTION_CROUCH_KNOCK
                                            ? liveFighterOf(fighter.opponentHandle)
                                            : target;
            target->pushBackVelocity =
                hitPushesAttackerBack(decides) ? fighter.wallPushSpeed : 0.0f;
        }
        fighter.wallPushPending = 0;
    }
    if (fighter.isHitStopped())
        return;
    if (std::fabs(fighter.wallPushSpeed) < HIT_WALL_PUSH_FLOOR)
        fighter.wallPushSpeed = 0.0f;
    fighter.wallPushSpeed *= HIT_WALL_PUSH_DECAY;
}

// One step of the guard stun's or a ground knock-back's push: the remaining speed spent over
// the frames left, halved by an integer division, and all of it on the last frames.
void pushStep(LCharacter& fighter) {
    std::int32_t& n = fighter.actionCounter();
    float s = actionSpeedFloat(fighter);
    const float d = n < 2 ? s : s / static_cast<float>(n / 2);
    s -= d;
    setActionSpeedFloat(fighter, s);
    --n;
    fighter.velocity = Vec3{fighter.knockDirection.x * d, fighter.knockDirection.y * d, 0.0f};
    moveByVelocity(fighter);
}

// Gravity; held at the terminal speed, the fall loses a little of its x and z speed.
void freeFall(LCharacter& fighter) {
    Vec3& v = fighter.velocity;
    v.y -= fighter.gravity;
    if (v.y < TERMINAL_FALL_SPEED) {
        v.y = TERMINAL_FALL_SPEED;
        v.x *= TERMINAL_FALL_DAMPING;
        v.z *= TERMINAL_FALL_DAMPING;
    }
}

// One step of an airborne knock-back: directed by knockDirection for the first three quarters
// of its frames, then a free fall whose rising pose turns into the falling one.
void flightStep(LCharacter& fighter) {
    const std::int16_t n = fighter.knockFrames;
    const float d =
        n < 2 ? fighter.knockSpeed : fighter.knockSpeed / (static_cast<float>(n) * 0.5f);
    fighter.knockSpeed -= d;
    fighter.knockFlight = 1;
    if (n > fighter.knockFramesTotal / 4) {
        fighter.velocity = Vec3{fighter.knockDirection.x * d, fighter.knockDirection.y * d,
                                fighter.knockDirection.z * d};
    } else {
        freeFall(fighter);
        if (fighter.velocity.y < HIT_FLIGHT_TURN_SPEED && fighter.motionId == HIT_MOTION_FLIGHT)
            fighter.motionId = HIT_MOTION_FLIGHT_DOWN;
    }
    fighter.knockFrames = static_cast<std::int16_t>(n - 1);
    moveByVelocity3(fighter);
}

// The fall of the small hops and the tumble: gravity with the terminal speed as the floor.
void fallWithFloor(LCharacter& fighter) {
    fighter.velocity.y -= fighter.gravity;
    if (fighter.velocity.y < TERMINAL_FALL_SPEED)
        fighter.velocity.y = TERMINAL_FALL_SPEED;
}

void restoreSpawnTeam(LCharacter& fighter) {
    fighter.team = fighter.spawnTeam;
}

// A bounce shakes the battle camera unless it already shakes harder.
void bounceCameraShake() {
    if (const RRef<EventCamera> camera = battleEventCamera())
        camera->raiseShake(HIT_SHAKE_AMPLITUDE, HIT_SHAKE_DECAY);
}

// The guard goes on while the guard checks saw a threat this step or the proximity check still
// sees one; once its motion has ended (the check left the action as it was) the hold follows.
// Otherwise the guard ends in its end action.
void guardStep(LCharacter& fighter, bool entering, void (LCharacter::*enterHold)(),
               std::uint16_t endAction, std::uint16_t endMotion) {
    fighter.applyFacing();
    const std::uint16_t action = fighter.actionId;
    if ((fighter.guardFlags & LCharacter::GUARD_HANDLED) ||
        fighter.proximityGuardCheck(false, false)) {
        if (entering && fighter.actionId == action && motionEnded(fighter))
            (fighter.*enterHold)();
        return;
    }
    fighter.beginAction(true, true);
    fighter.velocity.y = 0.0f;
    fighter.velocity.z = 0.0f;
    fighter.actionId = endAction;
    fighter.motionId = endMotion;
}

void groundKnockStep(LCharacter& fighter, void (LCharacter::*enterRecovery)()) {
    hitUpkeep(fighter);
    wallPushHandOver(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        hitRecovery(fighter);
        fighter.enterFall();
        return;
    }
    if (fighter.actionCounter() <= 0) {
        hitRecovery(fighter);
        (fighter.*enterRecovery)();
        return;
    }
    pushStep(fighter);
}

// 274 and 276: a fighter without hit points goes to the round's end (through the table, the
// one entry the object manager calls as well); else it recovers at its motion's end.
void knockRecoveryStep(LCharacter& fighter, void (LCharacter::*enterNext)()) {
    fighter.applyFacing();
    if (fighter.hpRecoverLimit < 1) {
        fighterEnterRoundEndState(fighter);
        return;
    }
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        fighter.enterFall();
    else if (motionEnded(fighter))
        (fighter.*enterNext)();
}

// Counts actionCounter down; true once it has run out.
bool countedDown(LCharacter& fighter) {
    if (fighter.actionCounter() > 0) {
        --fighter.actionCounter();
        return false;
    }
    return true;
}

// 283 to 285: lying down once the fall's motion ends.
void fallToDownStep(LCharacter& fighter, void (LCharacter::*enterDown)()) {
    if (trainingPlay())
        fighter.refillDelay = HIT_TRAINING_REFILL_DELAY;
    if (!motionEnded(fighter))
        return;
    hitRecovery(fighter);
    (fighter.*enterDown)();
}

// 287 and 288: a small hop that moves sideways only on the way up and lands at its motion's
// end.
void hopBackStep(LCharacter& fighter) {
    hitUpkeep(fighter);
    Vec3& v = fighter.velocity;
    v.y -= fighter.gravity;
    if (v.y < TERMINAL_FALL_SPEED) {
        v.y = TERMINAL_FALL_SPEED;
        v.z = 0.0f;
    }
    if (v.y >= 0.0f)
        fighter.position.x += v.x;
    fighter.position.y += v.y;
    if (!motionEnded(fighter))
        return;
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return;
    hitRecovery(fighter);
    fighter.cpuState.hitTimer = HIT_WAKE_UP_TIME;
    fighter.enterLanding();
}

// 289 to 291: the flight, until the falling pose reaches the ground.
void knockBackStep(LCharacter& fighter, bool withDelay) {
    hitUpkeep(fighter);
    flightStep(fighter);
    if (fighter.velocity.y >= 0.0f || fighter.position.y > 0.0f)
        return;
    restoreSpawnTeam(fighter);
    if (fighter.motionId != HIT_MOTION_FLIGHT_DOWN)
        return;
    if (withDelay)
        fighter.enterDownWithDelay(fighter.downDelay);
    else
        fighter.enterDown();
}

void bounceContact(LCharacter& fighter, std::uint8_t step, std::uint16_t motion) {
    fighter.actionStep = step;
    fighter.motionId = motion;
    fighter.actionFrame = 0;
    playSe(HIT_SE_BOUNCE, false);
    bounceCameraShake();
}

// The flight of 292 and 293 until the ground (292) or a side wall on the way up (293) stops
// it.
void bounceFlightStep(LCharacter& fighter) {
    flightStep(fighter);
    if (fighter.actionId == 293) {
        if (fighter.position.y <= 0.0f) {
            restoreSpawnTeam(fighter);
            if (fighter.motionId == HIT_MOTION_FLIGHT_DOWN) {
                fighter.enterDown();
                return;
            }
        }
        if (fighter.velocity.y <= 0.0f)
            return;
        LCharacter::applyStageCollision(&fighter);
        if (!(fighter.contactFlags & (LMove::CONTACT_LEFT_WALL | LMove::CONTACT_RIGHT_WALL)))
            return;
        const FrameBoxGroup& locator = fighter.frameBoxes.groups[BOX_GROUP_LOCATOR_A];
        Vec3 at{fighter.position.x, fighter.position.y - HIT_WALL_BOUNCE_EFFECT_DROP,
                fighter.position.z};
        if (locator.count != 0) {
            const Vec3 centre = fighter.locatorPoint5();
            at = Vec3{fighter.position.x + centre.x, fighter.position.y + centre.y,
                      fighter.position.z + centre.z};
        }
        spawnFighterEffect(fighter, HIT_EFFECT_WALL_BOUNCE, at, !facesLeft(fighter), false);
        bounceContact(fighter, 2, HIT_MOTION_WALL_HIT);
        return;
    }
    if (fighter.position.y > 0.0f)
        return;
    fighter.position.y = 0.0f;
    spawnFighterEffect(fighter, HIT_EFFECT_GROUND_BOUNCE, fighter.position, false, false);
    bounceContact(fighter, 1, HIT_MOTION_DOWN);
}

// Off the ground: the fall turned back up, at least this fast and this long.
void groundBounce(LCharacter& fighter) {
    restoreSpawnTeam(fighter);
    Vec3& v = fighter.velocity;
    v.y = std::max(-v.y, HIT_GROUND_BOUNCE_MIN_RISE);
    fighter.knockSpeed = std::max(fighter.knockSpeed, HIT_BOUNCE_MIN_SPEED);
    if (fighter.knockFrames < HIT_BOUNCE_MIN_FRAMES)
        fighter.knockFrames = HIT_BOUNCE_MIN_FRAMES;
    fighter.enterAction289(fighter.knockFrames, v.x, v.y, fighter.knockSpeed);
}

// Off the wall: thrown back up and a little away from it.
void wallBounce(LCharacter& fighter) {
    restoreSpawnTeam(fighter);
    Vec3& v = fighter.velocity;
    v.y = std::max(v.y * HIT_WALL_BOUNCE_KEEP, HIT_WALL_BOUNCE_MIN_RISE);
    v.x = std::clamp(-v.x, -HIT_WALL_BOUNCE_MAX_X, HIT_WALL_BOUNCE_MAX_X);
    fighter.knockSpeed = std::max(fighter.knockSpeed, HIT_BOUNCE_MIN_SPEED);
    if (fighter.knockFrames < HIT_BOUNCE_MIN_FRAMES)
        fighter.knockFrames = HIT_WALL_BOUNCE_FRAMES;
    fighter.enterAction289(fighter.knockFrames, v.x, v.y, fighter.knockSpeed);
}

// The training dummy's wake-up setting.
bool trainingQuickRise(const LCharacter& fighter) {
    if (!trainingDummyOptionsApply(fighter))
        return false;
    const std::int32_t option = fighterTrainingWakeUpOption();
    return option == HIT_WAKE_UP_ALWAYS ||
           (option == HIT_WAKE_UP_BY_RANDOM_BIT && fighter.actionCounter() == 1);
}

} // namespace

void updateStandGuard(LCharacter& fighter) {
    guardStep(fighter, true, &LCharacter::enterStandGuardHold, 258, 4040);
}

void updateStandGuardHold(LCharacter& fighter) {
    guardStep(fighter, false, &LCharacter::enterStandGuardHold, 258, 4040);
}

void updateCrouchGuard(LCharacter& fighter) {
    guardStep(fighter, true, &LCharacter::enterCrouchGuardHold, 261, 4140);
}

void updateCrouchGuardHold(LCharacter& fighter) {
    guardStep(fighter, false, &LCharacter::enterCrouchGuardHold, 261, 4140);
}

// Nothing else moves a fighter in the air guard: it falls and lands, unless a guard check, a
// hit or a move start puts it into another action first.
void updateAirGuard(LCharacter& fighter) {
    applyGravity(&fighter, fighter.velocity);
    moveByVelocity(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLanding();
}

void updateGuardStun(LCharacter& fighter) {
    hitUpkeep(fighter);
    wallPushHandOver(fighter);
    if (fighter.switchGuardStunStance(false))
        return;
    LCharacter::applyStageCollision(&fighter);
    switch (fighter.motionId) {
    case 4030:
    case 4035:
        fighter.guardStance = HIT_STANCE_STANDING;
        if (fighter.actionCounter() <= 0) {
            hitRecovery(fighter);
            fighter.enterStandGuardHold();
            return;
        }
        break;
    case 4130:
    case 4135:
        // The crouching hold sets its own stance when the stun ends.
        fighter.guardStance = HIT_STANCE_STANDING;
        if (fighter.actionCounter() <= 0) {
            hitRecovery(fighter);
            fighter.enterCrouchGuardHold();
            return;
        }
        break;
    case 4230:
        // The air stun ends after about three quarters of its frames.
        fighter.guardStance = HIT_STANCE_AIR;
        if (fighter.actionCounter() <= fighter.actionArg() / 4) {
            hitRecovery(fighter);
            fighter.enterAirGuard();
            return;
        }
        break;
    default:
        break;
    }
    // The start delay holds the guard pose still.
    if (fighter.actionDelay() > 0) {
        --fighter.actionDelay();
        fighter.animationSpeed = 0.0f;
        return;
    }
    pushStep(fighter);
    const float speed = std::fabs(fighter.velocity.x);
    if (speed >= HIT_DUST_FROM && speed < HIT_DUST_BELOW && fighter.actionFrame % 3 == 0)
        spawnFighterEffect(fighter, HIT_EFFECT_DUST, fighter.position, false, false);
}

void updateAction273(LCharacter& fighter) {
    groundKnockStep(fighter, &LCharacter::enterAction274);
}

void updateAction274(LCharacter& fighter) {
    knockRecoveryStep(fighter, &LCharacter::enterStand);
}

void updateAction275(LCharacter& fighter) {
    groundKnockStep(fighter, &LCharacter::enterAction276);
}

void updateAction276(LCharacter& fighter) {
    knockRecoveryStep(fighter, &LCharacter::enterCrouching);
}

void updateAction278(LCharacter& fighter) {
    hitUpkeep(fighter);
    if (!countedDown(fighter))
        return;
    hitRecovery(fighter);
    fighter.enterAction284();
}

void updateAction279(LCharacter& fighter) {
    hitUpkeep(fighter);
    fallWithFloor(fighter);
    if (isGrounded(fighter))
        fighter.velocity.y = 0.0f;
    fighter.position.y += fighter.velocity.y;
    if (!countedDown(fighter))
        return;
    hitRecovery(fighter);
    if (isGrounded(fighter))
        fighter.enterAction284();
    else
        fighter.enterFall();
}

// The timed stun cannot be thrown while it counts.
void updateAction282(LCharacter& fighter) {
    fighter.throwHoldFlags =
        static_cast<std::uint8_t>(fighter.throwHoldFlags & ~HIT_THROW_HOLD_OPEN);
    hitUpkeep(fighter);
    if (!countedDown(fighter))
        return;
    fighter.throwHoldFlags |= HIT_THROW_HOLD_OPEN;
    hitRecovery(fighter);
    if (isGrounded(fighter))
        fighter.enterAction274();
    else
        fighter.enterFall();
}

void updateAction283(LCharacter& fighter) {
    fallToDownStep(fighter, &LCharacter::enterDownQuick);
}

void updateAction284(LCharacter& fighter) {
    fallToDownStep(fighter, &LCharacter::enterDownQuick);
}

void updateAction285(LCharacter& fighter) {
    fallToDownStep(fighter, &LCharacter::enterDown);
}

void updateAction287(LCharacter& fighter) {
    hopBackStep(fighter);
}

// The repelled attacker's own motion runs for one frame before the repelled pose.
void updateAction288(LCharacter& fighter) {
    if (fighter.actionFrame == 1)
        fighter.motionId = HIT_MOTION_REPELLED;
    hopBackStep(fighter);
}

void updateAction289(LCharacter& fighter) {
    knockBackStep(fighter, false);
}

void updateAction290(LCharacter& fighter) {
    knockBackStep(fighter, true);
}

void updateAction292(LCharacter& fighter) {
    hitUpkeep(fighter);
    switch (fighter.actionStep) {
    case 0:
        bounceFlightStep(fighter);
        break;
    case 1:
        if (fighter.actionFrame > HIT_GROUND_BOUNCE_WAIT)
            groundBounce(fighter);
        break;
    case 2:
        if (fighter.actionFrame >= HIT_WALL_BOUNCE_WAIT)
            wallBounce(fighter);
        break;
    default:
        break;
    }
}

void updateDown(LCharacter& fighter) {
    if (fighter.motionId == HIT_MOTION_DOWN_HIT) {
        fighter.motionId = HIT_MOTION_DOWN;
        return;
    }
    // Without hit points the fighter never gets up.
    if (fighter.hpRecoverLimit < 1) {
        if (motionEnded(fighter))
            fighter.enterEndState();
        return;
    }
    if (fighter.motionId == HIT_MOTION_DOWN && motionEnded(fighter))
        fighter.motionId = HIT_MOTION_LYING;
    if (fighter.motionId != HIT_MOTION_LYING && fighter.motionId != HIT_MOTION_LYING_QUICK)
        return;
    // A quick rise is asked for before the lying-down time starts to count.
    if (fighter.downDelay < HIT_QUICK_RISE_DELAY_LIMIT && fighter.downTimer == HIT_DOWN_TIME &&
        (movementHeldWord(fighter) & HIT_QUICK_RISE_BUTTONS))
        fighter.downTimer = HIT_QUICK_RISE;
    if (trainingQuickRise(fighter))
        fighter.downTimer = HIT_QUICK_RISE;
    if (fighter.downDelay > 0) {
        --fighter.downDelay;
        return;
    }
    if (fighter.downTimer > 0) {
        --fighter.downTimer;
        return;
    }
    if (fighter.downTimer == HIT_QUICK_RISE) {
        fighter.quickRiseFlag = 1;
        fighter.setKnockdownColor(HIT_QUICK_RISE_FLASH);
    }
    if (fighter.motionId == HIT_MOTION_LYING)
        fighter.enterGetUp();
    else
        fighter.enterGetUpQuick();
}

void updateBounce(LCharacter& fighter) {
    hitUpkeep(fighter);
    if (fighter.actionCounter() < HIT_BOUNCE_SETTLE_FRAMES) {
        ++fighter.actionCounter();
        return;
    }
    Vec3& v = fighter.velocity;
    fallWithFloor(fighter);
    v.x *= TERMINAL_FALL_DAMPING;
    v.z *= TERMINAL_FALL_DAMPING;
    moveByVelocity3(fighter);
    LCharacter::applyStageCollision(&fighter);
    const std::uint8_t contact = fighter.contactFlags;
    if (((contact & LMove::CONTACT_FRONT_WALL) && v.z > 0.0f) ||
        ((contact & LMove::CONTACT_BACK_WALL) && v.z < 0.0f)) {
        fighter.enterBounce();
        return;
    }
    if (v.y < 0.0f) {
        if (!isGrounded(fighter)) {
            ++fighter.actionCounter();
        } else if (v.y > TERMINAL_FALL_SPEED) {
            if (fighter.motionId == HIT_MOTION_FLIGHT || fighter.motionId == HIT_MOTION_FLIGHT_DOWN)
                fighter.enterDown();
        } else {
            fighter.enterBounce();
        }
        return;
    }
    clearGrounded(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (fighter.contactFlags & LMove::CONTACT_CEILING)
        fighter.enterBounce();
    else
        ++fighter.actionCounter();
}

void updateGetUp(LCharacter& fighter) {
    fighter.guardAfterHitCount = HIT_GUARD_AFTER_HIT;
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter)) {
        if (!motionEnded(fighter))
            return;
        hitRecovery(fighter);
        fighter.cpuState.hitTimer = HIT_WAKE_UP_TIME;
        fighter.enterStand();
        return;
    }
    hitRecovery(fighter);
    fighter.cpuState.hitTimer = HIT_WAKE_UP_TIME;
    fighter.enterFall();
}

void updateAction302(LCharacter& fighter) {
    hitUpkeep(fighter);
    if (fighter.actionCounter() <= HIT_TUMBLE_COUNT_LIMIT)
        ++fighter.actionCounter();
    freeFall(fighter);
    moveByVelocity3(fighter);
    if (fighter.velocity.y > 0.0f)
        return;
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        return;
    hitRecovery(fighter);
    fighter.enterLanding();
}

// The character unit or the move that set the scripted hit pose ends it.
void updateAction303(LCharacter& fighter) {
    hitUpkeep(fighter);
}
