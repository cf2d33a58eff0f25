// The shared pieces of the fighter's phases.
#include "game/fighter/fighter_phase_support.h"

#include <algorithm>

#include "game/battle/battle_app_access.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"

namespace {

constexpr std::int32_t PLAY_TYPE_TRAINING = 4;
constexpr std::uint8_t LIFE_KILLED = 4;

} // namespace

// The kill's outcome is read back through isDead. While the state stays 3 the gate below keeps
// coming here; once it is 4 the gate turns the fighter away.
void finishFighter(LCharacter& fighter) {
    killObject(&fighter);
    if (fighter.isDead())
        fighter.lifeState = LIFE_KILLED;
}

LCharacter* fighterInPhase(LObject* object) {
    LCharacter* fighter = LObject::asCharacter(object);
    if (!fighter)
        return nullptr;
    // Must stand before the test for states 0 and 1, which would otherwise reject a finished
    // fighter and leave it without its end.
    if (fighter->lifeState == LObject::LIFE_FINISHED) {
        finishFighter(*fighter);
        return nullptr;
    }
    if (fighter->lifeState != LObject::LIFE_NEW && fighter->lifeState != LObject::LIFE_RUNNING)
        return nullptr;
    // Only marks the fighter: a remove bit found by phase 8 sets state 3 there, and phase 9's gate
    // does the kill.
    if (fighter->fighterFlags & LCharacter::FIGHTER_REMOVE) {
        fighter->lifeState = LObject::LIFE_FINISHED;
        return nullptr;
    }
    return fighter;
}

bool inputSwitchedOff() {
    const std::int32_t lock = battleLockWord();
    return lock == 2 || lock == 3;
}

bool facesThisStep(const LCharacter& fighter) {
    return fighter.inputSlot < LCharacter::INPUT_SLOT_NONE && !inputSwitchedOff();
}

void markInputSideChecked(LCharacter& fighter) {
    if (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT)
        fighter.facingFlags |= LCharacter::FACING_CHECKED_LEFT;
    else
        fighter.facingFlags =
            static_cast<std::uint8_t>(fighter.facingFlags & ~LCharacter::FACING_CHECKED_LEFT);
}

void rematchAfterTurn(LCharacter& fighter) {
    // The new facing and the saved states must be in place before the hook matches again;
    // otherwise it would build on results made for the old side.
    fighter.commandInput.setFacing((fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0);
    std::copy(std::begin(fighter.savedMatchStates), std::end(fighter.savedMatchStates),
              std::begin(fighter.matchStates));
    fighter.hooks.onCommandCheck(&fighter);
    markInputSideChecked(fighter);
}

bool trainingPlay() {
    return battlePlayType() == PLAY_TYPE_TRAINING;
}

std::int32_t battleStepCount() {
    const RRef<ObjectManager> manager = battleObjectManager();
    // Without a manager the constant 0 holds the colour wave at its start and, being a multiple of
    // 4, shows no tint.
    return manager ? manager->frameCounter : 0;
}
