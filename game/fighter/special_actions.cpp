// The handlers of the grab, hold, partner, gauge-attack and scripted actions, as entry points
// that the special-action work fills; until then an action of theirs runs no per-step work.
#include "game/battle/character.h"
#include "game/fighter/common_action_handlers.h"
#include "game/fighter/common_action_table.h"

void updateGrab(LCharacter&) {}
void updateHeld(LCharacter&) {}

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
