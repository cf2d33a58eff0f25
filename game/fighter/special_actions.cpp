// The handlers of the grab, hold, partner, gauge-attack and scripted actions, as entry points
// that the special-action work fills; until then an action of theirs runs no per-step work.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/common_action_table.h"

void updateGaugeAttack(LCharacter&) {}
void updateGrab(LCharacter&) {}
void updateHeld(LCharacter&) {}
void updateIntroPose(LCharacter&) {}
void updatePreviewMotion(LCharacter&) {}

// The round's end and the hold release, entry points that the special-action work fills; until
// then neither changes the fighter.
void LCharacter::enterRoundEndState() {}

// The end state, an entry point that begins action 304 with its table motion until the
// special-action work fills it.
void LCharacter::enterEndState() {
    beginCommonAction(*this, 304);
}

void LCharacter::dropHeldOpponent() {}

// The grab and the common gauge attack that the default hooks start, entry points that begin
// their action with its table motion until the special-action work fills them; the grab keeps
// its back-throw flag already.
void LCharacter::enterGrab(bool backThrow) {
    constexpr std::uint8_t backThrowFlag = 0x04;
    beginCommonAction(*this, 254);
    throwHoldFlags = static_cast<std::uint8_t>(backThrow ? (throwHoldFlags | backThrowFlag)
                                                         : (throwHoldFlags & ~backThrowFlag));
}

void LCharacter::enterGaugeAttack() {
    beginCommonAction(*this, 252);
}
