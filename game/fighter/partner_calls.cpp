// The partner call and the default partner hooks, which the partner calls fill in: until then
// no call starts, an entry does nothing, and an arrival, a leave or an attack never ends.
#include "game/battle/character.h"

bool LCharacter::tryPartnerCall(LCharacter* /*fighter*/) {
    return false;
}

void LCharacter::defaultPartnerEnter(LCharacter* /*partner*/) {}

bool LCharacter::defaultPartnerArrive(LCharacter* /*partner*/) {
    return false;
}

void LCharacter::defaultPartnerFallbackStart(LCharacter* /*partner*/) {}

bool LCharacter::defaultPartnerLeave(LCharacter* /*partner*/) {
    return false;
}

bool LCharacter::defaultPartnerAttack(LCharacter* /*partner*/) {
    return false;
}
