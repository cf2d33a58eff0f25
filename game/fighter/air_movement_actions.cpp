// The per-step handlers of the jumps, the air dashes, falling, the landings and the air
// attacks.
#include <cmath>

#include "engine/media/game_sound.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

// Runs one logic step of a fighter's jump, air dash, fall, landing or air attack and picks the
// next action when that one ends. A jump sets its take-off velocity on the ground, then
// airborneStep applies gravity and moves until stage collision reports ground. All state lives in
// the fighter: actionStep holds the phase within an action, landingRecovery the steps left before
// standing, and motionId the motion shown. Ground flags are read only after applyStageCollision in
// the same call.
constexpr std::uint8_t AIR_JUMP_FROM_DASH = 1;
constexpr std::uint8_t AIR_HIGH_JUMP = 2;
constexpr std::int32_t VOICE_JUMP = 41;
constexpr float AIR_CARRY_FACTOR = 0.95f;
constexpr float AIR_HIGH_JUMP_GRAVITY = 1.2f;
constexpr float AIR_HIGH_JUMP_RISE = 1.2f;
constexpr float AIR_DASH_JUMP_RISE_LOSS = 0.015f;
constexpr float AIR_FIXED_JUMP_X = 0.06f;
constexpr float AIR_FIXED_JUMP_Y = 0.13f;
// The jump's top: the motion of its slow part while the speed is below nine steps of gravity.
constexpr float AIR_TOP_GRAVITY_STEPS = 9.0f;
// The wait holds while the delay is at most this, so counting from 0 seven calls wait and the
// eighth takes off.
constexpr std::int32_t AIR_HIGH_JUMP_WAIT = 6;
// Even 0 costs one call: a delay of 0 passes the test once, and the next call takes off.
constexpr std::int32_t AIR_DASH_JUMP_WAIT = 0;
constexpr std::int32_t EFFECT_AIR_DASH = 34;
constexpr float AIR_DASH_FORWARD_SHARE = 0.9f;
constexpr float AIR_DASH_BACK_SHARE = -0.7f;
constexpr float AIR_DASH_ACCELERATION_SHARE = 6.0f;
constexpr std::int32_t AIR_DASH_RUN_STEPS = 6;
constexpr std::int32_t AIR_DASH_GLIDE_STEPS = 12;
constexpr std::int16_t AIR_LANDING_RECOVERY = 4;
constexpr float AIR_JUMP_TRAIL[4] = {32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 0.5f};

// The speed a jump takes off with in x: the high jump and the dash jump go farther, except for
// character 11; character 3 a little less far.
float jumpDistanceFactor(const LCharacter& fighter) {
    switch (fighter.characterId()) {
    case 3:
        return 1.2f;
    case 11:
        return 1.0f;
    default:
        return 1.5f;
    }
}

// Falling is negative y, so a speed at or above the limit is left alone. Beyond it y is pinned and
// x shrinks again on each such step, as gravity pushes y past the limit anew.
void applyTerminalSpeed(Vec3& velocity) {
    if (velocity.y >= TERMINAL_FALL_SPEED)
        return;
    velocity.y = TERMINAL_FALL_SPEED;
    velocity.z = 0.0f;
    velocity.x *= TERMINAL_FALL_DAMPING;
}

// The rise and fall of actions 12 and 15; the second jump moves before its speed is held at the
// terminal speed.
void airborneStep(LCharacter& fighter, bool moveBeforeTerminal) {
    // Added to slideVelocity and not to velocity, so the damping at terminal speed doesn't touch
    // the carried speed.
    fighter.slideVelocity.x += fighter.carryVelocity.x * AIR_CARRY_FACTOR;
    if (fighter.jumpKind == AIR_JUMP_FROM_DASH || fighter.jumpKind == AIR_HIGH_JUMP)
        showTrail1(fighter, AIR_JUMP_TRAIL);
    fighter.velocity.y -= fighter.jumpKind == AIR_HIGH_JUMP
                              ? fighter.gravity * AIR_HIGH_JUMP_GRAVITY
                              : fighter.gravity;
    // The order matters at the limit: moving first lets this step cover the full speed, while
    // clamping first shortens the distance as well.
    if (moveBeforeTerminal) {
        moveByVelocity(fighter);
        applyTerminalSpeed(fighter.velocity);
    } else {
        applyTerminalSpeed(fighter.velocity);
        moveByVelocity(fighter);
    }
    // The size of the speed is compared, so the top covers the end of the rise and the start of
    // the fall: with a gravity of 0.01, motion 730 shows while y is between -0.09 and 0.09.
    if (AIR_TOP_GRAVITY_STEPS * fighter.gravity > std::fabs(fighter.velocity.y)) {
        fighter.motionId = 730;
    } else if (fighter.velocity.y <= 0.0f) {
        fighter.motionId = 740;
    } else {
        clearGrounded(fighter);
        return;
    }
    // No ground test while still rising, so a fighter can't be landed on the way up.
    if (fighter.velocity.y > 0.0f)
        return;
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLanding();
    else
        clearGrounded(fighter);
}

// Speeds up in step 0 for six calls, then glides in step 10 for twelve, and only then tests the
// ground to choose between landing and falling. No gravity is applied here.
void airDash(LCharacter& fighter, float share, bool forward) {
    if (fighter.actionFrame == 0) {
        const float height = movementRecord(fighter).height;
        const bool left = facesLeft(fighter);
        spawnFighterEffect(
            fighter, EFFECT_AIR_DASH,
            Vec3{fighter.position.x, fighter.position.y + height * 0.5f, fighter.position.z},
            forward ? left : !left, false);
    }
    float target = movementRecord(fighter).dashSpeed * share;
    // The back dash's share is negative, so for a fighter facing left the sign turns twice and the
    // dash goes toward positive x.
    if (facesLeft(fighter))
        target = -target;
    target = buffedSpeed(fighter, target);
    if (fighter.actionStep == 0) {
        // A sixth of the target per call: from rest, a target of 0.12 gives 0.02, 0.04 and so on,
        // reaching 0.12 on the sixth. The cap compares sizes, so it works in both directions.
        fighter.velocity.x += target / AIR_DASH_ACCELERATION_SHARE;
        if (std::fabs(fighter.velocity.x) > std::fabs(target))
            fighter.velocity.x = target;
        moveByVelocity3(fighter);
        if (++fighter.actionCounter() == AIR_DASH_RUN_STEPS) {
            fighter.actionStep = 10;
            // The glide counts with the same counter, so it has to start from 0 again.
            fighter.actionCounter() = 0;
            if (forward)
                fighter.motionId = 961;
        }
        return;
    }
    moveByVelocity3(fighter);
    if (++fighter.actionCounter() != AIR_DASH_GLIDE_STEPS)
        return;
    LCharacter::applyStageCollision(&fighter);
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(AIR_LANDING_RECOVERY);
    else
        fighter.enterAction15Falling();
}

// The recovery count of actions 14 and 18; once it runs out the fighter turns to its opponent.
void countRecovery(LCharacter& fighter) {
    --fighter.landingRecovery;
    if (fighter.landingRecovery < 1)
        faceOpponentByPosition(fighter);
}

// Waits for the landing motion, then stands in motion 110 until the recovery runs out.
void recoverThenStand(LCharacter& fighter, std::uint8_t waitStep) {
    // If the recovery runs out first, the landing motion is cut short; if the motion ends first,
    // the fighter waits in the stand motion. The caller passes the first step number its own
    // phases leave free.
    if (fighter.actionStep < waitStep) {
        if (fighter.landingRecovery <= 0) {
            fighter.enterStand();
        } else if (motionEnded(fighter)) {
            fighter.actionStep = waitStep;
            fighter.motionId = 110;
        }
        return;
    }
    if (fighter.landingRecovery <= 0)
        fighter.enterStand();
}

} // namespace

void updateJumpStart(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        fighter.enterFall();
        return;
    }
    if (!motionEnded(fighter))
        return;
    const CharacterAssetRecord& record = movementRecord(fighter);
    // The low byte is read as signed, so 0xff becomes -1 and sends the jump toward negative x,
    // while 0 gives no x speed.
    const auto direction = static_cast<std::int8_t>(fighter.actionArg() & 0xff);
    if (usesFixedMovementSpeeds(fighter))
        fighter.velocity = Vec3{AIR_FIXED_JUMP_X * direction, AIR_FIXED_JUMP_Y, 0.0f};
    else
        fighter.velocity =
            Vec3{buffedSpeed(fighter, record.jumpSpeedX * direction), record.jumpSpeedY, 0.0f};
    if (fighter.jumpKind == AIR_HIGH_JUMP) {
        // The velocity was set afresh above in this same call, so the factor doesn't pile up over
        // the waiting calls.
        fighter.velocity.x *= jumpDistanceFactor(fighter);
        fighter.velocity.y = record.jumpSpeedY * AIR_HIGH_JUMP_RISE;
        if (fighter.actionDelay() <= AIR_HIGH_JUMP_WAIT) {
            ++fighter.actionDelay();
            return;
        }
        fighter.enterJumpTakeOff();
        playCharacterVoice(fighter.characterId(), VOICE_JUMP, RRef<RMemBlock>{}, fighter.handle);
        return;
    }
    if (fighter.jumpKind == AIR_JUMP_FROM_DASH) {
        fighter.velocity.x *= jumpDistanceFactor(fighter);
        fighter.velocity.y = record.jumpSpeedY - AIR_DASH_JUMP_RISE_LOSS;
        if (fighter.actionDelay() <= AIR_DASH_JUMP_WAIT) {
            ++fighter.actionDelay();
            return;
        }
        fighter.enterJumpTakeOff();
        playCharacterVoiceByRow(fighter.characterId(), VOICE_JUMP, fighter.handle);
        return;
    }
    fighter.enterJumpTakeOff();
}

void updateJump(LCharacter& fighter) {
    airborneStep(fighter, false);
}

void updateAirAction15(LCharacter& fighter) {
    airborneStep(fighter, true);
}

void updateAirDashForward(LCharacter& fighter) {
    airDash(fighter, AIR_DASH_FORWARD_SHARE, true);
}

void updateAirDashBack(LCharacter& fighter) {
    airDash(fighter, AIR_DASH_BACK_SHARE, false);
}

void updateLanding(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter))
        fighter.enterFall();
    else if (motionEnded(fighter))
        fighter.enterStand();
}

void updateLandingWithRecovery(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    if (!isGrounded(fighter)) {
        // Called before the fields are set, so that nothing it resets can overwrite them. Step 0
        // makes updateFallWithRecovery begin with its falling phase.
        fighter.beginAction(true, true);
        fighter.actionId = 18;
        clearGrounded(fighter);
        fighter.actionStep = 0;
        fighter.motionId = 740;
        return;
    }
    // Counted before it is tested, so a recovery of 4 reaches 0 on the fourth call and the fighter
    // stands in that call.
    countRecovery(fighter);
    recoverThenStand(fighter, 1);
}

void updateFallWithRecovery(LCharacter& fighter) {
    // Recovery runs only in the landing and standing motions, so time spent falling doesn't use it
    // up. The call that lands sets 750 after this test, so counting begins with the next one.
    if (fighter.motionId == 750 || fighter.motionId == 110)
        countRecovery(fighter);
    if (fighter.actionStep == 0) {
        applyGravity(&fighter, fighter.velocity);
        moveByVelocity(fighter);
        if (fighter.velocity.y > 0.0f)
            return;
        LCharacter::applyStageCollision(&fighter);
        if (isGrounded(fighter)) {
            fighter.motionId = 750;
            fighter.actionStep = 1;
        } else {
            clearGrounded(fighter);
        }
        return;
    }
    // Step 1 is already the landing motion here, so the wait is step 2.
    recoverThenStand(fighter, 2);
}

void updateAirAttack(LCharacter& fighter) {
    applyGravity(&fighter, fighter.velocity);
    moveByVelocity(fighter);
    LCharacter::applyStageCollision(&fighter);
    // Ground is tested before the motion's end, so touching down on the attack's last step leads
    // to the landing and not to another fall.
    if (isGrounded(fighter))
        fighter.enterLandingWithRecovery(AIR_LANDING_RECOVERY);
    else if (motionEnded(fighter))
        fighter.enterFallWithRecovery(AIR_LANDING_RECOVERY);
}

void updateAirAttack59(LCharacter& fighter) {
    // Set before the shared update, which may switch the fighter to another action.
    fighter.setHitFlashMode(1);
    updateAirAttack(fighter);
}
