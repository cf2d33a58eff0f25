// The handlers of the grab, hold, partner, gauge-attack and scripted actions, as entry points
// that the special-action work fills; until then an action of theirs runs no per-step work.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/common_action_table.h"

void updateGaugeAttack(LCharacter&) {}
void updatePartnerArrive(LCharacter&) {}
void updatePartnerLeave(LCharacter&) {}
void updatePartnerExit(LCharacter&) {}
void updateIntroPose(LCharacter&) {}
void updatePreviewMotion(LCharacter&) {}

// The round's end, an entry point that the special-action work fills; until then it does not
// change the fighter.
void LCharacter::enterRoundEndState() {}

// The end state, an entry point that begins action 304 with its table motion until the
// special-action work fills it.
void LCharacter::enterEndState() {
    beginCommonAction(*this, 304);
}

void LCharacter::enterGaugeAttack() {
    beginCommonAction(*this, 252);
}
