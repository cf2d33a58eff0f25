// The computer opponent's follow-up inputs as tables of pinned draws: for a character in an
// action (its animation running or ended) at a situation, height and gauge, which pressed and
// held words one step leaves, which match states it marks and every draw it takes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/fighter/cpu_fixture.h"

namespace cpu_common_step_tests {

using cpu_fixture::CpuTest;
using cpu_fixture::FAIL;
using cpu_fixture::of10001;
using cpu_fixture::of1001;
using cpu_fixture::of101;
using cpu_fixture::PASS;
using cpu_fixture::PinnedDraws;

// Combined names such as B23 are plain ORs of the single bits, so a row that expects B23 requires
// both buttons and no other bit in the word.
constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
constexpr std::uint32_t B5 = CommandInput::BUTTON_5;
constexpr std::uint32_t B23 = B2 | B3;
constexpr std::uint32_t B123 = B1 | B2 | B3;
constexpr std::uint32_t UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;

// Situation bits can be set together, and several rows rely on that to show which one wins. G | D,
// for instance, is 0xC000 and tests a guard that is also down.
constexpr std::uint32_t G = 0x4000;
constexpr std::uint32_t D = 0x8000;
constexpr std::uint32_t R = 0x40000;
constexpr std::uint32_t M = 0x100000;
constexpr std::uint32_t K = 0x400000;
constexpr std::uint32_t A = 0x2000000;
constexpr std::uint32_t HALF = 0x8000000;
constexpr std::uint32_t FULL = 0x10000000;

// Indexes into the common match states, which are separate from the per-character ones: common
// state 1 and character state 1 are listed in different columns.
constexpr int DASH_L = 0;
constexpr int DASH_R = 1;
constexpr int HIGH_JUMP = 4;

// cpuChance (p) passes on pass (p) and fails on fail (p); react (p) likewise at a reaction
// chance (and level factor) of 1.
float pass(int p) {
    // The highest draw that succeeds: pass(8) is 79. p must be at least 1, so a chance of 0 is
    // tested with PASS.
    return of1001(p * 10 - 1);
}
float fail(int p) {
    // The lowest draw that misses: fail(8) is 80, one above pass(8).
    return of1001(p * 10);
}
float rPass(int p) {
    // Reaction draws run from 0 to 10000, so rPass(24) is 2399, the last success for a chance of
    // 24.
    return of10001(p * 100 - 1);
}
float rFail(int p) {
    // Some rows use this as a hit: rFail(24) is 2400, which misses a chance of 24 but succeeds at
    // 48. That proves the higher chance was in force.
    return of10001(p * 100);
}

// One step's input and its complete expected result. Fields must be named in declaration order in
// the rows. The default is character 5 in action 0 with no situation, and a set shot too far away
// to matter.
struct FollowCase {
    const char* name;
    std::int32_t id = 5;
    std::uint16_t action = 0;
    // Most rules need the animation to be still running; setting this shows that a follow-up is
    // not tried after the end.
    bool animationEnded = false;
    std::uint32_t situation = 0;
    float height = 0.0f; // above the floor
    std::int16_t gauge1 = 0;
    // May be negative, as the finishing press goes by its size: -2.9 counts the same as 2.9.
    float gap = 1.0f; // at a reach of 1, also the gap ratio
    bool locked = false;
    // What was already pressed before the step. Rules differ in whether they replace this word,
    // add to it or clear part of it, so a row sets it where that difference matters.
    std::uint32_t pressedBefore = 0;
    std::uint32_t heldBefore = 0;
    // 100 lies outside all of the jump windows tested below, so only rows that set a nearer shot
    // can jump.
    float setShotDx = 100.0f;
    float setShotDy = 100.0f;
    // With a shot at 2.0 and a body of 2.0, sy is 2.0 - 1.0 = 1.0. Rows that test a limit of sy
    // set this to 0 so that sy equals setShotDy.
    float bodyHeight = 2.0f; // the set shot's sy is setShotDy less half of it
    std::vector<float> draws;
    // The whole word after the step, so bits kept from pressedBefore must be listed here too.
    std::uint32_t pressed = 0;
    std::uint32_t held = 0;
    // Ascending order is required here and for the common states. A state that prepare marks
    // beforehand must be listed as well, because the check does not tell old marks from new ones.
    std::vector<int> marks = {};       // per-character match states
    std::vector<int> commonMarks = {}; // common match states
    void (*prepare)(LCharacter& fighter) = nullptr;
};

// Drives cpuCommonStep row by row. Each row puts a character in an action, scripts the draws, runs
// a single step and then checks both input words and both sets of match states. Because the full
// state is compared each time, a rule that does too much fails as surely as one that does too
// little.
class CpuCommonStepTest : public CpuTest {
protected:
    void runTable(const std::vector<FollowCase>& cases) {
        for (const FollowCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "character " << c.id << ": " << c.name);
            // Each row gets its own pair, so marks from an earlier row are not counted.
            spawnOpponents();
            LCharacter& f = *first;
            f.voiceSet = c.id;
            f.actionId = c.action;
            f.frameEvents.endPassed = c.animationEnded ? 1 : 0;
            f.position.y = c.height;
            f.gauge1 = c.gauge1;
            // Facing and input facing are cleared separately because rules read different ones:
            // mirrored commands go by the input facing, while the dash side of character 13 goes
            // by FACING_LEFT.
            f.facingFlags &= static_cast<std::uint8_t>(
                ~(LCharacter::FACING_LEFT | LCharacter::FACING_INPUT_LEFT));
            CpuAiState& cpu = f.cpuState;
            cpu.situation = c.situation;
            cpu.gap = c.gap;
            // Part of the shot's distance in the action 271 rows: a shot at 1.0 is 1.0 - 0.25 =
            // 0.75 from the fighter's edge.
            cpu.halfWidth = 0.25f;
            cpu.height = c.bodyHeight;
            cpu.setShotDx = c.setShotDx;
            cpu.setShotDy = c.setShotDy;
            // A command already issued suppresses some rules, such as the jumps of character 15,
            // so it must start at 0.
            cpu.commandIssued = 0;
            cpu.guardHold = 0;
            CommandInput& input = f.commandInput;
            // The lock is written either way. Under it a press made before the step does not count
            // as an input, and the rules keep new buttons out of the held word.
            if (c.locked)
                input.flags |= CommandInput::FLAG_INPUT_LOCK;
            else
                input.flags &= static_cast<std::uint8_t>(~CommandInput::FLAG_INPUT_LOCK);
            input.pressed = c.pressedBefore;
            input.held = c.heldBefore;
            // Last before the step, so that it can replace anything set above, including halfWidth
            // and commandIssued.
            if (c.prepare)
                c.prepare(f);
            {
                // The block ends the scripted draws before the results are read, so the checks
                // below run without them.
                PinnedDraws draws{};
                setScriptedGameDraws(c.draws.data(), c.draws.size());
                cpuCommonStep(f);
                // Fewer draws fail here, additional ones fail on the next line. A row with an
                // empty list therefore proves that its rule was rejected before any chance was
                // tried.
                EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
                EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
            }
            EXPECT_EQ(input.pressed, c.pressed);
            EXPECT_EQ(input.held, c.held);
            std::vector<int> marked;
            // Walks the states by rising index, narrowed to eight bits for the lookup, which holds
            // for a count of at most 256.
            for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
                if (f.characterMatchState(static_cast<std::uint8_t>(state)).matched)
                    marked.push_back(state);
            EXPECT_EQ(marked, c.marks);
            std::vector<int> commonMarked;
            // Read on its own because these indexes overlap the per-character ones: 0 is a dash
            // here and a command state there.
            for (int state = 0; state < LCharacter::COMMON_MATCH_STATE_COUNT; ++state)
                if (f.commonMatchState(state).matched)
                    commonMarked.push_back(state);
            EXPECT_EQ(commonMarked, c.commonMarks);
        }
    }
};

// Both actions would normally draw: 271 for its finishing press and 80 for the gate of 75. The
// empty lists show that the target is checked first, both when it has no hit points and when there
// is no handle.
TEST_F(CpuCommonStepTest, NoLiveTargetPressesNothing) {
    runTable({
        {.name = "finishing action",
         .action = 271,
         .draws = {},
         .prepare =
             [](LCharacter& f) {
                 // Goes through the fighter's stored handle, so it is the target the step itself
                 // will look up that loses its hit points.
                 LCharacter::asCharacter(objectFromHandle(f.cpuState.targetHandle))->hp = 0;
             }},
        {.name = "running special",
         .action = 80,
         .draws = {},
         .prepare = [](LCharacter& f) { f.cpuState.targetHandle = 0; }},
    });
}

// A running special between 70 and 253 takes a gate of 75, then one chain of buttons, then the
// commands. A hit in the button chain skips the buttons after it, but the commands are still
// drawn. Actions 69 and 254 lie just outside the range and draw nothing.
TEST_F(CpuCommonStepTest, GenericFollowUpsInARunningSpecial) {
    // The gate succeeds and all three single buttons miss, which is four draws. It leaves the rest
    // of a row to the steps that come after the buttons.
    const std::vector<float> noButton = {PASS, fail(10), fail(10), fail(10)};
    // Takes the head by value, so noButton is copied and can be reused by the later rows.
    auto then = [](std::vector<float> head, std::initializer_list<float> tail) {
        head.insert(head.end(), tail);
        return head;
    };
    // Without the gauge each command has three variants on 20: the hits and misses 1, 0, 1 mark 8
    // and 10, then 16 and 18. Half gauge adds one draw for buttons 2 and 3 and a fourth variant
    // per command on 10, so a row grows from 10 draws to 13. There the fourth variant of 8 misses
    // and that of 16 hits, which gives 19 but no 11.
    runTable({
        {.name = "special 80: commands 8 and 16 in several variants, each on its own 20",
         .action = 80,
         .draws = then(noButton, {pass(20), fail(20), pass(20), pass(20), fail(20), pass(20)}),
         .marks = {8, 10, 16, 18}},
        {.name = "half gauge: the EX variants on a chance of 10",
         .action = 80,
         .situation = HALF,
         .draws = then(noButton, {fail(5), pass(20), pass(20), pass(20), fail(10), pass(20),
                                  pass(20), pass(20), pass(10)}),
         .marks = {8, 9, 10, 16, 17, 18, 19}},
        {.name = "commands read facing left: 8 becomes 16",
         .action = 80,
         .draws = then(noButton, {pass(20), FAIL, FAIL, FAIL, FAIL, FAIL}),
         .marks = {16},
         .prepare = [](LCharacter& f) { f.facingFlags |= LCharacter::FACING_INPUT_LEFT; }},
        {.name = "grounded: button 1 on a chance of 10, held as well",
         .action = 70,
         .draws = {PASS, pass(10), FAIL, FAIL, FAIL, FAIL, FAIL, FAIL},
         .pressed = B1,
         .held = B1},
        {.name = "above 0.5: the buttons on chances of 5",
         .action = 150,
         .height = 0.6f,
         .draws = {PASS, fail(5), fail(5), pass(5), FAIL, FAIL, FAIL, FAIL, FAIL, FAIL},
         .pressed = B3,
         .held = B3},
        {.name = "half gauge: buttons 2 and 3 last, on a chance of 5",
         .action = 253,
         .situation = HALF,
         .draws = then(noButton, {pass(5), FAIL, FAIL, FAIL, FAIL, FAIL, FAIL, FAIL, FAIL}),
         .pressed = B23,
         .held = B23},
        {.name = "a press replaces the mode's, and adds to what it held",
         .action = 90,
         .pressedBefore = B2,
         .heldBefore = B2 | RIGHT,
         .draws = {PASS, pass(10), FAIL, FAIL, FAIL, FAIL, FAIL, FAIL},
         .pressed = B1,
         .held = B1 | B2 | RIGHT},
        {.name = "under the input lock the button is pressed, not held",
         .action = 90,
         .locked = true,
         .heldBefore = DOWN,
         .draws = {PASS, pass(10), FAIL, FAIL, FAIL, FAIL, FAIL, FAIL},
         .pressed = B1,
         .held = DOWN},
        {.name = "the gate of 75 fails", .action = 80, .draws = {fail(75)}},
        {.name = "animation ended", .action = 80, .animationEnded = true, .draws = {}},
        {.name = "action 69 is no special", .action = 69, .draws = {}},
        {.name = "action 254 is no special", .action = 254, .draws = {}},
        {.name = "character 8 as well", .id = 8, .action = 120, .draws = {fail(75)}},
    });
}

// Pins a chance of 98 and a range below 3.0. Draw 979 is the last success and 980 the first miss,
// and at exactly 3.0 the step does not even draw.
TEST_F(CpuCommonStepTest, FinishingPressOfAction271) {
    // The press is added to both words: B1 stays pressed and LEFT stays held beside the new
    // buttons. The rows for characters 7 and 16 show that the finishing press also follows their
    // own rules.
    runTable({
        {.name = "2.9 away, draw 0",
         .action = 271,
         .gap = 2.9f,
         .draws = {of1001(0)},
         .pressed = B23,
         .held = B23},
        {.name = "2.9 away, draw 979",
         .action = 271,
         .gap = 2.9f,
         .pressedBefore = B1,
         .heldBefore = LEFT,
         .draws = {of1001(979)},
         .pressed = B1 | B23,
         .held = LEFT | B23},
        {.name = "2.9 away, draw 980", .action = 271, .gap = 2.9f, .draws = {of1001(980)}},
        {.name = "2.9 away, draw 1000", .action = 271, .gap = 2.9f, .draws = {of1001(1000)}},
        {.name = "the gap's size counts",
         .action = 271,
         .gap = -2.9f,
         .draws = {of1001(0)},
         .pressed = B23,
         .held = B23},
        {.name = "3.0 away: no draw", .action = 271, .gap = 3.0f, .draws = {}},
        {.name = "character 7's rules end on it",
         .id = 7,
         .action = 271,
         .draws = {of1001(0)},
         .pressed = B23,
         .held = B23},
        {.name = "character 16 outside its blocks",
         .id = 16,
         .action = 271,
         .draws = {of1001(0)},
         .pressed = B23,
         .held = B23},
        {.name = "another action", .action = 270, .gap = 0.5f, .draws = {}},
    });
}

// This character's rules take the place of the generic ones, so a special outside them takes no
// draw, where character 5 in action 80 would start with the gate of 75.
TEST_F(CpuCommonStepTest, DornsActionRulesAndNoGenericFollowUps) {
    // The two rules write the pressed word differently. Action 88 replaces it, so the earlier B1
    // is gone, while action 90 adds its three buttons to the RIGHT already there. Neither touches
    // the held word. The ground rule applies at a height of 0.1 and no longer at 0.2.
    runTable({
        {.name = "88 on the ground: button 3 on react 4",
         .id = 7,
         .action = 88,
         .height = 0.1f,
         .pressedBefore = B1,
         .heldBefore = B1,
         .draws = {rPass(4)},
         .pressed = B3,
         .held = B1},
        {.name = "92 on the ground, react fails",
         .id = 7,
         .action = 92,
         .height = 0.1f,
         .pressedBefore = B1,
         .draws = {rFail(4)},
         .pressed = B1},
        {.name = "88 at 0.2: nothing", .id = 7, .action = 88, .height = 0.2f, .draws = {}},
        {.name = "90 against a downed target with a full gauge",
         .id = 7,
         .action = 90,
         .situation = D | FULL | HALF,
         .pressedBefore = RIGHT,
         .draws = {rPass(40)},
         .pressed = RIGHT | B123},
        {.name = "90 without the full gauge", .id = 7, .action = 90, .situation = D, .draws = {}},
        {.name = "78: nothing", .id = 7, .action = 78, .draws = {}},
        {.name = "a running special: no generic follow-ups",
         .id = 7,
         .action = 80,
         .situation = HALF,
         .draws = {}},
        {.name = "another special", .id = 7, .action = 200, .draws = {}},
    });
}

// The action picks one of four groups of rules, and neighbouring actions such as 71 and 107 fall
// through to the generic gate. Within a group later successes replace earlier ones, so the draws
// continue after a hit.
TEST_F(CpuCommonStepTest, YessasFourActionGroups) {
    // In the near row of action 70 the first draw, 2400, is already a hit at a chance of 32 and
    // sets button 1; the second misses and the third sets button 3, which stands. On the wall, a
    // jump draw of 69 still adds a side and 70 does not. The next draw then picks left up to 49
    // and right from 50. Going up alone therefore takes one draw fewer.
    runTable({
        // The dash special.
        {.name = "70 far: react 24, the first of three",
         .id = 13,
         .action = 70,
         .gap = 1.5f,
         .draws = {rPass(24), rFail(24), rFail(24)},
         .pressed = B1,
         .held = B1},
        {.name = "70 near: react 32, the last success stands",
         .id = 13,
         .action = 70,
         .gap = 0.5f,
         .draws = {rFail(24), rFail(32), rPass(32)},
         .pressed = B3,
         .held = B3},
        {.name = "70 with no success: held becomes the pressed word",
         .id = 13,
         .action = 70,
         .gap = 1.5f,
         .heldBefore = RIGHT,
         .draws = {rFail(24), rFail(24), rFail(24)}},
        {.name = "70 under the input lock: pressed, held 0",
         .id = 13,
         .action = 70,
         .gap = 0.5f,
         .locked = true,
         .heldBefore = RIGHT,
         .draws = {rPass(32), FAIL, FAIL},
         .pressed = B1},
        // On the wall.
        {.name = "20: up and a side on the chance of 8, left",
         .id = 13,
         .action = 20,
         .draws = {rFail(6), rFail(6), rFail(6), rFail(6), rFail(6), pass(8), of101(69), of101(49)},
         .pressed = UP,
         .held = UP | LEFT},
        {.name = "21: up and right",
         .id = 13,
         .action = 21,
         .draws = {rFail(6), rFail(6), rFail(6), rFail(6), rFail(6), pass(8), of101(69), of101(50)},
         .pressed = UP,
         .held = UP | RIGHT},
        {.name = "22: up alone",
         .id = 13,
         .action = 22,
         .heldBefore = DOWN,
         .draws = {rFail(6), rFail(6), rFail(6), rFail(6), rFail(6), pass(8), of101(70)},
         .pressed = UP,
         .held = DOWN | UP},
        {.name = "23 at half gauge: buttons 2 and 3 last, down held",
         .id = 13,
         .action = 23,
         .situation = HALF,
         .draws = {rPass(6), rPass(6), rPass(6), rPass(6), rPass(6), fail(8)},
         .pressed = B23,
         .held = DOWN},
        {.name = "20 without the half gauge: the fourth press needs it",
         .id = 13,
         .action = 20,
         .draws = {rFail(6), rFail(6), rPass(6), rPass(6), rFail(6), fail(8)},
         .pressed = B3},
        {.name = "20 after a press: only the dash when close, facing right",
         .id = 13,
         .action = 20,
         .gap = 0.5f,
         .pressedBefore = B1,
         .draws = {rPass(8)},
         .pressed = B1,
         .commonMarks = {DASH_R}},
        {.name = "20 after a marked command, facing left",
         .id = 13,
         .action = 20,
         .gap = 0.69f,
         .draws = {rPass(8)},
         .commonMarks = {DASH_L},
         .prepare =
             [](LCharacter& f) {
                 // Sets the flag without marking a state, so the expected character marks stay
                 // empty. An issued command has the same effect as a pressed button: the wall
                 // presses and the jump are skipped, and only the dash is left.
                 f.cpuState.commandIssued = 1;
                 // Turns the dash from state 1 to state 0. The gap of 0.69 is just inside the dash
                 // range.
                 f.facingFlags |= LCharacter::FACING_LEFT;
             }},
        {.name = "20 under the lock: a pressed button does not count",
         .id = 13,
         .action = 20,
         .gap = 0.7f,
         .locked = true,
         .pressedBefore = B1,
         .draws = {rPass(6), rFail(6), rFail(6), rFail(6), rFail(6), fail(8)},
         .pressed = B1},
        // In the air and the leaps.
        {.name = "12 at the left wall: left pressed, nothing held",
         .id = 13,
         .action = 12,
         .heldBefore = UP,
         .draws = {rPass(24), rFail(54)},
         .pressed = LEFT,
         .prepare = [](LCharacter& f) { f.contactFlags = LMove::CONTACT_LEFT_WALL; }},
        {.name = "95 at the right wall, then the jump",
         .id = 13,
         .action = 95,
         .draws = {rPass(24), rPass(54), of101(70)},
         .pressed = UP,
         .held = UP,
         .prepare = [](LCharacter& f) { f.contactFlags = LMove::CONTACT_RIGHT_WALL; }},
        {.name = "96 away from the walls, close: jump up-right and dash",
         .id = 13,
         .action = 96,
         .gap = 0.2f,
         .draws = {rPass(54), of101(69), of101(50), rPass(8)},
         .pressed = UP,
         .held = UP | RIGHT,
         .commonMarks = {DASH_R},
         .prepare = [](LCharacter& f) { f.contactFlags = 0; }},
        {.name = "100 under the lock: up pressed, only the side held",
         .id = 13,
         .action = 100,
         .locked = true,
         .heldBefore = B1,
         .draws = {rPass(54), of101(69), of101(49)},
         .pressed = UP,
         .held = LEFT,
         .prepare = [](LCharacter& f) { f.contactFlags = 0; }},
        // The warp.
        {.name = "101: the held button, the last success standing",
         .id = 13,
         .action = 101,
         .pressedBefore = B1,
         .draws = {pass(50), fail(50), fail(50), pass(50)},
         .pressed = B1,
         .held = B23},
        {.name = "106: no success",
         .id = 13,
         .action = 106,
         .heldBefore = DOWN,
         .draws = {fail(50), fail(50), fail(50), fail(50)},
         .held = DOWN},
        {.name = "107: the generic follow-ups", .id = 13, .action = 107, .draws = {fail(75)}},
        {.name = "71: the generic follow-ups", .id = 13, .action = 71, .draws = {fail(75)}},
    });
}

// Covers two rules: buttons while falling late in a stance, and four variants of command 40. When
// the conditions of the first are not met, actions such as 130 go on to the generic gate.
TEST_F(CpuCommonStepTest, QuellinsStanceButtonsAndCommand40) {
    // Meets all the falling conditions at once, so a row that uses it can break a single one, as
    // the height of 0.71 does.
    auto falling = [](LCharacter& f) {
        f.velocity.y = -0.05f;
        f.actionFrame = 20;
    };
    // The stance takes all four button draws and the last success stands, so in action 148 button
    // 3 gives way to 2 and 3 together. For command 40 a guard outranks being down: with G | D,
    // draw 800 misses at 8, although it would hit at 48. Against a downed target with half gauge,
    // draw 2400 hits all four variants, which only the 48 allows.
    runTable({
        {.name = "130 falling late: button 1",
         .id = 6,
         .action = 130,
         .height = 0.5f,
         .draws = {rPass(24), rFail(24), rFail(26), rFail(8)},
         .pressed = B1,
         .held = B1,
         .prepare = falling},
        {.name = "148 at the bounds: button 3 then 2+3",
         .id = 6,
         .action = 148,
         .height = 0.7f,
         .draws = {rFail(24), rFail(24), rPass(26), rPass(8)},
         .pressed = B23,
         .held = B23,
         .prepare =
             [](LCharacter& f) {
                 // The slowest fall accepted here, combined with frame 20 and a height of 0.7, so
                 // the row sits close to three limits at once and must still press.
                 f.velocity.y = -0.03f;
                 f.actionFrame = 20;
             }},
        {.name = "125 under the lock: pressed, held 0",
         .id = 6,
         .action = 125,
         .locked = true,
         .heldBefore = DOWN,
         .draws = {rPass(24), FAIL, FAIL, FAIL},
         .pressed = B1,
         .prepare = falling},
        {.name = "frame 19: the generic follow-ups instead",
         .id = 6,
         .action = 130,
         .draws = {fail(75)},
         .prepare =
             [](LCharacter& f) {
                 // The fall is fast enough, so the frame count of 19 alone rejects the stance
                 // rule.
                 f.velocity.y = -0.05f;
                 f.actionFrame = 19;
             }},
        {.name = "rising: the generic follow-ups instead",
         .id = 6,
         .action = 130,
         .draws = {fail(75)},
         .prepare =
             [](LCharacter& f) {
                 // Still moving down, but slower than the -0.03 that is accepted above. The frame
                 // is well past 20, which leaves the speed as the only cause.
                 f.velocity.y = -0.02f;
                 f.actionFrame = 30;
             }},
        {.name = "above 0.7: the generic follow-ups instead",
         .id = 6,
         .action = 130,
         .height = 0.71f,
         .draws = {fail(75)},
         .prepare = falling},
        {.name = "101 against a guard: react 8 per variant",
         .id = 6,
         .action = 101,
         .situation = G | D,
         .draws = {rPass(8), rFail(8), rPass(8), rPass(8)},
         .marks = {40, 42}},
        {.name = "124 against a downed target with half gauge: react 48",
         .id = 6,
         .action = 124,
         .situation = D | HALF,
         .draws = {rFail(24), rFail(24), rFail(24), rFail(24)},
         .marks = {40, 41, 42, 43}},
        {.name = "110 otherwise: react 24",
         .id = 6,
         .action = 110,
         .draws = {rFail(24), rPass(24), rFail(24), rFail(24)},
         .marks = {41}},
        {.name = "110 read facing left: command 44",
         .id = 6,
         .action = 110,
         .draws = {rPass(24), FAIL, FAIL, FAIL},
         .marks = {44},
         .prepare = [](LCharacter& f) { f.facingFlags |= LCharacter::FACING_INPUT_LEFT; }},
    });
}

// Actions 87 to 229 make three draws, one per button, and 86 and 230 on either side use the
// generic gate. The three draws are taken even when nothing can be pressed, as in the recovering
// row, where PASS three times presses nothing.
TEST_F(CpuCommonStepTest, HarvosFollowUpButtons) {
    // Draw 400 is the probe: it misses the normal 4 and hits the raised 8. It shows button 1
    // raised against a downed target and button 3 against a moving one. Button 2 has no chance
    // unless the target is airborne and neither reacting nor guarding, so PASS in the middle does
    // nothing in the first row. If buttons 1 and 3 both hit, button 3 stands.
    runTable({
        {.name = "87: button 1 on react 4",
         .id = 10,
         .action = 87,
         .draws = {rPass(4), PASS, rFail(4)},
         .pressed = B1,
         .held = B1},
        {.name = "87: button 3 last",
         .id = 10,
         .action = 87,
         .heldBefore = RIGHT,
         .draws = {rPass(4), FAIL, rPass(4)},
         .pressed = B3,
         .held = RIGHT | B3},
        {.name = "87 against a downed target: react 8",
         .id = 10,
         .action = 87,
         .situation = D,
         .draws = {rFail(4), FAIL, FAIL},
         .pressed = B1,
         .held = B1},
        {.name = "87 against a moving target: react 8",
         .id = 10,
         .action = 87,
         .situation = M,
         .draws = {FAIL, FAIL, rFail(4)},
         .pressed = B3,
         .held = B3},
        {.name = "87 against an airborne target: button 2 on react 8",
         .id = 10,
         .action = 87,
         .situation = A,
         .draws = {rFail(4), rPass(8), rFail(4)},
         .pressed = B2,
         .held = B2},
        {.name = "airborne but reacting: no button 2",
         .id = 10,
         .action = 150,
         .situation = A | K,
         .draws = {rFail(4), PASS, rFail(4)}},
        {.name = "airborne but guarding: no button 2",
         .id = 10,
         .action = 150,
         .situation = A | G,
         .draws = {rFail(4), PASS, rFail(4)}},
        {.name = "recovering: none at all",
         .id = 10,
         .action = 87,
         .situation = R | A | D,
         .draws = {PASS, PASS, PASS}},
        {.name = "229 under the lock: pressed, not held",
         .id = 10,
         .action = 229,
         .locked = true,
         .heldBefore = LEFT,
         .draws = {rPass(4), FAIL, FAIL},
         .pressed = B1,
         .held = LEFT},
        {.name = "86: the generic follow-ups", .id = 10, .action = 86, .draws = {fail(75)}},
        {.name = "230: the generic follow-ups", .id = 10, .action = 230, .draws = {fail(75)}},
    });
}

// Two separate rules for character 15: a press in action 96, and jumps over its own set shot that
// are tried when nothing has been pressed or issued yet. The jumps hold a direction and mark a
// common state but press nothing.
TEST_F(CpuCommonStepTest, MavikAction96AndTheSetShotJumps) {
    // A jump replaces held directions and keeps buttons, so DOWN | B1 becomes B1 | UP. All window
    // limits are exclusive, which is why rows placed exactly on one take no draw. Where the high
    // and low windows overlap, as at sx -1.5, the 30 is tried first and then the 5. After a jump,
    // action 271 measures to the shot: 2.7 + 0.3 = 3.0 is out of range even with the target at
    // 0.5.
    runTable({
        {.name = "96: button 1 on react 1",
         .id = 15,
         .action = 96,
         .pressedBefore = B2,
         .draws = {rPass(1)},
         .pressed = B1 | B2},
        {.name = "96: react 1 fails", .id = 15, .action = 96, .draws = {rFail(1)}},
        {.name = "96 against a downed target: react 40",
         .id = 15,
         .action = 96,
         .situation = D,
         .draws = {rFail(1)},
         .pressed = B1},
        {.name = "96 against a guard: react 1",
         .id = 15,
         .action = 96,
         .situation = G | D,
         .draws = {rFail(1)}},
        {.name = "97: the generic follow-ups", .id = 15, .action = 97, .draws = {fail(75)}},
        // The jumps: sx from the fighter, sy from its middle (body height 2).
        {.name = "straight up over a shot in front",
         .id = 15,
         .heldBefore = DOWN | B1,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {rPass(30)},
         .held = B1 | UP,
         .commonMarks = {HIGH_JUMP}},
        {.name = "sy is taken from the fighter's middle",
         .id = 15,
         .setShotDx = 0.3f,
         .setShotDy = 3.0f,
         .draws = {rPass(30)},
         .held = UP,
         .commonMarks = {HIGH_JUMP}},
        {.name = "the chance fails",
         .id = 15,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {rFail(30)}},
        {.name = "sx 0.1 is outside", .id = 15, .setShotDx = 0.1f, .setShotDy = 2.0f, .draws = {}},
        {.name = "sx 0.5 is outside", .id = 15, .setShotDx = 0.5f, .setShotDy = 2.0f, .draws = {}},
        {.name = "sy 0.9 is outside",
         .id = 15,
         .setShotDx = 0.3f,
         .setShotDy = 0.9f,
         .bodyHeight = 0.0f,
         .draws = {}},
        {.name = "sy 2.6 is outside",
         .id = 15,
         .setShotDx = 0.3f,
         .setShotDy = 2.6f,
         .bodyHeight = 0.0f,
         .draws = {}},
        {.name = "up-left over a shot behind",
         .id = 15,
         .setShotDx = -1.0f,
         .setShotDy = 2.0f,
         .draws = {rPass(30)},
         .held = UP | LEFT,
         .commonMarks = {HIGH_JUMP}},
        {.name = "sx -0.1 is outside",
         .id = 15,
         .setShotDx = -0.1f,
         .setShotDy = 2.0f,
         .draws = {}},
        {.name = "the low window behind after the high one fails",
         .id = 15,
         .setShotDx = -1.5f,
         .setShotDy = 2.0f,
         .draws = {rFail(30), rPass(5)},
         .held = UP | LEFT,
         .commonMarks = {HIGH_JUMP}},
        {.name = "sx -1.1 is outside the low window behind",
         .id = 15,
         .setShotDx = -1.1f,
         .setShotDy = 2.0f,
         .draws = {rFail(30)}},
        {.name = "sx -2.5 is outside",
         .id = 15,
         .setShotDx = -2.5f,
         .setShotDy = 2.0f,
         .draws = {}},
        {.name = "up-right over a shot ahead",
         .id = 15,
         .setShotDx = 2.0f,
         .setShotDy = 2.0f,
         .draws = {rPass(30)},
         .held = UP | RIGHT,
         .commonMarks = {HIGH_JUMP}},
        {.name = "sx 2.2 only in the low window ahead",
         .id = 15,
         .setShotDx = 2.2f,
         .setShotDy = 2.0f,
         .draws = {rPass(5)},
         .held = UP | RIGHT,
         .commonMarks = {HIGH_JUMP}},
        {.name = "sx 1.8 only in the high window ahead",
         .id = 15,
         .setShotDx = 1.8f,
         .setShotDy = 2.0f,
         .draws = {rFail(30)}},
        {.name = "sx 2.8 is outside", .id = 15, .setShotDx = 2.8f, .setShotDy = 2.0f, .draws = {}},
        {.name = "sy 0.6 is outside the low window",
         .id = 15,
         .setShotDx = 2.5f,
         .setShotDy = 0.6f,
         .bodyHeight = 0.0f,
         .draws = {}},
        {.name = "sy 1.6 is outside the low window",
         .id = 15,
         .setShotDx = 2.5f,
         .setShotDy = 1.6f,
         .bodyHeight = 0.0f,
         .draws = {}},
        {.name = "a button already pressed: no jump",
         .id = 15,
         .pressedBefore = B1,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {},
         .pressed = B1},
        {.name = "a direction pressed counts as nothing",
         .id = 15,
         .pressedBefore = RIGHT,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {rPass(30)},
         .pressed = RIGHT,
         .held = UP,
         .commonMarks = {HIGH_JUMP}},
        {.name = "a button pressed under the lock counts as nothing",
         .id = 15,
         .locked = true,
         .pressedBefore = B1,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {rPass(30)},
         .pressed = B1,
         .held = UP,
         .commonMarks = {HIGH_JUMP}},
        {.name = "a marked command: no jump",
         .id = 15,
         .setShotDx = 0.3f,
         .setShotDy = 2.0f,
         .draws = {},
         .prepare = [](LCharacter& f) { f.cpuState.commandIssued = 1; }},
        // The set shot's distance replaces the gap of the finishing press.
        {.name = "271 far from the target, jumping a shot at 1.0",
         .id = 15,
         .action = 271,
         .gap = 5.0f,
         .setShotDx = 1.0f,
         .setShotDy = 2.0f,
         .draws = {rPass(30), of1001(979)},
         .pressed = B23,
         .held = UP | RIGHT | B23,
         .commonMarks = {HIGH_JUMP}},
        {.name = "271 far from the target without the jump",
         .id = 15,
         .action = 271,
         .gap = 5.0f,
         .setShotDx = 1.0f,
         .setShotDy = 2.0f,
         .draws = {rFail(30)}},
        {.name = "271 close to the target, jumping a shot 3.0 from its edge",
         .id = 15,
         .action = 271,
         .gap = 0.5f,
         .setShotDx = 2.7f,
         .setShotDy = 2.0f,
         .draws = {rPass(5)},
         .held = UP | RIGHT,
         .commonMarks = {HIGH_JUMP},
         .prepare = [](LCharacter& f) { f.cpuState.halfWidth = -0.3f; }},
    });
}

// Four ranges of actions, each with its own scheme of chances: 70 to 77, 78 to 86, 105 to 112 and
// 113 to 118. Action 119 is past the last and uses the generic gate. The clearing of buttons 1 to
// 3 in the first two ranges takes effect even if nothing is pressed afterwards.
TEST_F(CpuCommonStepTest, LiraesFourBlocks) {
    // A shot within range changes the draws of action 82: one more reaction is tried, and its
    // success ends the step with the buttons cleared.
    auto shotNear = [](LCharacter& f) { f.cpuState.shotDistance = 1.0f; };
    // In the first range a hit ends the draws, and the chance is halved as an integer: 1 / 2 is 0
    // against a guard, so PASS fails. In the last two ranges the sense is reversed: a successful
    // chance leaves the buttons alone and a miss holds them. For action 110 the chance is 40 / 2 =
    // 20 against a guard and 90 / 6 = 15 with a shot near, so draws 200 and 150 are the first that
    // hold.
    runTable({
        // Actions 70 to 77.
        {.name = "70 within 1.2: react 4, buttons 1 to 3 cleared first",
         .id = 16,
         .action = 70,
         .pressedBefore = B2 | B5,
         .heldBefore = B3 | DOWN,
         .draws = {rPass(4)},
         .pressed = B1,
         .held = DOWN | B1},
        {.name = "77: button 3 after two failures",
         .id = 16,
         .action = 77,
         .draws = {rFail(4), rFail(4), rPass(4)},
         .pressed = B3,
         .held = B3},
        {.name = "70 beyond 1.2: react 2, nothing pressed but cleared",
         .id = 16,
         .action = 70,
         .gap = 1.5f,
         .pressedBefore = B1 | B5,
         .heldBefore = B1 | B5,
         .draws = {rFail(2), rFail(2), rFail(2)},
         .pressed = B5,
         .held = B5},
        {.name = "70 against a downed target: react 24",
         .id = 16,
         .action = 70,
         .situation = D,
         .draws = {rPass(24)},
         .pressed = B1,
         .held = B1},
        {.name = "70 against a recovering target: react 0",
         .id = 16,
         .action = 70,
         .situation = R,
         .draws = {PASS, PASS, PASS}},
        {.name = "70 against a guard: react 1 / 2, so 0",
         .id = 16,
         .action = 70,
         .situation = G,
         .draws = {PASS, PASS, PASS}},
        {.name = "70 against a guard that is also down: k 1, kept whole",
         .id = 16,
         .action = 70,
         .situation = G | D,
         .draws = {rFail(1), rPass(1)},
         .pressed = B2,
         .held = B2},
        {.name = "74 under the lock: pressed, not held",
         .id = 16,
         .action = 74,
         .locked = true,
         .heldBefore = DOWN | B1,
         .draws = {rPass(4)},
         .pressed = B1,
         .held = DOWN},
        // Actions 78 to 86.
        {.name = "78 close: button 1 on react 24 after the middle one's 0",
         .id = 16,
         .action = 78,
         .gap = 0.5f,
         .draws = {FAIL, FAIL, rPass(24)},
         .pressed = B1,
         .held = B1},
        {.name = "78 close to an airborne target: button 2 on react 7",
         .id = 16,
         .action = 78,
         .situation = A,
         .gap = 0.5f,
         .draws = {rPass(7)},
         .pressed = B2,
         .held = B2},
        {.name = "86 at 1.0: k1 1 on react 100, button 3 on react 24",
         .id = 16,
         .action = 86,
         .gap = 1.0f,
         .draws = {PASS, FAIL, FAIL, FAIL, rPass(24)},
         .pressed = B3,
         .held = B3},
        {.name = "80 against a downed target: button 2 on react 4",
         .id = 16,
         .action = 80,
         .situation = D,
         .gap = 0.5f,
         .draws = {FAIL, rPass(4)},
         .pressed = B2,
         .held = B2},
        {.name = "80 against a recovering target: button 1 on react 4",
         .id = 16,
         .action = 80,
         .situation = R,
         .gap = 0.5f,
         .draws = {FAIL, FAIL, rPass(4)},
         .pressed = B1,
         .held = B1},
        {.name = "82 with a shot near: nothing more after the clearing",
         .id = 16,
         .action = 82,
         .gap = 0.5f,
         .pressedBefore = B1,
         .heldBefore = B1 | LEFT,
         .draws = {FAIL, PASS},
         .held = LEFT,
         .prepare = shotNear},
        {.name = "82 with a shot near, react fails",
         .id = 16,
         .action = 82,
         .gap = 0.5f,
         .draws = {FAIL, FAIL, FAIL, rPass(24)},
         .pressed = B1,
         .held = B1,
         .prepare = shotNear},
        // Her state-3 command or actions 105 to 112.
        {.name = "105: all three held when chance 8 fails",
         .id = 16,
         .action = 105,
         .gap = 0.5f,
         .heldBefore = DOWN,
         .draws = {PASS, fail(8)},
         .held = DOWN | B123},
        {.name = "105: chance 8 succeeds",
         .id = 16,
         .action = 105,
         .gap = 0.5f,
         .draws = {PASS, pass(8)}},
        {.name = "112: react 100 fails", .id = 16, .action = 112, .gap = 0.5f, .draws = {FAIL}},
        {.name = "state 3 marked in another action",
         .id = 16,
         .action = 40,
         .gap = 0.5f,
         .draws = {PASS, fail(8)},
         .held = B123,
         .marks = {3},
         .prepare = [](LCharacter& f) { f.characterMatchState(3).matched = 1; }},
        {.name = "110 against a guard beyond 0.6: k 40 halved",
         .id = 16,
         .action = 110,
         .situation = G,
         .gap = 1.0f,
         .draws = {PASS, PASS, fail(20)},
         .held = B123},
        {.name = "110 close to a downed target with a shot near: k 90 / 6",
         .id = 16,
         .action = 110,
         .situation = D,
         .gap = 0.3f,
         .draws = {PASS, PASS, fail(15)},
         .held = B123,
         .prepare = [](LCharacter& f) { f.cpuState.shotDistance = 0.5f; }},
        // Actions 113 to 118.
        {.name = "113 at the full gauge: q 0",
         .id = 16,
         .action = 113,
         .gauge1 = 3000,
         .draws = {FAIL, PASS},
         .held = B1 | B2},
        {.name = "113 10 below: q 100 fails on draw 1000",
         .id = 16,
         .action = 113,
         .gauge1 = 2990,
         .draws = {FAIL, of1001(1000)},
         .held = B1 | B2},
        {.name = "113 10 below: q 100 succeeds on draw 999",
         .id = 16,
         .action = 113,
         .gauge1 = 2990,
         .draws = {FAIL, of1001(999)}},
        {.name = "113 11 below: never",
         .id = 16,
         .action = 113,
         .gauge1 = 2989,
         .draws = {FAIL, FAIL}},
        {.name = "118 empty gauge: never", .id = 16, .action = 118, .draws = {FAIL, FAIL}},
        {.name = "116 guarding and react 100: q 0",
         .id = 16,
         .action = 116,
         .draws = {PASS, FAIL},
         .held = B1 | B2,
         .prepare = [](LCharacter& f) { f.cpuState.guardHold = 5; }},
        {.name = "119: the generic follow-ups", .id = 16, .action = 119, .draws = {fail(75)}},
    });
}

// Sweeps the draw over both ends and the middle of its range, because a single value could not
// tell a chance of 0 from a small one.
TEST_F(CpuCommonStepTest, Action113AtTheFullGaugeHoldsForEveryDraw) {
    // Includes 999 and 1000, the two draws on which the row at 2990 gives different results.
    for (int k : {0, 1, 500, 999, 1000}) {
        SCOPED_TRACE(k);
        // A chance of 0 at 3000 means that no draw succeeds, not even draw 0, and so buttons 1 and
        // 2 are held each time.
        runTable({{.name = "full gauge",
                   .id = 16,
                   .action = 113,
                   .gauge1 = 3000,
                   .draws = {FAIL, of1001(k)},
                   .held = B1 | B2}});
        // Only 11 points lower the outcome is the opposite: nothing is held, even on draw 1000,
        // which would miss a chance of 100. Both draws are still taken.
        runTable({{.name = "11 below",
                   .id = 16,
                   .action = 113,
                   .gauge1 = 2989,
                   .draws = {FAIL, of1001(k)}}});
    }
}

} // namespace cpu_common_step_tests
