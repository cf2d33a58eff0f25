// The first step of every action change: what the old action leaves behind is cleared, the
// carried velocity and the pending offset applied, and the attack numbered.
#include "game/battle/character.h"
#include "game/battle/collision_world.h"

namespace {

constexpr float BEGIN_CARRY_FACTOR = 0.95f;
constexpr float BEGIN_SHADOW_VALUE = 4.0f;
constexpr std::uint16_t BEGIN_SCRIPTED_ACTIONS = 321;
constexpr std::uint8_t BEGIN_PER_ACTION_HIT_STATE_BITS = 0x0f;
constexpr std::uint8_t BEGIN_HIGH_HIT_STATE_BITS = 0xf0;
constexpr std::uint8_t BEGIN_CLEARED_COUNTER_BITS = 0x1f;
constexpr std::uint8_t BEGIN_COUNTER_ATTACK_OPEN = 0x40;

std::uint16_t nextAttackSerial() {
    return static_cast<std::uint16_t>(advanceGlobalAttackSerial());
}

// The serial of the action's attack: a new attack takes the next serial; a follow-up keeps
// the open chain's serial and records the action that opened it.
void numberAttack(LCharacter& fighter, bool newAttack) {
    if (newAttack) {
        fighter.counterFlags =
            static_cast<std::uint8_t>(fighter.counterFlags & ~BEGIN_COUNTER_ATTACK_OPEN);
        fighter.moveTimer = -1;
        fighter.attackSerial = nextAttackSerial();
        fighter.attackOriginAction = LCharacter::NO_ATTACK_ORIGIN;
        return;
    }
    if (fighter.attackSerial == 0)
        fighter.attackSerial = nextAttackSerial();
    if (fighter.attackOriginAction >= LCharacter::NO_ATTACK_ORIGIN)
        fighter.attackOriginAction = fighter.actionId;
}

} // namespace

void LCharacter::beginAction(bool restartMotion, bool newAttack) {
    slideVelocity.x += carryVelocity.x * BEGIN_CARRY_FACTOR;
    prevActionId = actionId;
    actionChanged = 1;
    if (actionId >= BEGIN_SCRIPTED_ACTIONS)
        hitFlags = static_cast<std::uint8_t>(hitFlags & ~HIT_FLAG_NO_BOXES);
    if (restartMotion)
        frameDataPlayer.reset();
    hitFlags = static_cast<std::uint8_t>(hitFlags & ~HIT_FLAG_SLOW_STOP);
    shadowValue = BEGIN_SHADOW_VALUE;
    frameEvents.endPassed = 0;
    frameEvents.endReached = 0;
    clearHitHistory(*this);

    hitStateFlags = static_cast<std::uint8_t>(hitStateFlags & ~BEGIN_PER_ACTION_HIT_STATE_BITS);
    counterFlags = static_cast<std::uint8_t>(counterFlags & ~BEGIN_CLEARED_COUNTER_BITS);
    eventFlags = static_cast<std::uint8_t>(eventFlags & ~EVENT_REFLECTED_SHOT);
    actionStep = 0;
    actionSubStep = 0;
    actionFrame = 0;
    actionFrameExtra = 0;
    actionFrameSpare = 0;
    downHitMark = 0;
    carryVelocity = Vec3{};

    position.x += pendingOffset.x;
    pendingOffset = Vec3{};
    if (frameBoxes.groups[BOX_GROUP_LOCATOR_B].count > 0)
        position.x += locatorPoint6().x;

    if (fighterFlags & FIGHTER_REGISTERED_PLAYER) {
        hitStateFlags |= BEGIN_HIGH_HIT_STATE_BITS;
        throwHoldFlags |= PUSHABLE;
    }
    throwHoldFlags |= MELEE_THREAT;
    holdWindow = 0;

    numberAttack(*this, newAttack);

    counterFlags = static_cast<std::uint8_t>(counterFlags & ~COUNTER_NUMBERS_ATTACKS);
    for (int i = 0; i < 4; ++i)
        unitBytes[i] = 0;
}
