// The default onApplyHit hook: the guard, throw and damage reactions to the hit result, which
// the received-hit handling fills in; until then a hit changes nothing on the fighter.
#include "game/battle/character.h"

void LCharacter::applyReceivedHit(LCharacter* /*fighter*/) {}
