// The handlers of the guard and hit-reaction actions, as entry points that the reaction work
// fills; until then an action of theirs runs no per-step work.
#include "game/fighter/common_action_handlers.h"

void updateStandGuard(LCharacter&) {}
void updateStandGuardHold(LCharacter&) {}
void updateCrouchGuard(LCharacter&) {}
void updateCrouchGuardHold(LCharacter&) {}
void updateGuardStun(LCharacter&) {}
void updateAction273(LCharacter&) {}
void updateAction274(LCharacter&) {}
void updateAction275(LCharacter&) {}
void updateAction276(LCharacter&) {}
void updateAction278(LCharacter&) {}
void updateAction279(LCharacter&) {}
void updateAction282(LCharacter&) {}
void updateAction283(LCharacter&) {}
void updateAction284(LCharacter&) {}
void updateAction285(LCharacter&) {}
void updateAction287(LCharacter&) {}
void updateAction288(LCharacter&) {}
void updateAction289(LCharacter&) {}
void updateAction290(LCharacter&) {}
void updateAction292(LCharacter&) {}
void updateDown(LCharacter&) {}
void updateBounce(LCharacter&) {}
void updateGetUp(LCharacter&) {}
void updateAction302(LCharacter&) {}
void updateAction303(LCharacter&) {}
