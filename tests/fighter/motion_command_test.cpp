// Motion-command matching over scripted input: every common command and one variant of every
// library family on its clean input with the reporting window, near misses one step outside a
// window or broken by an abort, the penalty rows, charges, the codes-derived and lock flags,
// the common-command hook and the fighter hash over repeated runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/state_hasher.h"
#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"
#include "tests/fighter/motion_script_fixture.h"

namespace match_tests {

using motion_script::parseScript;
using motion_script::runScript;
using motion_script::ScriptFeeder;

// Feeds short input scripts to the motion matcher and checks on which steps it reports a match. A
// script is a list of steps: a keypad digit for the direction (5 neutral, 2 down, 6 right),
// letters for the buttons and xN for a repeat. The feeder writes a step into the input history,
// and the matcher then runs once with its own match state, so feeding and matching have to
// alternate. The later tests build states and history entries by hand to reach limits a script
// cannot easily show, and the last ones go through a whole fighter.
struct MatchCleanCase {
    const char* name;
    const MotionCommandStep* table;
    const char* script; // its last step is the last event
};

const MatchCleanCase MATCH_CLEAN_CASES[] = {
    {"DASH_L", MOTION_DASH_L, "5 4 5 4"},
    {"DASH_R", MOTION_DASH_R, "5 6 5 6"},
    {"DASH_UL_L", MOTION_DASH_UL_L, "5 7 5 4"},
    {"DASH_UR_R", MOTION_DASH_UR_R, "5 9 5 6"},
    {"HIGH_JUMP", MOTION_HIGH_JUMP, "5 2 8"},
    {"TECH_N", MOTION_TECH_N, "5 5bc"},
    {"TECH_DL", MOTION_TECH_DL, "5 1bc"},
    {"TECH_D", MOTION_TECH_D, "5 2bc"},
    {"TECH_DR", MOTION_TECH_DR, "5 3 3bc"},
    {"TECH_L", MOTION_TECH_L, "5 4bc"},
    {"TECH_R", MOTION_TECH_R, "5 6bc"},
    {"SUPER", MOTION_SUPER, "5 8 5 8 5abc"},
    {"D_DR_R_1", MOTION_D_DR_R_1, "2 3 6a"},
    {"D_DL_L_1", MOTION_D_DL_L_1, "2 1 4a"},
    {"D_DR_R_FAST_1", MOTION_D_DR_R_FAST_1, "2 3 6 6a"},
    {"D_DL_L_FAST_1", MOTION_D_DL_L_FAST_1, "2 1 4a"},
    {"R_D_DR_1", MOTION_R_D_DR_1, "6 2 3a"},
    {"L_D_DL_1", MOTION_L_D_DL_1, "4 2 1 5a"},
    {"L_D_R_1", MOTION_L_D_R_1, "4 2 6a"},
    {"R_D_L_1", MOTION_R_D_L_1, "6 2 4a"},
    {"L_DL_D_1", MOTION_L_DL_D_1, "4 1 2a"},
    {"R_DR_D_1", MOTION_R_DR_D_1, "6 3 2a"},
    {"L_DL_D_FAST_1", MOTION_L_DL_D_FAST_1, "4 1 2a"},
    {"R_DR_D_FAST_1", MOTION_R_DR_D_FAST_1, "6 3 2 2a"},
    {"CHARGE_D_U_1", MOTION_CHARGE_D_U_1, "5 2x29 8 8a"},
    {"CHARGE_R_L_1", MOTION_CHARGE_R_L_1, "6x29 4 4a"},
    {"CHARGE_L_R_1", MOTION_CHARGE_L_R_1, "4x29 6 6a"},
    {"LONGCHARGE_D_U_1", MOTION_LONGCHARGE_D_U_1, "2x49 9 7a"},
    {"LONGCHARGE_R_L_1", MOTION_LONGCHARGE_R_L_1, "6x49 4 4a"},
    {"LONGCHARGE_L_R_1", MOTION_LONGCHARGE_L_R_1, "4x49 6 6a"},
    {"D_N_D_1", MOTION_D_N_D_1, "2 5 2a"},
    {"D_N_D_FAST_1", MOTION_D_N_D_FAST_1, "2 5 2 2a"},
    {"D_DL_L_D_L_3", MOTION_D_DL_L_D_L_3, "2 1 4 2 4c"},
    {"D_DR_R_D_R_3", MOTION_D_DR_R_D_R_3, "2 3 6 2 6c"},
    {"L_DL_D_R_L_3", MOTION_L_DL_D_R_L_3, "4 1 2 6 4c"},
    {"R_DR_D_L_R_3", MOTION_R_DR_D_L_R_3, "6 3 2 4 6c"},
    {"D_DR_R_D_DL_L_3", MOTION_D_DR_R_D_DL_L_3, "2 3 6 2 1 4c"},
    {"D_DL_L_D_DR_R_3", MOTION_D_DL_L_D_DR_R_3, "2 1 4 2 3 6c"},
    {"L_D_R_L_D_R_3", MOTION_L_D_R_L_D_R_3, "4 2 6 4 2 6c"},
    {"R_D_L_R_D_L_3", MOTION_R_D_L_R_D_L_3, "6 2 4 6 2 4c"},
};

// Reported on the last event's step and the four after it (end row window 5), never before.
TEST(MotionMatching, CleanInputMatchesOnItsLastEventAndTheFourStepsAfter) {
    for (const MatchCleanCase& c : MATCH_CLEAN_CASES) {
        SCOPED_TRACE(c.name);
        // Index of the script's last step, taken from the parsed length because an entry such as
        // 2x29 is one word but 29 steps.
        const int last = static_cast<int>(parseScript(c.script).size()) - 1;
        // Six neutral steps are added: four to fill the rest of the reporting window and two to
        // show that the report ends.
        const std::vector<bool> results = runScript(c.table, std::string(c.script) + " 5x6");
        for (int i = 0; i < static_cast<int>(results.size()); ++i) {
            // For "5 4 5 4" last is 3, so steps 3 to 7 must report and steps 0 to 2, 8 and 9 must
            // not.
            const bool expected = i >= last && i <= last + 4;
            EXPECT_EQ(results[i], expected) << "step " << i;
        }
    }
}

struct MatchEdgeCase {
    const char* name;
    const MotionCommandStep* table;
    const char* script;
    bool matches; // on the script's last step
};

// Many rows come in pairs on either side of a limit. In "2 5x11 3 6a" the diagonal comes 11 + 1 =
// 12 steps after down and still counts; one more neutral step makes it 13 and the motion fails.
// When a window in a table changes, both rows of its pair have to move.
const MatchEdgeCase MATCH_EDGE_CASES[] = {
    // The neutral row may lie 1 to 12 steps after the first tap, the second tap 1 to 9 after.
    {"dash with 12 neutral steps", MOTION_DASH_L, "4 5x12 4", true},
    {"dash with 13 neutral steps", MOTION_DASH_L, "4 5x13 4", false},
    {"dash with down held in the gap", MOTION_DASH_L, "4 5 2 5 4", false},
    {"dash with right held in the gap", MOTION_DASH_L, "4 5 6 5 4", false},
    {"dash with up held before the second tap", MOTION_DASH_L, "4 5 8 4", false},
    {"up-left dash tolerates up held before the neutral", MOTION_DASH_UL_L, "7 8 5 4", true},
    {"dash is not a right dash", MOTION_DASH_R, "4 5 4", false},
    {"left dash refuses up held before the neutral", MOTION_DASH_L, "4 8 5 4", false},
    {"quarter circle, diagonal 12 steps after down", MOTION_D_DR_R_1, "2 5x11 3 6a", true},
    {"quarter circle, diagonal 13 steps after down", MOTION_D_DR_R_1, "2 5x12 3 6a", false},
    {"fast quarter circle, right 3 steps late", MOTION_D_DR_R_FAST_1, "2 3 3 3 6a", true},
    {"fast quarter circle, right 4 steps late", MOTION_D_DR_R_FAST_1, "2 3 3 3 3 6a", false},
    {"fast quarter circle, button 2 steps late", MOTION_D_DR_R_FAST_1, "2 3 6 6 6a", false},
    {"quarter circle, wrong button", MOTION_D_DR_R_2, "2 3 6a", false},
    {"quarter circle needs both buttons", MOTION_D_DR_R_23, "2 3 6b", false},
    {"quarter circle with both buttons", MOTION_D_DR_R_23, "2 3 6bc", true},
    {"down code is exact: down-right does not start it", MOTION_D_DR_R_1, "3 6 3 6a", false},
    {"high jump: up bit of up-right counts", MOTION_HIGH_JUMP, "1 9", true},
    {"high jump: up 8 steps after down", MOTION_HIGH_JUMP, "2 5x7 8", true},
    {"high jump: up 9 steps after down", MOTION_HIGH_JUMP, "2 5x8 8", false},
    {"tech needs a neutral step before", MOTION_TECH_N, "4 5bc", false},
    {"tech button 6 steps after neutral", MOTION_TECH_N, "5 4x5 4bc", true},
    {"tech button 7 steps after neutral", MOTION_TECH_N, "5 4x6 4bc", false},
    {"down-right abort in the long motion", MOTION_D_DR_R_D_DL_L_3, "2 3 6 2 3 1 4c", false},
};

TEST(MotionMatching, WindowsAbortsAndConditionsDecideNearMisses) {
    for (const MatchEdgeCase& c : MATCH_EDGE_CASES) {
        SCOPED_TRACE(c.name);
        // Only the result of the last step is compared, so the last step of an edge script has to
        // be the event under test.
        EXPECT_EQ(runScript(c.table, c.script).back(), c.matches);
    }
}

// After the chained right the button may come on the same step or up to 7 steps later.
TEST(MotionMatching, QuarterCircleButtonComesZeroToSevenStepsAfterTheRight) {
    // Goes one step past the limit, so that the loop holds seven late buttons that pass and one
    // that fails.
    for (int late = 0; late <= 8; ++late) {
        SCOPED_TRACE(late);
        std::string script = "2 3 ";
        // With no delay the button shares the step of the right, which needs a different script
        // and not just fewer neutral steps.
        if (late == 0) {
            script += "6a";
        } else {
            script += "6";
            // Adds late - 1 neutral steps, because the button's own step is the last one of the
            // delay: late = 3 gives "2 3 6 5 5 5a".
            for (int i = 1; i < late; ++i)
                script += " 5";
            script += " 5a";
        }
        EXPECT_EQ(runScript(MOTION_D_DR_R_1, script).back(), late <= 7);
    }
}

// Steps holding exactly right between the down-right and the button (the button's included)
// count twice against the button row's window of 8.
TEST(MotionMatching, RightHeldBeforeTheButtonCountsTwice) {
    // A total of 7 passes and 8 fails. In "6 2 3 6x3 5a" the button comes 4 steps after the
    // diagonal and 3 right steps count again, giving 7. With 6x4 it is 5 + 4 = 9. If the button's
    // own step is on right it counts again too: 6x2 6a gives 3 + 3 = 6, and 6x3 6a gives 4 + 4 =
    // 8.
    const MatchEdgeCase cases[] = {
        {"3 right steps", MOTION_R_D_DR_1, "6 2 3 6x3 5a", true},
        {"4 right steps", MOTION_R_D_DR_1, "6 2 3 6x4 5a", false},
        {"4 neutral steps", MOTION_R_D_DR_1, "6 2 3 5x4 5a", true},
        {"6 neutral steps", MOTION_R_D_DR_1, "6 2 3 5x6 5a", true},
        {"2 right steps and the button on right", MOTION_R_D_DR_1, "6 2 3 6x2 6a", true},
        {"3 right steps and the button on right", MOTION_R_D_DR_1, "6 2 3 6x3 6a", false},
        {"up-right is not exactly right", MOTION_R_D_DR_1, "6 2 3 9x4 5a", true},
        {"mirror: 3 left steps", MOTION_L_D_DL_1, "4 2 1 4x3 5a", true},
        {"mirror: 4 left steps", MOTION_L_D_DL_1, "4 2 1 4x4 5a", false},
    };
    for (const MatchEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runScript(c.table, c.script).back(), c.matches);
    }
}

TEST(MotionMatching, ChargeLetGoOneStepEarlyRestartsFromZero) {
    // The charge needs 29 held steps, the number used by the clean scripts, so 28 is the longest
    // hold that fails.
    EXPECT_FALSE(runScript(MOTION_CHARGE_D_U_1, "2x28 8 8a").back());
    // Restarted from zero: a second short charge does not add to the first.
    EXPECT_FALSE(runScript(MOTION_CHARGE_D_U_1, "2x28 5 2x28 8 8a").back());
    // The failed first hold does no harm either: the full 29 steps after it are enough on their
    // own.
    EXPECT_TRUE(runScript(MOTION_CHARGE_D_U_1, "2x28 5 2x29 8 8a").back());
    // The charge passes on its release; the up row then has 10 steps.
    EXPECT_TRUE(runScript(MOTION_CHARGE_D_U_1, "2x29 5 5x9 8 8a").back());
    // The first 5 is the release. Nine more neutral steps put the up 10 steps after it, ten more
    // put it 11 after it and outside the window.
    EXPECT_FALSE(runScript(MOTION_CHARGE_D_U_1, "2x29 5 5x10 8 8a").back());
    // Any code containing down keeps the charge.
    EXPECT_TRUE(runScript(MOTION_CHARGE_D_U_1, "1x10 2x10 3x9 8 8a").back());
}

TEST(MotionMatching, CompletedChargeClearsItselfAfterItsWindow) {
    CommandInput input;
    MotionMatchState state;
    ScriptFeeder feeder(input);
    std::vector<bool> results;
    // The matcher has to see every step in turn, because a charge is counted in the match state
    // from one call to the next.
    for (const auto& s : parseScript("4x29 6 6a 5x5")) {
        feeder.step(s, false);
        results.push_back(matchMotionCommand(input, state, MOTION_CHARGE_L_R_1));
    }
    // The script ends with the button and five neutral steps, so the button is the sixth result
    // from the end: 36 results, index 30. Indexes 30 to 34 must report and 35 must not.
    const std::size_t last = results.size() - 6;
    for (std::size_t i = last; i < last + 5; ++i)
        EXPECT_TRUE(results[i]) << i;
    EXPECT_FALSE(results[last + 5]);
    // Cleared, it starts over at the charge row.
    EXPECT_EQ(state.matched, 0);
    EXPECT_EQ(state.step, 0);
    EXPECT_EQ(state.counter, 0);
}

TEST(MotionMatching, CodesDerivedFlagReportsTheStoredResultUnchanged) {
    for (const MotionCommandStep* table : {MOTION_D_DR_R_1, MOTION_CHARGE_D_U_1}) {
        for (const std::uint8_t stored : {std::uint8_t{0}, std::uint8_t{1}}) {
            CommandInput input;
            ScriptFeeder feeder(input);
            // The input contradicts the stored result on purpose. A stored 1 gets nothing but a
            // neutral step, and a stored 0 gets a long down charge followed by a complete quarter
            // circle, so a matcher that searched again would give itself away.
            for (const auto& s : parseScript(stored ? "5" : "2x29 8 2 3 6a"))
                feeder.step(s, false);
            input.flags |= CommandInput::FLAG_CODES_DERIVED;
            // The fields are matched, step, counter and age. The age of 33 covers the whole long
            // script (29 + 4 steps), so a search would not be held back by it.
            MotionMatchState state{stored, 2, 7, 33};
            const MotionMatchState before = state;
            EXPECT_EQ(matchMotionCommand(input, state, table), stored != 0);
            // Compares the whole state, so even the age must not advance while the flag is set.
            EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0);
        }
    }
}

TEST(MotionMatching, InputLockReportsNoMatchWhileTheHistoryFills) {
    for (const MatchCleanCase& c : MATCH_CLEAN_CASES) {
        SCOPED_TRACE(c.name);
        CommandInput input;
        MotionMatchState state;
        ScriptFeeder feeder(input);
        // Set before the first step, so that the whole motion is entered under the lock.
        input.flags |= CommandInput::FLAG_INPUT_LOCK;
        bool any = false;
        for (const auto& s : parseScript(c.script)) {
            feeder.step(s, false);
            // The matcher is still called during the lock. That keeps the age growing and the
            // charge counted, and without it the match after unlocking could not succeed.
            any = any || matchMotionCommand(input, state, c.table);
        }
        EXPECT_FALSE(any);
        // Unlocked on the next step, the same history matches.
        input.flags &= static_cast<std::uint8_t>(~CommandInput::FLAG_INPUT_LOCK);
        // One empty step after the last event is still inside the five reporting steps, so the
        // match is expected at once.
        feeder.step({}, false);
        EXPECT_TRUE(matchMotionCommand(input, state, c.table));
    }
}

// The backward search sees no more than age entries: a fresh state cannot read old input.
TEST(MotionMatching, BackwardSearchLooksNoFurtherThanTheStateAge) {
    CommandInput input;
    ScriptFeeder feeder(input);
    for (const auto& s : parseScript("2 3 6a"))
        feeder.step(s, false);
    // Its age goes from 0 to 1 within the call, so only the newest entry is visible, while the
    // motion needs three.
    MotionMatchState fresh;
    EXPECT_FALSE(matchMotionCommand(input, fresh, MOTION_D_DR_R_1));
    EXPECT_EQ(fresh.age, 1);
    MotionMatchState old{0, 0, 0, 3};
    EXPECT_TRUE(matchMotionCommand(input, old, MOTION_D_DR_R_1));
    EXPECT_EQ(old.matched, 1);
    EXPECT_EQ(old.age, 4);
    // The age stops at 120 and does not grow past it, unlike the state above, which went from 3 to
    // 4.
    MotionMatchState full{0, 0, 0, 120};
    EXPECT_TRUE(matchMotionCommand(input, full, MOTION_D_DR_R_1));
    EXPECT_EQ(full.age, 120);
}

TEST(MotionMatching, CounterSaturatesAndAbortKeepsTheAge) {
    // One below the largest 16-bit value. Another held step must leave the counter there, because
    // a wrap to 0 would throw away a charge that is still being held.
    MotionMatchState state{0, 0, 65534, 50};
    InputStepEntry held{CommandInput::DIRECTION_DOWN, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(matchCommandStep(false, held, state, MOTION_CHARGE_D_U_1, false), 0);
    EXPECT_EQ(state.counter, 65534);

    // A dash state in progress that meets right, which aborts a left dash. The step function
    // answers -1 for an abort, 0 when the row has not passed and 1 when it has.
    MotionMatchState dash{1, 1, 3, 40};
    InputStepEntry right{CommandInput::DIRECTION_RIGHT, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(matchCommandStep(false, right, dash, MOTION_DASH_L, true), -1);
    EXPECT_EQ(dash.matched, 0);
    EXPECT_EQ(dash.step, 0);
    EXPECT_EQ(dash.counter, 0);
    // The age survives the abort because it limits how far back the history may be read, and that
    // does not depend on the progress of the motion.
    EXPECT_EQ(dash.age, 40);
}

// A state a backward table left finished (step -1), or beyond a shorter table's end, restarts
// instead of reading outside the charge table.
TEST(MotionMatching, ChargeTableRestartsAStateLeftOutsideIt) {
    // One step below the table and two beyond its end; each would be a bad index if it were used
    // before the check.
    for (const std::int8_t step : {std::int8_t{-1}, std::int8_t{4}, std::int8_t{100}}) {
        CommandInput input;
        ScriptFeeder feeder(input);
        feeder.step(parseScript("2")[0], false);
        MotionMatchState state{1, step, 9, 10};
        EXPECT_FALSE(matchMotionCommand(input, state, MOTION_CHARGE_D_U_1));
        EXPECT_EQ(state.step, 0);
        // The old counter of 9 is dropped first, and then the down held on this step counts as the
        // first step of a new charge.
        EXPECT_EQ(state.counter, 1);
        EXPECT_EQ(state.matched, 0);
    }
}

// Rows of kinds no table uses yet are decoded as written.
TEST(MotionMatching, ReleasedAndNotHeldRowsDecode) {
    // A row for a release of down and button 1 together, closed by an end row as in the real
    // tables.
    constexpr MotionCommandStep released[] = {
        motionRow(MOTION_KIND_RELEASED, 4, MOTION_CODE_DOWN | MOTION_BUTTON_1),
        motionRow(MOTION_KIND_END, 4, 0)};
    const InputStepEntry letGo{0, 0, CommandInput::DIRECTION_DOWN | CommandInput::BUTTON_1, 0, 0,
                               8, 0};
    MotionMatchState a;
    EXPECT_EQ(matchCommandStep(false, letGo, a, released, false), 1);
    MotionMatchState b;
    // Only the button is let go while down stays held, so the row must not pass: part of the
    // listed inputs is not enough.
    const InputStepEntry stillHeld{
        CommandInput::DIRECTION_DOWN, 0, CommandInput::BUTTON_1, 8, 0, 0, 0};
    EXPECT_EQ(matchCommandStep(false, stillHeld, b, released, false), 0);

    constexpr MotionCommandStep notHeld[] = {
        motionRow(MOTION_KIND_NOT_HELD, 4, MOTION_CODE_DOWN | MOTION_BIT_LEFT),
        motionRow(MOTION_KIND_END, 4, 0)};
    MotionMatchState c;
    // Up is not among the inputs the row forbids, so it passes, while left on its own is enough to
    // hold it back.
    const InputStepEntry up{CommandInput::DIRECTION_UP, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(matchCommandStep(false, up, c, notHeld, false), 1);
    MotionMatchState d;
    const InputStepEntry left{CommandInput::DIRECTION_LEFT, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(matchCommandStep(false, left, d, notHeld, false), 0);
}

// Adds nothing to the fixture; it only gives the tests that need a whole fighter a suite name of
// their own.
class MotionHookTest : public motion_script::ScriptFighterTest {};

TEST_F(MotionHookTest, CommonHookMatchesTheCommonStatesAndTheSuperInput) {
    auto fighter = std::make_unique<LCharacter>();
    // Bound to the fighter's own input, so the hook reads exactly the history the script writes.
    ScriptFeeder feeder(fighter->commandInput);
    for (const auto& s : parseScript("5 8 5 8 5abc")) {
        feeder.step(s, false);
        LCharacter::matchCommonCommands(fighter.get());
    }
    // The super input is kept with the character's match states and not with the common ones, yet
    // the common hook advances it as well.
    EXPECT_EQ(fighter->characterMatchState(MATCH_SUPER).matched, 1);
    // The neutral step before the buttons also makes the neutral technique.
    for (int i = 0; i < LCharacter::COMMON_MATCH_STATE_COUNT; ++i)
        EXPECT_EQ(fighter->commonMatchState(i).matched, i == 5 ? 1 : 0) << i;
    // Continues on the same fighter and history, so the dash has to be found behind the older
    // super input.
    for (const auto& s : parseScript("4 5 4")) {
        feeder.step(s, false);
        LCharacter::matchCommonCommands(fighter.get());
    }
    EXPECT_EQ(fighter->commonMatchState(0).matched, 1); // left dash
    EXPECT_EQ(fighter->commonMatchState(1).matched, 0);
    LCharacter::matchCommonCommands(nullptr);
}

TEST_F(MotionHookTest, CodesDerivedStatesAreWhatTheMoveStartsSee) {
    auto fighter = std::make_unique<LCharacter>();
    // Matched states are planted by hand with no input behind them, so they can stay matched only
    // if the hook leaves them alone.
    fighter->characterMatchState(MATCH_SUPER) = MotionMatchState{1, 3, 2, 9};
    fighter->commonMatchState(4) = MotionMatchState{1, 0, 0, 5};
    fighter->commandInput.flags |= CommandInput::FLAG_CODES_DERIVED;
    LCharacter::matchCommonCommands(fighter.get());
    // A matching pass would have raised the age to 10.
    EXPECT_EQ(fighter->characterMatchState(MATCH_SUPER).age, 9);
    EXPECT_EQ(fighter->commonMatchState(4).matched, 1);
    EXPECT_TRUE((MoveCommandRef{fighter.get(), MATCH_SUPER, MATCH_SUPER}.isMatched()));
    // These states were never set, so the reference reads as unmatched; a reference without a
    // fighter must do the same.
    EXPECT_FALSE((MoveCommandRef{fighter.get(), 8, 16}.isMatched()));
    EXPECT_FALSE((MoveCommandRef{nullptr, MATCH_SUPER, MATCH_SUPER}.isMatched()));
}

// Hashes the whole fighter state with a new hasher, so that a value depends on this fighter alone
// and not on earlier calls.
std::uint64_t matchFighterHash(const LCharacter& fighter) {
    StateHasher hasher;
    hashFighterState(fighter, hasher);
    return hasher.value();
}

// Plays a script on a new fighter and returns one hash per step, so that two runs can be compared
// step by step and the first difference found. Each step is fed, matched and only then hashed.
std::vector<std::uint64_t> matchHashRun(const std::string& script) {
    auto fighter = std::make_unique<LCharacter>();
    ScriptFeeder feeder(fighter->commandInput);
    std::vector<std::uint64_t> hashes;
    for (const auto& s : parseScript(script)) {
        feeder.step(s, false);
        LCharacter::matchCommonCommands(fighter.get());
        // Stops before the super state because the common hook has already advanced it on this
        // step; a second pass would age it twice. Indexes without a library table are skipped.
        for (int index = 0; index < MATCH_SUPER; ++index)
            if (const MotionCommandStep* table = motionLibraryTableForState(index))
                matchMotionCommand(fighter->commandInput,
                                   fighter->characterMatchState(static_cast<std::uint8_t>(index)),
                                   table);
        hashes.push_back(matchFighterHash(*fighter));
    }
    return hashes;
}

TEST_F(MotionHookTest, TwoRunsOfTheSameScriptHashTheSameEveryStep) {
    // Mixes a quarter circle, a dash, a 30-step charge and the super input, so that forward charge
    // counting and backward searches both feed the hashes.
    const std::string script = "5 2 3 6a 5 4 5 4 2x30 8 8b 6 2 3c 5 8 5 8 5abc 5x3";
    const std::vector<std::uint64_t> first = matchHashRun(script);
    const std::vector<std::uint64_t> second = matchHashRun(script);
    EXPECT_EQ(first, second);
    // The hash follows the match states: a differing step gives a differing hash.
    const std::vector<std::uint64_t> other =
        matchHashRun("5 2 3 6b 5 4 5 4 2x30 8 8b 6 2 3c 5 8 5 8 5abc 5x3");
    // Index 3 is the first step on which the scripts differ, 6a against 6b; the steps before it
    // are the same in both.
    EXPECT_NE(first[3], other[3]);
}

} // namespace match_tests
