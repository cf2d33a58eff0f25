// The common dispatcher with its built-in cases, the action predicates and the gravity step.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/common_action_table.h"
#include "game/fighter/fighter_gravity.h"
#include "game/fighter/movement_support.h"

namespace {

constexpr std::int16_t PARRY_STANCE_MINIMUM = 15;
constexpr std::int16_t PARRY_SECOND_MINIMUM = 10;
constexpr float HIGH_JUMP_GRAVITY_FACTOR = 1.2f;
constexpr std::uint8_t HIGH_JUMP = 2;

} // namespace

// Goes from action id to case to handler: action 5 maps to FACE_THEN_CROUCH, which runs
// faceThenCrouchAtEnd. NONE returns before the handler lookup, so a replacement installed for NONE
// is not run from here.
void LCharacter::updateCommonAction(LCharacter* fighter) {
    if (!fighter)
        return;
    const CommonActionCase handlerCase = commonActionCase(fighter->actionId);
    if (handlerCase == CommonActionCase::NONE)
        return;
    commonActionHandler(handlerCase)(*fighter);
}

// Facing is applied on each step, the last one included, before the end of the motion is tested.
void faceThenCrouchAtEnd(LCharacter& fighter) {
    fighter.applyFacing();
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

void faceThenStandAtEnd(LCharacter& fighter) {
    fighter.applyFacing();
    if (motionEnded(fighter))
        fighter.enterStand();
}

// Unlike faceThenStandAtEnd, this does not apply facing while the motion plays.
void standAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterStand();
}

void crouchAtMotionEnd(LCharacter& fighter) {
    if (motionEnded(fighter))
        fighter.enterCrouching();
}

// Frame 15 is the first that moves on. Using >= rather than equality still ends the stance if that
// exact frame is skipped.
void parryStanceAfterMinimum(LCharacter& fighter) {
    if (fighter.actionFrame >= PARRY_STANCE_MINIMUM)
        fighter.enterParryStance2();
}

void parrySecondAfterMinimum(LCharacter& fighter) {
    if (fighter.actionFrame >= PARRY_SECOND_MINIMUM)
        fighter.enterParryEnd();
}

void partnerAttack1Update(LCharacter& fighter) {
    fighter.hooks.onPartnerAttack1Update(&fighter);
}

void partnerAttack2Update(LCharacter& fighter) {
    fighter.hooks.onPartnerAttack2Update(&fighter);
}

// Actions 309 and 310 share this hook, so it must read actionId if it needs to tell them apart.
void partnerAttack3Update(LCharacter& fighter) {
    fighter.hooks.onPartnerAttack3Update(&fighter);
}

void partnerAttack4Update(LCharacter& fighter) {
    fighter.hooks.onPartnerAttack4Update(&fighter);
}

// Out of play: the fighter keeps to the ground and asks every step to be finished, which puts
// the battle mode's knock-out question until it is settled.
void endStateUpdate(LCharacter& fighter) {
    LCharacter::applyStageCollision(&fighter);
    fighter.lifeState = LObject::LIFE_FINISHED;
}

// Fills the KEEP_MOTION slot. Nothing here ends the action, so leaving it is up to other code.
void keepMotionRunning(LCharacter&) {}

bool LCharacter::isAction294or295() const {
    return actionId == 294 || actionId == 295;
}

// Action 291 counts although 289, which runs the same handler, does not. Actions 297 and 298 count
// only when excludeGetUp is false.
bool LCharacter::isRecoveringAction(bool excludeGetUp) const {
    switch (actionId) {
    case 283:
    case 284:
    case 285:
    case 287:
    case 288:
    case 291:
    case 294:
    case 295:
        return true;
    case 297:
    case 298:
        return !excludeGetUp;
    default:
        return false;
    }
}

void applyGravity(const LCharacter* fighter, Vec3& velocity) {
    if (!fighter)
        return;
    // A local copy is scaled, so the fighter's own gravity does not grow from step to step.
    float gravity = fighter->gravity;
    if (fighter->jumpKind == HIGH_JUMP)
        gravity *= HIGH_JUMP_GRAVITY_FACTOR;
    applyGravityStep(gravity, velocity);
}

void applyGravityStep(float gravity, Vec3& velocity) {
    velocity.y -= gravity;
    // Once the limit is passed, y is held at it and z is cleared. With positive gravity the next
    // step passes it again, so x shrinks by the damping factor on each further step.
    if (velocity.y < TERMINAL_FALL_SPEED) {
        velocity.y = TERMINAL_FALL_SPEED;
        velocity.z = 0.0f;
        velocity.x *= TERMINAL_FALL_DAMPING;
    }
}
