// The guard checks of the guard phase, as entry points that the guard-check work fills: until
// then no stance switches and no guard is decided.
#include "game/battle/character.h"

void LCharacter::switchGuardStunStance(bool /*addFrame*/) {}

bool LCharacter::proximityGuardCheck(bool /*checkCanGuard*/, bool /*forced*/) {
    return false;
}

bool LCharacter::autoGuardCheck(bool /*keepStance*/) {
    return false;
}

bool LCharacter::canGuard() const {
    return false;
}
