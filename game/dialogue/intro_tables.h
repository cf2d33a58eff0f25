// The pre-fight dialogue's two tables: the pair scripts of ordinary matches, keyed by the
// unordered pair of character ids and, for the pairs whose script depends on who leads, the
// leader; and the story-stage rows, keyed by leader and arcade stage, with the stage's opening
// motions, the opponent its script requires and the script.
#pragma once

#include <cstdint>
#include <span>

#include "game/dialogue/intro_script.h"

struct IntroContext;

// A script whose steps leave the notation's pattern: one step function over the machine's
// helpers (intro_special_rows.cpp). True when the dialogue is over after the call.
using IntroSpecialSteps = bool (*)(IntroContext& context, const IntroScript& lines);

// One script of the family: its lines and, for a row written out in words, the step function
// that runs them instead of the standard pattern.
struct IntroPairScript {
    IntroScript lines;
    IntroSpecialSteps special = nullptr;
};

struct IntroPairRow {
    std::uint8_t low = 0;    // the smaller id
    std::uint8_t high = 0;   // the larger id
    std::uint8_t leader = 0; // 0: either leads
    IntroPairScript script;
};

struct IntroStoryRow {
    std::uint8_t leader = 0;
    std::uint8_t stage = 0;
    std::uint16_t personMotion = 0;
    std::uint16_t otherMotion = 0;
    std::uint8_t opponent = 0; // 0: no story script, the pair's ordinary script runs
    IntroPairScript script;
};

std::span<const IntroPairRow> introPairRows();
std::span<const IntroStoryRow> introStoryRows();

// The row of the ordered pair (leader, opponent), both 1..16; null for any other id.
const IntroPairRow* introPairRow(std::int32_t leader, std::int32_t opponent);
// The story row of the leader on the stage; null when the stage has no rule for the leader.
const IntroStoryRow* introStoryRow(std::int32_t leader, std::int32_t stage);

// The highest bank line any row of either table says from the bank of character id (0 when
// none): what the generated voice banks must reach.
std::uint16_t introHighestLine(std::int32_t bank);
// Whether some row says line of the bank.
bool introSaysLine(std::int32_t bank, std::int32_t line);
