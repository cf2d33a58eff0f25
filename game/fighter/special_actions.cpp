// The handlers of the grab, hold, partner, gauge-attack and scripted actions, as entry points
// that the special-action work fills; until then an action of theirs runs no per-step work.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"

void updateGaugeAttack(LCharacter&) {}
void updateGrab(LCharacter&) {}
void updateHeld(LCharacter&) {}
void updatePartnerArrive(LCharacter&) {}
void updatePartnerLeave(LCharacter&) {}
void updatePartnerExit(LCharacter&) {}
void updateIntroPose(LCharacter&) {}
void updatePreviewMotion(LCharacter&) {}

// The round's end and the hold release, entry points that the special-action work fills; until
// then neither changes the fighter.
void LCharacter::enterRoundEndState() {}

void LCharacter::dropHeldOpponent() {}
