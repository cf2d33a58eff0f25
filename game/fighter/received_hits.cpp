// The default onApplyHit hook: the guard, throw and damage reactions to the hit result, which
// the received-hit handling fills in; until then a hit changes nothing on the fighter.
#include "game/battle/character.h"

void LCharacter::applyReceivedHit(LCharacter* /*fighter*/) {}

void LCharacter::guardReaction(LCharacter* /*fighter*/) {}
void LCharacter::throwReaction(LCharacter* /*fighter*/) {}
void LCharacter::damageReaction(LCharacter* /*fighter*/) {}
void LCharacter::awardHitGauges(LCharacter* /*fighter*/) {}
void LCharacter::applyHitSortBias(LCharacter* /*fighter*/) {}
void LCharacter::setHitTint(LCharacter* /*fighter*/, std::int16_t /*frames*/,
                            std::int32_t /*type*/) {}
