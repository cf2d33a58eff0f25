// The arcade ladder: the built-in table of every character's thirteen story steps (scripts and
// fights) and the build that turns a row into the running game's ladder, drawing the open
// opponents, partners and stages.
#pragma once

#include <cstdint>
#include <string>

class RRandom32;

constexpr int ARCADE_LADDER_STEP_COUNT = 13;
constexpr int ARCADE_LADDER_ROW_COUNT = 21; // one per character id 0..20
// The credits script, shared by every character.
constexpr char16_t ARCADE_CREDITS_SCRIPT[] = u"/ac_credit.txt";

// One step of a built ladder; an opponent of 0 means no fight at this step.
struct ArcadeLadderStep {
    std::int32_t opponent = 0;
    std::int32_t partner = 0;
    std::int32_t value1 = 0; // copied from the table (the opponents' colours)
    std::int32_t value2 = 0;
    std::int32_t stage = 0;
    bool operator==(const ArcadeLadderStep&) const = default;
};

// One step of the table: an opponent, partner or stage of 0 is drawn when the ladder is built.
struct ArcadeLadderTableStep {
    std::u16string script; // story script path, empty for none
    std::uint8_t fight = 0;
    std::int32_t opponent = 0;
    std::int32_t partner = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t stage = 0;
};

// The table's row of character id 0..20 (another id gives row 0).
const ArcadeLadderTableStep* arcadeLadderRow(std::int32_t characterId);

// Builds the ladder of character id k from its row. Random opponents come from ids 1..15 and
// are never k, a fixed opponent of any step, or an opponent drawn before; partners from 1..15
// other than the step's opponent; random stages from 1..9 without 7 and the fixed stages. A
// draw with nothing eligible makes its step no fight (and says so on standard error) rather
// than drawing for ever. Answers the number of such steps.
int buildArcadeLadderSteps(std::int32_t k, RRandom32& random,
                           ArcadeLadderStep (&steps)[ARCADE_LADDER_STEP_COUNT]);
