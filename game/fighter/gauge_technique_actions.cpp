// The handlers of the gauge techniques (charge, parry, escape hop, burst), as entry points that
// the gauge-technique work fills; until then an action of theirs runs no per-step work.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/common_action_table.h"

void updateEscapeHop(LCharacter&) {}
void updateChargeAttack(LCharacter&) {}
void updateGaugeBurst(LCharacter&) {}
void updateCrouchParry(LCharacter&) {}
void updateParryEnd(LCharacter&) {}
void updateCharge(LCharacter&) {}

// The gauge techniques that the default hooks start, entry points that begin their action with
// its table motion until the gauge-technique work fills them.
void LCharacter::enterGaugeBurst() {
    beginCommonAction(*this, 69);
}

void LCharacter::enterEscapeHop() {
    beginCommonAction(*this, 19);
}

void LCharacter::enterCharge() {
    beginCommonAction(*this, 271);
}

void LCharacter::enterParryStance() {
    beginCommonAction(*this, 265);
}
