// The fighter's facing: the opponent's side and the wanted facing with its hysteresis, the
// turn, the input side the command input reads, and the charge states carried across a turn.
#include <utility>

#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "game/fighter/command_input.h"

namespace {

// Per-character states that trade places when the fighter turns: back and forward charges.
// Ended by a pair above the last state, which addresses the super input twice and so changes
// nothing.
constexpr std::uint8_t FACING_SWAP_PAIRS[][2] = {{52, 56}, {53, 57}, {54, 58}, {55, 59}, {93, 93}};

constexpr std::uint8_t FACING_WANTED_LEFT = 0x02;
constexpr std::uint8_t FACING_OPPONENT_CROSSED = 0x40;
// How far the opponent must be past the fighter before the wanted facing turns.
constexpr float FACING_HYSTERESIS = 0.18f;

const LCharacter* liveOpponent(const LCharacter& fighter) {
    return LObject::asCharacter(objectFromHandle(fighter.opponentHandle));
}

void setFacingBit(LCharacter& fighter, std::uint8_t bit, bool on) {
    fighter.facingFlags =
        static_cast<std::uint8_t>(on ? (fighter.facingFlags | bit) : (fighter.facingFlags & ~bit));
}

bool inKnockBackOrEndState(const LCharacter& fighter) {
    return fighter.actionId >= 289 && fighter.actionId <= 304;
}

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

bool LCharacter::faceOpponent() {
    const LCharacter* opponent = liveOpponent(*this);
    if (!opponent)
        return false;
    const float x = position.x;
    const float other = opponent->position.x;
    const bool wasLeft = (facingFlags & LCharacter::FACING_OPPONENT_LEFT) != 0;
    if (!wasLeft && x > other)
        setFacingBit(*this, LCharacter::FACING_OPPONENT_LEFT, true);
    else if (wasLeft && other > x)
        setFacingBit(*this, LCharacter::FACING_OPPONENT_LEFT, false);
    const bool wantedLeft = (facingFlags & FACING_WANTED_LEFT) != 0;
    if (!wantedLeft && x - FACING_HYSTERESIS > other)
        setFacingBit(*this, FACING_WANTED_LEFT, true);
    else if (wantedLeft && other > x + FACING_HYSTERESIS)
        setFacingBit(*this, FACING_WANTED_LEFT, false);
    const bool crossed = wasLeft != ((facingFlags & LCharacter::FACING_OPPONENT_LEFT) != 0);
    setFacingBit(*this, FACING_OPPONENT_CROSSED, crossed);
    return crossed;
}

bool LCharacter::applyFacing() {
    if (!liveOpponent(*this))
        return false;
    const bool wasLeft = (facingFlags & FACING_LEFT) != 0;
    const bool wantedLeft = (facingFlags & FACING_WANTED_LEFT) != 0;
    setFacingBit(*this, FACING_LEFT, wantedLeft);
    return wasLeft != wantedLeft;
}

// In the air (and in the knock-backs and the end state) the input side follows the fighter's
// own facing, and a change of it leaves the stored input facings as they were.
bool LCharacter::updateFacing() {
    if (!liveOpponent(*this))
        return false;
    faceOpponent();
    const bool inputWasLeft = (facingFlags & FACING_INPUT_LEFT) != 0;
    applyStageCollision(this);
    const bool grounded = (contactFlags & CONTACT_GROUNDED) != 0;
    if (!grounded)
        setFacingBit(*this, FACING_AIRBORNE, true);
    if (inKnockBackOrEndState(*this))
        setFacingBit(*this, FACING_AIRBORNE, false);
    bool inputLeft = (facingFlags & LCharacter::FACING_OPPONENT_LEFT) != 0;
    if (inKnockBackOrEndState(*this) || !grounded)
        inputLeft = (facingFlags & FACING_LEFT) != 0;
    setFacingBit(*this, FACING_INPUT_LEFT, inputLeft);
    const bool changed = inputLeft != inputWasLeft;
    if (changed && (facingFlags & FACING_AIRBORNE)) {
        commandInput.flags ^= CommandInput::FLAG_FACING_INVERT;
        commandInput.setFacingEverywhere(inputLeft);
    }
    return changed;
}
