// The default command-check hook, which matches the common commands and the super input, and
// the move starts' handle on a pair of per-character states.
#include "game/battle/character.h"
#include "game/fighter/motion_command.h"

void LCharacter::matchCommonCommands(LCharacter* fighter) {
    if (!fighter)
        return;
    for (int index = 0; index < COMMON_MATCH_STATE_COUNT; ++index)
        matchMotionCommand(fighter->commandInput, fighter->commonMatchState(index),
                           MOTION_COMMON_TABLES[index]);
    matchMotionCommand(fighter->commandInput, fighter->characterMatchState(MATCH_SUPER),
                       ::MOTION_SUPER);
}

bool MoveCommandRef::isMatched() const {
    if (!fighter)
        return false;
    fighter->updateFacingFlags();
    const bool left = (fighter->facingFlags & LCharacter::FACING_CHECKED_LEFT) != 0;
    return fighter->characterMatchState(left ? stateIndexLeft : stateIndex).matched != 0;
}

void MoveCommandRef::reset() const {
    if (!fighter)
        return;
    fighter->characterMatchState(stateIndex) = MotionMatchState{};
    fighter->characterMatchState(stateIndexLeft) = MotionMatchState{};
}

void MoveCommandRef::consume() const {
    if (!fighter)
        return;
    reset();
    if (fighter->startedInHitState)
        fighter->reversalMark = 1;
}
