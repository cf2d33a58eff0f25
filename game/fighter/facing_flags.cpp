// The fighter's facing bits as the command check sees them: setting every side at once, and
// carrying the charge states across a turn.
#include <utility>

#include "game/battle/character.h"

namespace {

// Per-character states that trade places when the fighter turns: back and forward charges.
// Ended by a pair above the last state, which addresses the super input twice and so changes
// nothing.
constexpr std::uint8_t FACING_SWAP_PAIRS[][2] = {{52, 56}, {53, 57}, {54, 58}, {55, 59}, {93, 93}};

} // namespace

void LCharacter::setFacingAll(bool left) {
    constexpr std::uint8_t sides = 0x01 | 0x02 | 0x04 | 0x08 | 0x10;
    facingFlags = static_cast<std::uint8_t>(facingFlags & ~(sides | 0x20 | 0x40));
    if (left)
        facingFlags |= sides;
}

void LCharacter::updateFacingFlags() {
    const bool wasAirborne = (facingFlags & FACING_AIRBORNE) != 0;
    facingFlags = static_cast<std::uint8_t>(facingFlags & ~FACING_AIRBORNE);
    const bool inputLeft = (facingFlags & FACING_INPUT_LEFT) != 0;
    const bool checkedLeft = (facingFlags & FACING_CHECKED_LEFT) != 0;
    if (inputLeft == checkedLeft)
        return;
    facingFlags = static_cast<std::uint8_t>(inputLeft ? (facingFlags | FACING_CHECKED_LEFT)
                                                      : (facingFlags & ~FACING_CHECKED_LEFT));
    if (wasAirborne)
        return;
    for (const auto& pair : FACING_SWAP_PAIRS) {
        if (pair[0] == pair[1])
            continue;
        std::swap(characterMatchState(pair[0]), characterMatchState(pair[1]));
    }
}
