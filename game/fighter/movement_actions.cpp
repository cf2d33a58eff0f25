// The handlers of the movement actions and normal attacks, as entry points that the movement
// work fills; until then an action of theirs runs no per-step work.
#include "game/fighter/common_action_handlers.h"

void updateStand(LCharacter&) {}
void updateWalkForward(LCharacter&) {}
void updateWalkBack(LCharacter&) {}
void updateForwardDash(LCharacter&) {}
void updateBackDash(LCharacter&) {}
void updateJumpStart(LCharacter&) {}
void updateJump(LCharacter&) {}
void updateLanding(LCharacter&) {}
void updateLandingWithRecovery(LCharacter&) {}
void updateAirAction15(LCharacter&) {}
void updateAirDashForward(LCharacter&) {}
void updateAirDashBack(LCharacter&) {}
void updateFallWithRecovery(LCharacter&) {}
void updateNormal32(LCharacter&) {}
void updateNormal33(LCharacter&) {}
void updateAirAttack(LCharacter&) {}
void updateAirAttack59(LCharacter&) {}
