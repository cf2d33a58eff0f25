/*
 * Turns forward and back into left and right codes from the fighter's input-facing flag, which
 * each helper reads afresh, so a code kept across a turn goes stale.
 */
#include "game/fighter/move_input.h"

#include "game/battle/character.h"
#include "game/fighter/command_input.h"

bool inputFacesLeft(const LCharacter& fighter) {
    return (fighter.facingFlags & LCharacter::FACING_INPUT_LEFT) != 0;
}

std::uint8_t forwardCode(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? INPUT_CODE_LEFT : INPUT_CODE_RIGHT;
}

std::uint8_t backCode(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? INPUT_CODE_RIGHT : INPUT_CODE_LEFT;
}

std::uint8_t downForwardCode(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? INPUT_CODE_DOWN_LEFT : INPUT_CODE_DOWN_RIGHT;
}

std::uint8_t downBackCode(const LCharacter& fighter) {
    return inputFacesLeft(fighter) ? INPUT_CODE_DOWN_RIGHT : INPUT_CODE_DOWN_LEFT;
}

// Compares the whole code, so holding down-forward counts as neither forward nor down.
bool codeHeld(const LCharacter& fighter, std::uint8_t code) {
    return !fighter.commandInput.isLocked() && fighter.commandInput.directionCode == code;
}
