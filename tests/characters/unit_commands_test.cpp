// The command catalogue by number: each number's library table and mirror, the rows the maker
// builds from numbers against the landed units' hand-written rows, and the pattern builders of
// the unit tests played as battles against the catalogue (placeholder fighters of the generated
// content with a command check that matches every number), so that neither a builder nor the
// catalogue can drift from the library.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/characters/harvo/harvo_records.h"
#include "game/characters/oswen/oswen_records.h"
#include "game/characters/snerravel/snerravel_records.h"
#include "game/characters/unit_commands.h"
#include "game/characters/vaskor/vaskor_records.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/motion_command_library.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

namespace unit_commands_tests {

namespace {

using Tables = std::array<const MotionCommandStep*, 4>;

struct BlockCase {
    int first; // the block's first number
    Tables tables;
    int mirrorFirst; // the first number of the mirrored block
};

// The catalogue's blocks of four by the library's names.
const BlockCase BLOCK_CASES[] = {
    {0, {MOTION_D_N_D_1, MOTION_D_N_D_2, MOTION_D_N_D_3, MOTION_D_N_D_23}, 0},
    {4, {MOTION_D_N_D_FAST_1, MOTION_D_N_D_FAST_2, MOTION_D_N_D_FAST_3, MOTION_D_N_D_FAST_23}, 4},
    {8, {MOTION_D_DR_R_1, MOTION_D_DR_R_2, MOTION_D_DR_R_3, MOTION_D_DR_R_23}, 16},
    {12,
     {MOTION_D_DR_R_FAST_1, MOTION_D_DR_R_FAST_2, MOTION_D_DR_R_FAST_3, MOTION_D_DR_R_FAST_23},
     20},
    {16, {MOTION_D_DL_L_1, MOTION_D_DL_L_2, MOTION_D_DL_L_3, MOTION_D_DL_L_23}, 8},
    {20,
     {MOTION_D_DL_L_FAST_1, MOTION_D_DL_L_FAST_2, MOTION_D_DL_L_FAST_3, MOTION_D_DL_L_FAST_23},
     12},
    {24, {MOTION_R_DR_D_1, MOTION_R_DR_D_2, MOTION_R_DR_D_3, MOTION_R_DR_D_23}, 32},
    {28,
     {MOTION_R_DR_D_FAST_1, MOTION_R_DR_D_FAST_2, MOTION_R_DR_D_FAST_3, MOTION_R_DR_D_FAST_23},
     36},
    {32, {MOTION_L_DL_D_1, MOTION_L_DL_D_2, MOTION_L_DL_D_3, MOTION_L_DL_D_23}, 24},
    {36,
     {MOTION_L_DL_D_FAST_1, MOTION_L_DL_D_FAST_2, MOTION_L_DL_D_FAST_3, MOTION_L_DL_D_FAST_23},
     28},
    {40, {MOTION_R_D_DR_1, MOTION_R_D_DR_2, MOTION_R_D_DR_3, MOTION_R_D_DR_23}, 44},
    {44, {MOTION_L_D_DL_1, MOTION_L_D_DL_2, MOTION_L_D_DL_3, MOTION_L_D_DL_23}, 40},
    {52,
     {MOTION_LONGCHARGE_L_R_1, MOTION_LONGCHARGE_L_R_2, MOTION_LONGCHARGE_L_R_3,
      MOTION_LONGCHARGE_L_R_23},
     56},
    {56,
     {MOTION_LONGCHARGE_R_L_1, MOTION_LONGCHARGE_R_L_2, MOTION_LONGCHARGE_R_L_3,
      MOTION_LONGCHARGE_R_L_23},
     52},
    {60,
     {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
      MOTION_LONGCHARGE_D_U_23},
     60},
    {64, {MOTION_R_D_L_1, MOTION_R_D_L_2, MOTION_R_D_L_3, MOTION_R_D_L_23}, 68},
    {68, {MOTION_L_D_R_1, MOTION_L_D_R_2, MOTION_L_D_R_3, MOTION_L_D_R_23}, 64},
    {72,
     {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
      MOTION_LONGCHARGE_D_U_23},
     72},
    {76,
     {MOTION_LONGCHARGE_D_U_1, MOTION_LONGCHARGE_D_U_2, MOTION_LONGCHARGE_D_U_3,
      MOTION_LONGCHARGE_D_U_23},
     76},
};

// The 30-frame set differs only in 52 to 63.
const BlockCase SHORT_CHARGE_CASES[] = {
    {52, {MOTION_CHARGE_L_R_1, MOTION_CHARGE_L_R_2, MOTION_CHARGE_L_R_3, MOTION_CHARGE_L_R_23}, 56},
    {56, {MOTION_CHARGE_R_L_1, MOTION_CHARGE_R_L_2, MOTION_CHARGE_R_L_3, MOTION_CHARGE_R_L_23}, 52},
    {60, {MOTION_CHARGE_D_U_1, MOTION_CHARGE_D_U_2, MOTION_CHARGE_D_U_3, MOTION_CHARGE_D_U_23}, 60},
};

struct SingleCase {
    int number;
    const MotionCommandStep* table;
    int mirror;
};

const SingleCase DOUBLE_CASES[] = {
    {80, MOTION_R_D_L_R_D_L_3, 81},   {81, MOTION_L_D_R_L_D_R_3, 80},
    {82, MOTION_R_DR_D_L_R_3, 83},    {83, MOTION_L_DL_D_R_L_3, 82},
    {84, MOTION_D_DR_R_D_R_3, 85},    {85, MOTION_D_DL_L_D_L_3, 84},
    {86, MOTION_D_DL_L_D_DR_R_3, 87}, {87, MOTION_D_DR_R_D_DL_L_3, 86},
    {88, MOTION_D_DR_R_D_R_13, 90},   {89, MOTION_D_DR_R_D_R_23, 91},
    {90, MOTION_D_DL_L_D_L_13, 88},   {91, MOTION_D_DL_L_D_L_23, 89},
};

// Numbers without a pattern: the maker refuses them at compile time.
static_assert(!commandHasPattern(48) && !commandHasPattern(51) && !commandHasPattern(92) &&
              !commandHasPattern(-1) && commandHasPattern(47) && commandHasPattern(52));
static_assert(commandMirror(50) == -1);

TEST(CommandCatalogue, EveryNumberResolvesToItsSlotsTableAndMirror) {
    for (const BlockCase& c : BLOCK_CASES)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(c.first + k);
            EXPECT_EQ(commandCatalogue(c.first + k), c.tables[static_cast<std::size_t>(k)]);
            EXPECT_EQ(commandMirror(c.first + k), c.mirrorFirst + k);
            const bool shortDiffers = c.first >= 52 && c.first < 64;
            if (!shortDiffers) {
                EXPECT_EQ(commandCatalogue(c.first + k, UnitChargeSet::SHORT),
                          commandCatalogue(c.first + k));
            }
        }
    for (const BlockCase& c : SHORT_CHARGE_CASES)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(c.first + k);
            EXPECT_EQ(commandCatalogue(c.first + k, UnitChargeSet::SHORT),
                      c.tables[static_cast<std::size_t>(k)]);
        }
    for (const SingleCase& c : DOUBLE_CASES) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(commandCatalogue(c.number), c.table);
        EXPECT_EQ(commandCatalogue(c.number, UnitChargeSet::SHORT), c.table);
        EXPECT_EQ(commandMirror(c.number), c.mirror);
    }
    for (const int number : {-1, 48, 49, 50, 51, 92, 93}) {
        EXPECT_EQ(commandCatalogue(number), nullptr) << number;
        EXPECT_EQ(commandCatalogue(number, UnitChargeSet::SHORT), nullptr) << number;
    }
}

struct LandedRows {
    const char* unit;
    std::span<const UnitCommandRow> rows;
    UnitChargeSet charges;
};

TEST(CommandCatalogue, TheLandedUnitsRowsWatchTheCataloguesTables) {
    const LandedRows units[] = {
        {"Vaskor", VASKOR_COMMAND_ROWS, UnitChargeSet::LONG},
        {"Harvo", HARVO_COMMAND_ROWS, UnitChargeSet::LONG},
        {"Snerravel", SNERRAVEL_COMMAND_ROWS, UnitChargeSet::LONG},
        {"Oswen", OSWEN_COMMAND_ROWS, UnitChargeSet::SHORT},
    };
    for (const LandedRows& unit : units)
        for (const UnitCommandRow& row : unit.rows)
            EXPECT_EQ(commandCatalogue(row.state, unit.charges), row.table)
                << unit.unit << " state " << int(row.state);
}

// Vaskor's check in numbers, in his rows' order.
constexpr auto VASKOR_ROWS_BY_NUMBER =
    unitCommandRows<UnitChargeSet::LONG, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 40, 41, 42, 43,
                    44, 45, 46, 47, 64, 65, 66, 67, 68, 69, 70, 71, 52, 53, 54, 55, 56, 57, 58, 59,
                    60, 61, 62, 63, 84, 85>();
constexpr auto OSWEN_CHARGES_BY_NUMBER =
    unitCommandRows<UnitChargeSet::SHORT, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63>();

TEST(CommandCatalogue, RowsMadeFromNumbersAreTheHandWrittenOnes) {
    ASSERT_EQ(VASKOR_ROWS_BY_NUMBER.size(), std::size(VASKOR_COMMAND_ROWS));
    for (std::size_t i = 0; i < VASKOR_ROWS_BY_NUMBER.size(); ++i) {
        EXPECT_EQ(VASKOR_ROWS_BY_NUMBER[i].state, VASKOR_COMMAND_ROWS[i].state) << i;
        EXPECT_EQ(VASKOR_ROWS_BY_NUMBER[i].table, VASKOR_COMMAND_ROWS[i].table) << i;
    }
    // Oswen's 30-frame charges, rows 24 to 35 of hers.
    for (std::size_t i = 0; i < OSWEN_CHARGES_BY_NUMBER.size(); ++i) {
        EXPECT_EQ(OSWEN_CHARGES_BY_NUMBER[i].state, OSWEN_COMMAND_ROWS[24 + i].state) << i;
        EXPECT_EQ(OSWEN_CHARGES_BY_NUMBER[i].table, OSWEN_COMMAND_ROWS[24 + i].table) << i;
    }
}

// ---------------------------------------------------------------------------------------------
// The builders against the matcher. Character 1 matches every number in the 50-frame set and
// character 2 in the 30-frame set; both are placeholders whose unit is not built.

constexpr std::int32_t LONG_CHECK_CHARACTER = 1;
constexpr std::int32_t SHORT_CHECK_CHARACTER = 2;

template <UnitChargeSet Charges> constexpr auto everyNumberRows() {
    std::array<UnitCommandRow, 88> rows{};
    std::size_t n = 0;
    for (int number = 0; number < 92; ++number)
        if (commandHasPattern(number))
            rows[n++] = UnitCommandRow{static_cast<std::uint8_t>(number),
                                       commandCatalogue(number, Charges)};
    return rows;
}
constexpr auto LONG_ROWS = everyNumberRows<UnitChargeSet::LONG>();
constexpr auto SHORT_ROWS = everyNumberRows<UnitChargeSet::SHORT>();
static_assert(LONG_ROWS[87].state == 91 && SHORT_ROWS[87].state == 91);

void longCheck(LCharacter* fighter) {
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, LONG_ROWS);
}
void shortCheck(LCharacter* fighter) {
    LCharacter::matchCommonCommands(fighter);
    unitMatchCommandRows(*fighter, SHORT_ROWS);
}
void installLongCheck(LCharacter& fighter) {
    fighter.hooks.onCommandCheck = &longCheck;
}
void installShortCheck(LCharacter& fighter) {
    fighter.hooks.onCommandCheck = &shortCheck;
}

BattleRunOptions checkOptions() {
    BattleRunOptions options;
    CharacterInstallerTable table;
    table.rows[static_cast<std::size_t>(characterInstallerRow(LONG_CHECK_CHARACTER))] =
        &installLongCheck;
    table.rows[static_cast<std::size_t>(characterInstallerRow(SHORT_CHECK_CHARACTER))] =
        &installShortCheck;
    options.characterInstallers = table;
    return options;
}

// Per step, which of the 92 per-character states of each side's main fighter were matched.
struct MatchRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::array<std::uint64_t, 2>> matched[2]; // [side][step] bits 0-63 and 64-91
    bool isMatched(int side, int step, int number) const {
        const auto& bits = matched[side][static_cast<std::size_t>(step)];
        return (bits[number / 64] >> (number % 64) & 1) != 0;
    }
};

MatchRun playMatches(const std::string& text) {
    MatchRun run;
    const script_run::UnitScriptRun played =
        script_run::playUnitScript(text, script_run::projectRoot(), checkOptions(),
                                   [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
                                       for (int side = 0; side < 2; ++side) {
                                           std::array<std::uint64_t, 2> bits{};
                                           if (LCharacter* f = runner.fighter(side, true))
                                               for (std::uint8_t n = 0; n < 92; ++n)
                                                   if (f->characterMatchState(n).matched != 0)
                                                       bits[n / 64] |= std::uint64_t{1} << (n % 64);
                                           run.matched[side].push_back(bits);
                                       }
                                   });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

std::string head(int steps, int character1 = LONG_CHECK_CHARACTER,
                 int character2 = LONG_CHECK_CHARACTER) {
    return "seed 7\nstage 1\nplay 3\nmain 0 " + std::to_string(character1) + "\nmain 1 " +
           std::to_string(character2) + "\nsteps " + std::to_string(steps) + "\n";
}

using script_run::PatternFacing;
using script_run::PatternLines;

struct Scheduled {
    int number;
    int complete; // the step of the last input
};

// Every number of the catalogue, side 0 facing right writing the number's own pattern and side
// 1 facing left the same pattern mirrored, one after the other with room between.
TEST(CommandPatterns, EachBuilderMatchesItsNumberFacingRightAndItsMirrorFacingLeft) {
    std::string text;
    std::vector<Scheduled> scheduled;
    int step = 10;
    for (int number = 0; number < 92; ++number) {
        if (!commandHasPattern(number))
            continue;
        const PatternLines right = script_run::commandPattern(number, step, 0);
        const PatternLines left = script_run::commandPattern(number, step, 1, PatternFacing::LEFT);
        ASSERT_EQ(right.complete, left.complete) << number;
        text += right.text + left.text;
        scheduled.push_back({number, right.complete});
        step = right.complete + 16;
    }
    const MatchRun run = script_run::playTwiceAlike([&] { return playMatches(head(step) + text); });
    ASSERT_EQ(run.code, 0) << run.error;
    for (const Scheduled& s : scheduled) {
        const int mirror = commandMirror(s.number);
        EXPECT_FALSE(run.isMatched(0, s.complete - 1, s.number)) << s.number << " early";
        EXPECT_TRUE(run.isMatched(0, s.complete, s.number)) << s.number << " facing right";
        EXPECT_FALSE(run.isMatched(1, s.complete - 1, mirror)) << mirror << " early";
        EXPECT_TRUE(run.isMatched(1, s.complete, mirror)) << mirror << " facing left";
    }
}

// A quarter circle forward with button 1 on step 20: side 0 (facing right) has state 8, side 1
// (facing left) state 16, from step 21 (the step its check reads that input) and not before.
TEST(CommandPatterns, AQuarterCircleMatchesEightFacingRightAndSixteenFacingLeft) {
    const PatternLines right = script_run::quarterForward(18, "1", 0);
    const PatternLines left = script_run::quarterForward(18, "1", 1, PatternFacing::LEFT);
    ASSERT_EQ(right.complete, 21);
    const MatchRun run = playMatches(head(30) + right.text + left.text);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_FALSE(run.isMatched(0, 20, 8));
    EXPECT_TRUE(run.isMatched(0, 21, 8));
    EXPECT_FALSE(run.isMatched(0, 21, 16));
    EXPECT_FALSE(run.isMatched(1, 20, 16));
    EXPECT_TRUE(run.isMatched(1, 21, 16));
    EXPECT_FALSE(run.isMatched(1, 21, 8));
}

// Side 0 matches the 50-frame set, side 1 the 30-frame set: a 30-frame back charge completes 52
// (side 1 reads it as 56, its back being right) in the short set only, a 50-frame one in both,
// a 29-frame one in neither; one 50-frame down charge completes 72 and 76 alike.
TEST(CommandPatterns, TheChargeSetsDifferByTheirChargeFrames) {
    const PatternLines short0 = script_run::chargeBackForward(10, 30, "1", 0);
    const PatternLines short1 = script_run::chargeBackForward(10, 30, "1", 1, PatternFacing::LEFT);
    const PatternLines long0 = script_run::chargeBackForward(60, 50, "1", 0);
    const PatternLines long1 = script_run::chargeBackForward(60, 50, "1", 1, PatternFacing::LEFT);
    const PatternLines down0 = script_run::chargeDownUp(140, 50, "1", 0);
    const PatternLines under1 = script_run::chargeBackForward(140, 29, "1", 1, PatternFacing::LEFT);
    const MatchRun run =
        playMatches(head(220, LONG_CHECK_CHARACTER, SHORT_CHECK_CHARACTER) + short0.text +
                    short1.text + long0.text + long1.text + down0.text + under1.text);
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_FALSE(run.isMatched(0, short0.complete, 52));
    EXPECT_TRUE(run.isMatched(1, short1.complete, 56));
    EXPECT_TRUE(run.isMatched(0, long0.complete, 52));
    EXPECT_TRUE(run.isMatched(1, long1.complete, 56));
    EXPECT_TRUE(run.isMatched(0, down0.complete, 72));
    EXPECT_TRUE(run.isMatched(0, down0.complete, 76));
    EXPECT_FALSE(run.isMatched(0, down0.complete - 1, 72));
    // One step short of the 30-frame window.
    EXPECT_FALSE(run.isMatched(1, under1.complete, 56));
}

} // namespace

} // namespace unit_commands_tests
