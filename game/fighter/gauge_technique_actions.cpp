// The handlers of the gauge techniques (charge, parry, escape hop, burst), as entry points that
// the gauge-technique work fills; until then an action of theirs runs no per-step work.
#include "game/fighter/common_action_handlers.h"

void updateEscapeHop(LCharacter&) {}
void updateChargeAttack(LCharacter&) {}
void updateGaugeBurst(LCharacter&) {}
void updateCrouchParry(LCharacter&) {}
void updateParryEnd(LCharacter&) {}
void updateCharge(LCharacter&) {}
