// The per-step handlers of the ground movement and the standing normal attacks: standing,
// walking, the forward dash in its four styles, the back dash (a hop or a ground slide) and
// the two normals that move their fighter.
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/battle_trig.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/direction_angle.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

// The fixed walk speed is used as it stands, without the speed buff. The fixed dash speed below
// still passes through buffedSpeed.
constexpr float FIXED_WALK_SPEED = 0.06f;
constexpr float FIXED_DASH_SPEED = 0.11f;
constexpr float FIXED_SLIDE_SPEED = 0.08f;
// The speed changes by a tenth of its target per step, so a dash from rest needs ten steps to
// reach full speed.
constexpr float DASH_ACCELERATION_SHARE = 10.0f;
constexpr float DASH_EFFECT_HEIGHT = -0.1f;
constexpr std::int32_t EFFECT_DASH_DUST = 31;
constexpr std::int32_t EFFECT_DASH_TRAIL = 24;
constexpr std::int32_t EFFECT_DASH_TRAIL_9 = 26;
constexpr std::int32_t EFFECT_SLIDE_DUST = 32;
constexpr std::int32_t SE_DASH_STEP = 82;
constexpr std::int32_t SE_SLIDE_KIND_1 = 128;
constexpr std::int16_t KIND_1_DASH_FRAMES = 18;
constexpr float HOP_GRAVITY = 0.0072f;
// A fast buff halves the brake and a slow buff raises it by half. These factors shape how long the
// slide lasts, while its starting speed ignores the buff.
constexpr float SLIDE_FAST_BRAKE = 0.5f;
constexpr float SLIDE_SLOW_BRAKE = 1.5f;
constexpr std::uint16_t SLIDE_FAST = 0x10;
constexpr std::uint16_t SLIDE_SLOW = 0x20;

// The forward dash's speed of this step toward its direction byte.
struct DashSpeeds {
    // Signed by the dash's direction, so a dash to the left has a negative target.
    float target;
    // Carries the sign of target; adding it speeds the dash up and subtracting it brakes.
    float step;
};

// Worked out afresh on each step, so a buff that starts or ends in mid-dash changes the target at
// once. At the fixed speed to the right with the fast buff, the target is 0.11 * 1.5 = 0.165 and
// the step 0.0165.
DashSpeeds dashSpeeds(const LCharacter& fighter) {
    const float direction = actionDirection(fighter);
    const float base = usesFixedMovementSpeeds(fighter)
                           ? FIXED_DASH_SPEED * direction
                           : movementRecord(fighter).dashSpeed * direction;
    const float target = buffedSpeed(fighter, base);
    return {target, target / DASH_ACCELERATION_SHARE};
}

// Comparing magnitudes lets one test serve both directions. The clamp also pulls the speed down at
// once if the target has shrunk since the last step.
void accelerateDash(LCharacter& fighter, const DashSpeeds& speeds) {
    fighter.velocity.x += speeds.step;
    if (std::fabs(fighter.velocity.x) > std::fabs(speeds.target))
        fighter.velocity.x = speeds.target;
}

// The speed snaps to zero once it is within one step of it, which keeps the brake from pushing the
// fighter backwards. With a step of 0.011, a speed of 0.03 goes to 0.019 and then 0.008, which
// becomes 0. A fighter already at rest lands on exactly minus one step and is set back to 0, so
// braking can go on for as long as the motion lasts.
void brakeDash(LCharacter& fighter, const DashSpeeds& speeds) {
    fighter.velocity.x -= speeds.step;
    if (std::fabs(fighter.velocity.x) <= std::fabs(speeds.step))
        fighter.velocity.x = 0.0f;
}

// Forward follows the current facing, not the direction stored when the dash began. Locked input
// reads as nothing held, so it ends the optional part of a run.
bool forwardHeld(const LCharacter& fighter) {
    const std::uint32_t held = movementHeldWord(fighter);
    return facesLeft(fighter) ? (held & CommandInput::DIRECTION_LEFT) != 0
                              : (held & CommandInput::DIRECTION_RIGHT) != 0;
}

// Motion and step change together because the dash handlers pick their branch by actionStep and
// leave it when the motion ends. The action itself goes on, so actionCounter keeps its count.
void setDashStep(LCharacter& fighter, std::uint16_t motion, std::uint8_t step) {
    fighter.motionId = motion;
    fighter.actionStep = step;
}

// The brake steps that end a dash: the next motion at this one's end, or the stand.
void brakeThenNext(LCharacter& fighter, const DashSpeeds& speeds, std::uint16_t nextMotion,
                   std::uint8_t nextStep) {
    brakeDash(fighter, speeds);
    if (motionEnded(fighter))
        setDashStep(fighter, nextMotion, nextStep);
}

// Answers true when the dash ended in the stand.
bool brakeThenStand(LCharacter& fighter, const DashSpeeds& speeds) {
    brakeDash(fighter, speeds);
    if (!motionEnded(fighter))
        return false;
    // beginStand turns the velocity left from a forward dash into slideVelocity. Clearing it first
    // makes this dash end without a slide.
    fighter.velocity = Vec3{};
    fighter.enterStand();
    return true;
}

// One step of the run (kinds 2 and 3), counting in actionCounter: accelerate while the count
// is below limit, and from freeRun on only while forward is held.
void runDashStep(LCharacter& fighter, const DashSpeeds& speeds, std::int32_t limit,
                 std::int32_t freeRun) {
    // Kind 2 passes 19 and 7: counts 0 to 6 accelerate regardless of input, 7 to 18 need forward
    // held, and 19 goes to the brake. Kind 3 passes 11 and 0, so forward is needed from the first
    // run step. The step that leaves the run neither accelerates nor brakes.
    const std::int32_t count = fighter.actionCounter();
    if (count < limit && (count < freeRun || forwardHeld(fighter)))
        accelerateDash(fighter, speeds);
    else
        setDashStep(fighter, 530, 20);
    ++fighter.actionCounter();
}

// The first step of the running dashes: accelerate through the start motion, then run.
void startRun(LCharacter& fighter, const DashSpeeds& speeds) {
    accelerateDash(fighter, speeds);
    if (motionEnded(fighter))
        setDashStep(fighter, 520, 10);
}

// Answers true when the dash ended in the stand.
bool dashKind1(LCharacter& fighter, const DashSpeeds& speeds) {
    // This style has no run of its own: it accelerates until its first motion ends, then brakes.
    if (fighter.actionStep == 0) {
        accelerateDash(fighter, speeds);
        if (motionEnded(fighter))
            setDashStep(fighter, 530, 10);
        return false;
    }
    brakeDash(fighter, speeds);
    // The end is set by the frame count, not by the motion. Velocity is not cleared here, so any
    // speed the brake has left is there for beginStand to turn into a slide.
    if (fighter.actionFrame < KIND_1_DASH_FRAMES)
        return false;
    fighter.enterStand();
    return true;
}

// The steps go 0, 10, 20, 30 for start, run, brake and final brake, and the last one falls under
// default. Returning true means a new action has begun and the caller must not move the fighter
// any more.
bool dashKind2Or3(LCharacter& fighter, const DashSpeeds& speeds, std::int32_t limit,
                  std::int32_t freeRun) {
    switch (fighter.actionStep) {
    case 0:
        startRun(fighter, speeds);
        return false;
    case 10:
        runDashStep(fighter, speeds, limit, freeRun);
        return false;
    case 20:
        brakeThenNext(fighter, speeds, 540, 30);
        return false;
    default:
        return brakeThenStand(fighter, speeds);
    }
}

// One counter runs through both halves of the run. Counts 0 to 6 accelerate freely, and count 7
// only switches to motion 521, leaving the counter at 8. The second half can then accelerate on
// counts 8 to 14 while forward is held, and count 15 at the latest starts the brake.
bool dashKind4(LCharacter& fighter, const DashSpeeds& speeds) {
    switch (fighter.actionStep) {
    case 0:
        startRun(fighter, speeds);
        return false;
    case 10:
        if (fighter.actionCounter() < 7)
            accelerateDash(fighter, speeds);
        else
            setDashStep(fighter, 521, 20);
        ++fighter.actionCounter();
        return false;
    case 20:
        if (fighter.actionCounter() < 15 && forwardHeld(fighter))
            accelerateDash(fighter, speeds);
        else
            setDashStep(fighter, 530, 30);
        ++fighter.actionCounter();
        return false;
    case 30:
        brakeThenNext(fighter, speeds, 540, 40);
        return false;
    default:
        return brakeThenStand(fighter, speeds);
    }
}

// Velocity is rebuilt from the held direction on each step, so releasing the input stops the
// fighter at once even while the walk action lasts.
void updateWalk(LCharacter& fighter, float recordSpeed) {
    const std::uint32_t held = movementHeldWord(fighter);
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        // enterFall sets no velocity of its own. Clearing the walk speed here makes a fighter who
        // leaves the ground drop straight down.
        fighter.velocity = Vec3{};
        fighter.enterFall();
        return;
    }
    const float speed =
        usesFixedMovementSpeeds(fighter) ? FIXED_WALK_SPEED : buffedSpeed(fighter, recordSpeed);
    const float angle = directionToAngle(held);
    fighter.velocity.y = 0.0f;
    fighter.velocity.z = 0.0f;
    if (angle == NO_DIRECTION_ANGLE) {
        fighter.velocity.x = 0.0f;
    } else {
        // Folding turns a negated angle into a non-negative one: 1.0 becomes -1.0 and then about
        // 5.28. The cosine is the same as for the original angle, so its sign alone decides
        // between left and right.
        float folded = -angle;
        if (folded < 0.0f)
            folded += BATTLE_TWO_PI;
        fighter.velocity.x = speed * battleCos(folded);
    }
    moveByVelocity(fighter);
    fighter.applyFacing();
}

// The hop: airborne, with the short hop's own light gravity.
void backDashHop(LCharacter& fighter) {
    // Moving before gravity is applied gives the first step the full launch speed.
    moveByVelocity(fighter);
    if (fighter.actionId == 10) {
        fighter.velocity.y -= HOP_GRAVITY;
    } else if (fighter.characterId() == 11) {
        fighter.velocity.y -= fighter.gravity * 0.5f;
    } else {
        fighter.velocity.y -= fighter.gravity;
        // TERMINAL_FALL_SPEED is a downward, negative speed, so the smaller value is the faster
        // fall. The cap belongs to this branch alone.
        if (fighter.velocity.y < TERMINAL_FALL_SPEED)
            fighter.velocity.y = TERMINAL_FALL_SPEED;
    }
    if (fighter.actionStep == 0) {
        LCharacter::applyStageCollision(&fighter);
        // The ground flag can still be set from the take-off, since entering the hop does not
        // clear it. Requiring a speed that no longer rises keeps the hop from landing on its first
        // steps.
        if (isGrounded(fighter) && fighter.velocity.y <= 0.0f) {
            fighter.actionStep = 1;
            fighter.motionId = 640;
            fighter.velocity.x = 0.0f;
        }
        return;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}

// The slide brakes by the record's speed, less when fast and more when slow, so that a fast
// fighter slides farther.
float slideBrake(const LCharacter& fighter) {
    float brake = movementRecord(fighter).backDashSpeedX;
    // When both flags are set the fast one wins, as in buffedSpeed. A record speed of 0.08 gives a
    // brake of 0.04 when fast and 0.12 when slow.
    if (fighter.speedBuffFlags & SLIDE_FAST)
        brake *= SLIDE_FAST_BRAKE;
    else if (fighter.speedBuffFlags & SLIDE_SLOW)
        brake *= SLIDE_SLOW_BRAKE;
    return brake;
}

// The slide's speed is a magnitude kept as float bits in the action argument. Stopping at zero
// keeps the slide from turning round.
void slowSlide(LCharacter& fighter, float amount) {
    float speed = actionArgFloat(fighter) - amount;
    if (speed < 0.0f)
        speed = 0.0f;
    setActionArgFloat(fighter, speed);
}

void backDashSlide(LCharacter& fighter) {
    // The first frame starts the sound and dust and loads the slide speed, replacing the zero that
    // enterBackDash stored. It has to come before the braking below, which reads that speed.
    if (fighter.actionFrame == 0) {
        playSe(movementRecord(fighter).dashKind == 1 ? SE_SLIDE_KIND_1 : SE_DASH_STEP, false);
        spawnFighterEffect(
            fighter, EFFECT_SLIDE_DUST,
            Vec3{fighter.position.x, fighter.position.y + DASH_EFFECT_HEIGHT, fighter.position.z},
            facesLeft(fighter), false);
        setActionArgFloat(fighter, usesFixedMovementSpeeds(fighter)
                                       ? FIXED_SLIDE_SPEED
                                       : movementRecord(fighter).backDashSpeedX);
    }
    // The short hop in its sliding form moves by the velocity enterAction10 set and ignores the
    // stored slide speed and the brake.
    if (fighter.actionId == 10) {
        moveByVelocity(fighter);
        if (motionEnded(fighter))
            fighter.motionId = 630;
        // The counter starts at 16 and is tested before it is lowered, so the sixteenth step sees
        // 1 and ends the action, after 16 * 0.025 = 0.4 of drift.
        if (fighter.actionCounter()-- == 1) {
            fighter.velocity = Vec3{};
            fighter.enterStandUp();
        }
        return;
    }
    const float brake = slideBrake(fighter);
    // The brake is gentle during the first motion and twice as strong in the second. With a brake
    // of 0.08 the speed falls by 0.004 a step, then by 0.008.
    if (fighter.actionStep == 0) {
        slowSlide(fighter, brake / 20.0f);
        if (motionEnded(fighter)) {
            fighter.motionId = 630;
            fighter.actionStep = 1;
        }
    } else {
        slowSlide(fighter, brake / 10.0f);
        if (motionEnded(fighter)) {
            fighter.velocity = Vec3{};
            fighter.enterStandUp();
            // Stand-up has begun with zero velocity; going on would write the slide's velocity
            // over it.
            return;
        }
    }
    // actionSpeed holds the negated direction, so the position moves against it.
    const float speed = static_cast<float>(actionDirection(fighter)) * actionArgFloat(fighter);
    fighter.velocity = Vec3{speed, 0.0f, 0.0f};
    // After enterBackDash(1) the stored direction is -1. A speed of 0.08 braked to 0.076 gives
    // -0.076 here, and subtracting it moves x by +0.076, the way the caller asked for.
    fighter.position.x -= speed;
}

// Shifts the position directly and leaves velocity alone, so the step ends with the frames that
// ask for it.
void stepToward(LCharacter& fighter, float distance) {
    fighter.position.x += facesLeft(fighter) ? -distance : distance;
}

// Both ends count: 7 to 11 covers five frames.
bool frameIn(const LCharacter& fighter, std::int16_t first, std::int16_t last) {
    return fighter.actionFrame >= first && fighter.actionFrame <= last;
}

} // namespace

void updateStand(LCharacter& fighter) {
    fighter.applyFacing();
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        return;
    // The ground gets a second collision pass to be found; the fall begins only when both passes
    // leave the fighter ungrounded.
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        return;
    fighter.velocity = Vec3{};
    fighter.enterFall();
}

void updateWalkForward(LCharacter& fighter) {
    updateWalk(fighter, movementRecord(fighter).walkSpeed);
}

void updateWalkBack(LCharacter& fighter) {
    updateWalk(fighter, movementRecord(fighter).walkBackSpeed);
}

// The effects come first, at the position the dash starts from. The dust stays there while the
// trail follows the fighter.
void updateForwardDash(LCharacter& fighter) {
    if (fighter.actionFrame == 0) {
        const Vec3 at{fighter.position.x, fighter.position.y + DASH_EFFECT_HEIGHT,
                      fighter.position.z};
        spawnFighterEffect(fighter, EFFECT_DASH_DUST, at, facesLeft(fighter), false);
        spawnFighterEffect(fighter,
                           fighter.characterId() == 9 ? EFFECT_DASH_TRAIL_9 : EFFECT_DASH_TRAIL, at,
                           facesLeft(fighter), true);
    }
    const DashSpeeds speeds = dashSpeeds(fighter);
    bool stood = false;
    // Each style updates velocity.x only and leaves the move to the end of this method.
    // enterForwardDash refuses kinds outside 1 to 4, so the default has no dash to drive.
    switch (movementRecord(fighter).dashKind) {
    case 1:
        stood = dashKind1(fighter, speeds);
        break;
    case 2:
        stood = dashKind2Or3(fighter, speeds, 19, 7);
        break;
    case 3:
        stood = dashKind2Or3(fighter, speeds, 11, 0);
        break;
    case 4:
        stood = dashKind4(fighter, speeds);
        break;
    default:
        break;
    }
    // The stand has already taken over; moving now would add a dash step to the new action.
    if (stood)
        return;
    fighter.velocity.y = 0.0f;
    fighter.velocity.z = 0.0f;
    moveByVelocity3(fighter);
}

// Serves the normal back dash and the short hop, action 10, and both helpers tell the two apart by
// actionId. The kind must match the one used on entry, because that decided whether velocity or
// the stored direction was prepared.
void updateBackDash(LCharacter& fighter) {
    switch (movementRecord(fighter).backDashKind) {
    case 0:
        backDashHop(fighter);
        break;
    case 1:
        backDashSlide(fighter);
        break;
    default:
        break;
    }
}

// At one step per frame, character 3 advances 5 * 0.05 = 0.25 over frames 7 to 11.
void updateNormal32(LCharacter& fighter) {
    if (fighter.characterId() == 3 && frameIn(fighter, 7, 11))
        stepToward(fighter, 0.05f);
    if (motionEnded(fighter))
        fighter.enterStand();
}

void updateNormal33(LCharacter& fighter) {
    switch (fighter.characterId()) {
    case 7:
        if (frameIn(fighter, 3, 24))
            stepToward(fighter, 0.03f);
        break;
    // Two separate lunges: at one step per frame, four frames of 0.1 and later eleven of 0.05 give
    // 0.95 in all.
    case 12:
        if (frameIn(fighter, 11, 14))
            stepToward(fighter, 0.1f);
        else if (frameIn(fighter, 29, 39))
            stepToward(fighter, 0.05f);
        break;
    case 14:
        if (frameIn(fighter, 7, 10))
            stepToward(fighter, 0.08f);
        break;
    default:
        break;
    }
    if (motionEnded(fighter))
        fighter.enterStand();
}
