// The computer opponent's special-move choice as one table of pinned draws per character id:
// which per-character match states a call marks (base + command, mirrored under the input
// facing bit) or which input words it writes, and every draw it takes.
#include <gtest/gtest.h>

#include <vector>

#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "tests/fighter/cpu_fixture.h"

namespace cpu_attack_decision_tests {

using cpu_fixture::CpuTest;
using cpu_fixture::FAIL;
using cpu_fixture::of10001;
using cpu_fixture::of1001;
using cpu_fixture::PASS;
using cpu_fixture::PinnedDraws;

// Short names for the engine's input bits, so a row can OR a direction with buttons and compare
// the whole held or pressed word.
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;

// Each of these is a separate bit of the situation word, so a row may combine them with OR. A row
// that leaves the situation at 0 tests the rules that apply when none of them is set.
constexpr std::uint32_t R = 0x40000;
constexpr std::uint32_t G = 0x4000;
constexpr std::uint32_t D = 0x8000;
constexpr std::uint32_t A = 0x2000000;
constexpr std::uint32_t OWN_AIR = 0x800000;

// cpuChance (p) passes on pass (p) and fails on fail (p); react (p) likewise at a reaction
// chance of 1.
float pass(int p) {
    // A chance of p covers p * 10 of the 1001 possible draws, starting at 0. pass(7) is therefore
    // draw 69, the highest that still succeeds. p must be at least 1, since pass(0) would ask for
    // draw -1; rows that test a chance of 0 use the PASS constant instead.
    return of1001(p * 10 - 1);
}
float fail(int p) {
    // The lowest draw that misses: fail(7) is draw 70. Paired with pass(7) it pins the threshold
    // exactly, so a chance changed by a single point breaks a row. fail(100) is draw 1000, which
    // misses even a chance of 100.
    return of1001(p * 10);
}
float reactPass(int p) {
    // Reaction draws are ten times finer than chance draws: reactPass(60) is draw 5999 on a scale
    // of 0 to 10000, and reactPass(100) is draw 9999.
    return of10001(p * 100 - 1);
}

// One call's input and its complete expected result. Rows use designated initializers, which must
// follow the declaration order of these fields, so moving a field breaks the tables. Anything a
// row leaves out keeps the default given here.
struct DecisionCase {
    const char* name;
    std::uint32_t situation = 0;
    float gap = 1.0f;
    // Strengths 0 and 1 select button indexes 1 and 2, while 3 and 4 select themselves. A rule
    // that adds the button to its command thus marks 16 + 1 = 17 at strength 0 and 40 + 4 = 44 at
    // strength 4.
    std::int32_t strength = 2; // button index 0
    float height = 0.0f;
    bool inputLeft = false;
    // Listed in the order the call takes them. A chance that a rule skips has no entry, so an
    // entry too many fails just as a missing one does.
    std::vector<float> draws;
    // Must be in ascending order, because the check collects the marked states by rising index.
    // State 0 is a real state, so {0} and an empty list are different results.
    std::vector<int> marks = {};
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    // Runs after the standard setup, so it can override any value set there or reach fields that
    // have no column, such as the action id or an owned shot.
    void (*prepare)(LCharacter& fighter, LCharacter& target) = nullptr;
};

// Runs a table of rows through cpuAttackDecision. For each row it spawns the pair, fills the AI
// state the rules read, scripts the draws, makes one call and compares marks, input words and the
// issued flag. Since marks are compared as an exact list, a row also proves which states stayed
// unmarked.
class CpuAttackDecisionTest : public cpu_fixture::CpuCameraTest {
protected:
    void runTable(std::int32_t id, const std::vector<DecisionCase>& cases) {
        for (const DecisionCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "character " << id << ": " << c.name);
            // Spawning inside the loop gives each row its own pair, so the marks and flags left by
            // one row do not count towards the next.
            spawnOpponents();
            first->voiceSet = id;
            first->position.y = c.height;
            // Both branches write the bit, so a row's facing does not depend on the way the
            // fighter was spawned. The cast brings the complement, which C++ computes as an int,
            // back to the width of the flags.
            if (c.inputLeft)
                first->facingFlags |= LCharacter::FACING_INPUT_LEFT;
            else
                first->facingFlags &= static_cast<std::uint8_t>(~LCharacter::FACING_INPUT_LEFT);
            CpuAiState& cpu = first->cpuState;
            cpu.situation = c.situation;
            cpu.gap = c.gap;
            // The target starts level with the fighter and with no body height, which keeps
            // vertical distance out of the rules unless prepare changes it, as the anti-air row
            // for id 15 does.
            cpu.targetDy = 0.0f;
            second->cpuState.height = 0.0f;
            // With both words cleared, the expected held and pressed values are everything the
            // call wrote.
            first->commandInput.held = 0;
            first->commandInput.pressed = 0;
            // This must stay the last step before the call; moved earlier, its changes to the gap,
            // the gauge or targetDy could be overwritten by the setup.
            if (c.prepare)
                c.prepare(*first, *second);
            {
                // Created empty and then loaded from the row, because the length of the script
                // varies from row to row. The block limits the scripted draws to the one call
                // under test.
                PinnedDraws draws{};
                setScriptedGameDraws(c.draws.data(), c.draws.size());
                cpuAttackDecision(*first, c.strength);
                // The count catches a call that takes fewer draws than listed, and the overrun
                // check below catches one that asks for more. Together they pin the order and the
                // number of chances, even where the result would be the same.
                EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
                EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
            }
            std::vector<int> marked;
            // The index is narrowed to eight bits for the lookup, so this walk is valid only while
            // the state count is at most 256.
            for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
                if (first->characterMatchState(static_cast<std::uint8_t>(state)).matched)
                    marked.push_back(state);
            EXPECT_EQ(marked, c.marks);
            EXPECT_EQ(first->commandInput.held, c.held);
            EXPECT_EQ(first->commandInput.pressed, c.pressed);
            // The flag goes with marked states alone. Rows whose rules write input words directly,
            // as for id 7, expect it to stay 0.
            EXPECT_EQ(cpu.commandIssued, c.marks.empty() ? 0 : 1);
        }
    }
};

// Ids 1 to 16 have tables below, so 0 and 17 are the nearest values outside on either side. The
// empty draw lists matter as much as the empty marks: a call that leaves early must not consume a
// draw, or all later draws would shift.
TEST_F(CpuAttackDecisionTest, IdsOutsideTheRosterAndNoTargetMarkNothing) {
    runTable(0, {{.name = "id 0", .gap = 0.5f, .draws = {}}});
    runTable(17, {{.name = "id 17", .gap = 0.5f, .draws = {}}});
    runTable(8, {{.name = "no live target",
                  .gap = 0.5f,
                  .draws = {},
                  .prepare = [](LCharacter& /*fighter*/, LCharacter& target) { target.hp = 0; }}});
}

// The first two rows take no draw: in the air, height alone decides between state 16 + 1 = 17 and
// nothing. The last row misses by the smallest margin, with draws 600, 350 and 120 against chances
// of 60, 35 and 12.
TEST_F(CpuAttackDecisionTest, Tovan) {
    runTable(
        1,
        {
            {.name = "own air above 0.1: cmd 16 + b",
             .situation = OWN_AIR,
             .strength = 0,
             .height = 0.2f,
             .draws = {},
             .marks = {17}},
            {.name = "own air low: nothing", .situation = OWN_AIR, .height = 0.05f, .draws = {}},
            {.name = "near: cmd 40 on 7 (strength 2 is button 0)",
             .draws = {pass(7)},
             .marks = {40}},
            {.name = "near, a downed target far enough: ok40 off, cmd 8 next",
             .situation = D,
             .draws = {reactPass(100), pass(60), pass(40)},
             .marks = {8}},
            {.name = "far: all three missed", .gap = 2.0f, .draws = {fail(60), fail(35), fail(12)}},
        });
}

// The number added to a command depends on the rule as well as the button. Button 0 gives 16 + 1 =
// 17 close up but 8 + 0 = 8 far away, button 1 gives 8 + 1 = 9, and button 2 gives 8 + 2 = 10.
TEST_F(CpuAttackDecisionTest, Belric) {
    runTable(2, {
                    {.name = "close: cmd 16 with base 1 for button 0",
                     .gap = 0.5f,
                     .draws = {fail(6), pass(25)},
                     .marks = {17}},
                    {.name = "far: cmd 8 base 0 for button 0",
                     .gap = 1.5f,
                     .draws = {fail(5), fail(1), pass(100)},
                     .marks = {8}},
                    {.name = "far: cmd 8 base b for button 1",
                     .gap = 1.5f,
                     .strength = 0,
                     .draws = {fail(5), fail(1), pass(100)},
                     .marks = {9}},
                    {.name = "close, downed, button 2: ok40 off",
                     .situation = D,
                     .gap = 0.5f,
                     .strength = 1,
                     .draws = {reactPass(100), pass(50), fail(50), pass(100)},
                     .marks = {10}},
                });
}

// The first three rows share the draws 350 and 499 and differ only in gap and button. Button 1
// adds nothing at 0.5 but adds 1 at 2.0, where button 2 adds nothing.
TEST_F(CpuAttackDecisionTest, Garn) {
    runTable(3, {
                    {.name = "close: cmd 16 base 0 for button 1",
                     .gap = 0.5f,
                     .strength = 0,
                     .draws = {fail(35), pass(50)},
                     .marks = {16}},
                    {.name = "middle: cmd 16 base b for button 1",
                     .gap = 2.0f,
                     .strength = 0,
                     .draws = {fail(35), pass(50)},
                     .marks = {17}},
                    {.name = "middle: cmd 16 base 0 for button 2",
                     .gap = 2.0f,
                     .strength = 1,
                     .draws = {fail(35), pass(50)},
                     .marks = {16}},
                    {.name = "far, recovering: cmd 8 on 3",
                     .situation = R,
                     .gap = 3.0f,
                     .strength = 3,
                     .draws = {pass(3)},
                     .marks = {11}},
                });
}

// The far row pins the order of the two commands with equal chances: draw 300 misses command 16,
// then draw 299 hits command 8. Swapped rules would mark the wrong state.
TEST_F(CpuAttackDecisionTest, Mireth) {
    runTable(4, {
                    {.name = "guarding: cmd 40 on 6, button 4",
                     .situation = G,
                     .strength = 4,
                     .draws = {pass(6)},
                     .marks = {44}},
                    {.name = "far: cmd 8 after cmd 16",
                     .gap = 3.0f,
                     .draws = {fail(30), pass(30)},
                     .marks = {8}},
                });
}

// Occupies slot 1 only, which is enough to rule out commands 52 and 60.
void oswenArrowInSlotOne(LCharacter& fighter, LCharacter& /*target*/) {
    cpu_fixture::ownShotInPlay(fighter, 1);
}

// The raw draws sit on the edges of chances of 90, 10 and 20, so 899 hits and 900 goes on to the
// next rule. With the arrow in play the single draw goes straight to command 16: the two blocked
// commands are skipped without drawing. Against an airborne target the first chance falls from 90
// to 60.
TEST_F(CpuAttackDecisionTest, Oswen) {
    runTable(
        5,
        {
            {.name = "empty slots: cmd 52 for draws 0 to 899",
             .draws = {of1001(899)},
             .marks = {52}},
            {.name = "then cmd 60 for 0 to 99", .draws = {of1001(900), of1001(99)}, .marks = {60}},
            {.name = "then cmd 16 for 0 to 199",
             .draws = {of1001(900), of1001(100), of1001(199)},
             .marks = {16}},
            {.name = "all three missed", .draws = {of1001(900), of1001(100), of1001(200)}},
            {.name = "an airborne target: 52 on 60",
             .situation = A,
             .draws = {pass(60)},
             .marks = {52}},
            {.name = "a live arrow in slot 1: never 52 or 60, cmd 16 on 20",
             .draws = {PASS},
             .marks = {16},
             .prepare = &oswenArrowInSlotOne},
            {.name = "own air: nothing", .situation = OWN_AIR, .draws = {}},
        });
}

// The first row shows that the action is checked before any chance is drawn. The second goes
// through misses at 35 and 40 before command 40 hits with draw 799.
TEST_F(CpuAttackDecisionTest, Quellin) {
    runTable(
        6,
        {
            {.name = "in action 125: nothing",
             .draws = {},
             .prepare = [](LCharacter& fighter,
                           LCharacter& /*target*/) { fighter.actionId = 125; }},
            {.name = "close: cmd 40 on 80", .draws = {fail(35), fail(40), pass(80)}, .marks = {40}},
            {.name = "far, down: cmd 40 on 7",
             .situation = D,
             .gap = 3.0f,
             .draws = {pass(7)},
             .marks = {40}},
        });
}

// These rules write direction and button words instead of marking states. When both steps succeed
// the second replaces the first: the result is right and down with no left remaining from step X.
// Directions follow the input facing bit, so step X holds left when facing right and right when
// facing left. A near shot against a recovering target raises step X from 5 to 60.
TEST_F(CpuAttackDecisionTest, Dorn) {
    runTable(7,
             {
                 {.name = "own air, button 3: down held with 2 and 3",
                  .situation = OWN_AIR,
                  .strength = 3,
                  .height = 0.3f,
                  .draws = {pass(10)},
                  .held = DOWN,
                  .pressed = B2 | B3},
                 {.name = "close: step X then step Y",
                  .draws = {pass(5), pass(2)},
                  .held = RIGHT | DOWN,
                  .pressed = B3},
                 {.name = "close: step X alone",
                  .draws = {pass(5), fail(2)},
                  .held = LEFT,
                  .pressed = B3},
                 {.name = "close, missed, button 3: forward + down + 3",
                  .strength = 3,
                  .draws = {fail(5), pass(5)},
                  .held = RIGHT | DOWN,
                  .pressed = B2 | B3},
                 {.name = "close, a near shot against a recovering target: 60",
                  .situation = R,
                  .draws = {pass(60), fail(2)},
                  .held = LEFT,
                  .pressed = B3,
                  .prepare = [](LCharacter& fighter,
                                LCharacter& /*target*/) { fighter.cpuState.shotDistance = 1.0f; }},
                 {.name = "far, facing left: step Y in either case",
                  .gap = 2.0f,
                  .inputLeft = true,
                  .draws = {fail(5), pass(2)},
                  .held = LEFT | DOWN,
                  .pressed = B3},
                 {.name = "far, facing left: step X is toward the right",
                  .gap = 2.0f,
                  .inputLeft = true,
                  .draws = {pass(5), fail(2)},
                  .held = RIGHT,
                  .pressed = B3},
             });
}

// The three recovering rows walk one chain of chances, 1, 5 and 10, each row hitting one rule
// later than the row before. In the mirrored row the rule picks command 16, but the state marked
// is 8.
TEST_F(CpuAttackDecisionTest, Vaskor) {
    runTable(8, {
                    {.name = "0.3, recovering: cmd 0 on 1",
                     .situation = R,
                     .gap = 0.3f,
                     .draws = {pass(1)},
                     .marks = {0}},
                    {.name = "0.3, recovering: cmd 8 on 5",
                     .situation = R,
                     .gap = 0.3f,
                     .draws = {fail(1), pass(5)},
                     .marks = {8}},
                    {.name = "0.3, recovering: cmd 16 on 10",
                     .situation = R,
                     .gap = 0.3f,
                     .draws = {fail(1), fail(5), pass(10)},
                     .marks = {16}},
                    {.name = "far: cmd 16, mirrored to 8 under the input facing bit",
                     .gap = 3.0f,
                     .inputLeft = true,
                     .draws = {pass(30)},
                     .marks = {8}},
                    {.name = "own air: nothing", .situation = OWN_AIR, .draws = {}},
                });
}

// In the airborne row command 64 has a chance of 0: it still takes its draw, and even PASS does
// not mark it. The draw must therefore stay in the list, or the 40 for command 8 would be tested
// against the wrong value.
TEST_F(CpuAttackDecisionTest, Pimsy) {
    runTable(
        9,
        {
            {.name = "close: cmd 64 on 60", .gap = 0.5f, .draws = {FAIL, pass(60)}, .marks = {64}},
            {.name = "close, airborne target: 0 for cmd 64, cmd 8 on 40",
             .situation = A,
             .gap = 0.5f,
             .draws = {FAIL, PASS, pass(40)},
             .marks = {8}},
            {.name = "middle, button 1 beyond 0.8: ok8 off, cmd 0 base b",
             .gap = 1.0f,
             .strength = 0,
             .draws = {reactPass(100), pass(35), pass(100)},
             .marks = {1}},
            {.name = "far: cmd 0 on 70", .gap = 2.0f, .draws = {FAIL, pass(70)}, .marks = {0}},
        });
}

// Mirroring moves the command and leaves the added base alone: 64 + 2 = 66 becomes 68 + 2 = 70. At
// a gap of 2.0 the target's situation picks the rules, with a chance of 2 when it is down, 15 when
// it is airborne, and otherwise three misses before the close chain.
TEST_F(CpuAttackDecisionTest, Harvo) {
    runTable(10,
             {
                 {.name = "own air above 0.3: cmd 16 on 25",
                  .situation = OWN_AIR,
                  .height = 0.5f,
                  .draws = {pass(25)},
                  .marks = {16}},
                 {.name = "close: cmd 64 on 60", .gap = 1.0f, .draws = {pass(60)}, .marks = {64}},
                 {.name = "middle, down: cmd 64 base 2 on 2",
                  .situation = D,
                  .gap = 2.0f,
                  .draws = {pass(2)},
                  .marks = {66}},
                 {.name = "middle, down, facing left: mirrored to 68 base 2",
                  .situation = D,
                  .gap = 2.0f,
                  .inputLeft = true,
                  .draws = {pass(2)},
                  .marks = {70}},
                 {.name = "middle, airborne target: the far rules",
                  .situation = A,
                  .gap = 2.0f,
                  .draws = {pass(15)},
                  .marks = {8}},
                 {.name = "middle: the close chain last",
                  .gap = 2.0f,
                  .draws = {fail(20), fail(20), fail(30), pass(100)},
                  .marks = {0}},
             });
}

// The air row marks its state without a draw, while the far row needs a miss at 30 before command
// 52 is tried at 50.
TEST_F(CpuAttackDecisionTest, Elvarine) {
    runTable(
        11,
        {
            {.name = "own air above 0.3: cmd 16",
             .situation = OWN_AIR,
             .height = 0.5f,
             .draws = {},
             .marks = {16}},
            {.name = "guarding: cmd 60 on 11", .situation = G, .draws = {pass(11)}, .marks = {60}},
            {.name = "far: cmd 52 on 50",
             .gap = 3.0f,
             .draws = {fail(30), pass(50)},
             .marks = {52}},
        });
}

TEST_F(CpuAttackDecisionTest, Tobrel) {
    runTable(
        12,
        {
            {.name = "4.5: cmd 16 twice (base 1, then base b)",
             .gap = 4.5f,
             .strength = 1,
             .draws = {pass(30), pass(60)},
             .marks = {17, 18}},
            {.name = "4.5: the extra chance after three misses",
             .gap = 4.5f,
             .draws = {fail(30), fail(30), fail(12), pass(60)},
             .marks = {16}},
            {.name = "2.0: no extra chance", .gap = 2.0f, .draws = {fail(30), fail(30), fail(12)}},
            {.name = "close: cmd 8 on 5", .draws = {pass(5)}, .marks = {8}},
        });
}

// The second press is drawn only if the first part pressed something: 64 is followed by 65 in the
// first row, while five misses in the second end the call. The last of those is draw 1000, which
// misses a chance of 100.
TEST_F(CpuAttackDecisionTest, Yessa) {
    runTable(13, {
                     {.name = "close: cmd 64 base 0, then the second press",
                      .gap = 0.5f,
                      .strength = 0,
                      .draws = {pass(15), pass(30)},
                      .marks = {64, 65}},
                     {.name = "close: nothing pressed, no second press",
                      .gap = 0.5f,
                      .draws = {fail(15), fail(20), fail(5), fail(50), fail(100)}},
                     {.name = "own air close and level: cmd 16 on 20",
                      .situation = OWN_AIR,
                      .gap = 0.5f,
                      .draws = {pass(20)},
                      .marks = {16}},
                     {.name = "far: the tail chain",
                      .gap = 3.5f,
                      .draws = {fail(10), fail(10), fail(20), fail(15), pass(50)},
                      .marks = {40}},
                 });
}

// The base is the button index, so strength 3 gives 12 + 3 = 15 and strength 0 gives 0 + 1 = 1.
// The second row needs three misses before the close chain is reached.
TEST_F(CpuAttackDecisionTest, Snerravel) {
    runTable(
        14,
        {
            {.name = "near: cmd 12 with base s", .strength = 3, .draws = {pass(10)}, .marks = {15}},
            {.name = "near: the close chain's cmd 0 base b",
             .strength = 0,
             .draws = {fail(10), fail(25), fail(2), pass(6)},
             .marks = {1}},
            {.name = "own air above 0.3: cmd 28 on 50",
             .situation = OWN_AIR,
             .height = 0.5f,
             .draws = {fail(40), pass(50)},
             .marks = {28}},
        });
}

// Rows here cover both kinds of result: two end in state 16 + 2 = 18, and the anti-air row writes
// input words and marks nothing.
TEST_F(CpuAttackDecisionTest, Mavik) {
    runTable(15, {
                     // P 50 / 8 = 6 and j 2 both reduce to 0: the second tier's cmd 16 base 2 on 6.
                     {.name = "1.0, neither recovering nor guarding: on to the second tier",
                      .draws = {FAIL, FAIL, pass(90), pass(6)},
                      .marks = {18}},
                     {.name = "anti-air: forward and button 2",
                      .situation = A,
                      .draws = {pass(30)},
                      .held = RIGHT,
                      .pressed = B2,
                      .prepare = [](LCharacter& fighter,
                                    LCharacter& /*target*/) { fighter.cpuState.targetDy = 1.7f; }},
                     {.name = "its own set shot in slot 0: both 99 taken",
                      .draws = {PASS, FAIL, FAIL, FAIL, pass(6)},
                      .marks = {18},
                      .prepare =
                          [](LCharacter& fighter, LCharacter& /*target*/) {
                              // The rule looks at the fighter's own slot and at the shot behind
                              // the handle, so the row needs a real object and not just a number
                              // in the slot.
                              const std::uint32_t handle = battleObjectManager()->create(
                                  OBJTYPE_SHOT, "CpuSetShot", nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr);
                              LShot* shot = LObject::asShot(objectFromHandle(handle));
                              // A failed assertion returns from this lambda only; the row still
                              // makes its call, and the expectations after it are checked as well.
                              ASSERT_TRUE(shot);
                              shot->sceneEffectId = 213;
                              // The slot holds the handle and not the pointer, so the shot is
                              // looked up again when it is needed.
                              fighter.ownedShots[0] = handle;
                          }},
                 });
}

// Against a recovering target the second tier ends the call at every difficulty and level.
TEST_F(CpuAttackDecisionTest, MaviksSecondTierEndsAtOnceForARecoveringTarget) {
    // Twenty combinations take the same two draws, 600 and 200. If the difficulty or level scaled
    // these chances up, one of the draws would turn into a hit and change the result.
    for (const std::int32_t difficulty : {0, 1, 2, 3, 4}) {
        for (const std::int32_t level : {0, 3, 6, 9}) {
            SCOPED_TRACE(testing::Message() << difficulty << " " << level);
            // The table runner spawns with the default chance and factor, so this test sets up the
            // pair itself.
            spawnOpponents(cpuReactionChanceOf(difficulty), cpuLevelFactorOf(level));
            first->voiceSet = 15;
            first->cpuState.situation = R;
            first->cpuState.gap = 1.0f;
            // P 60 and j 20 both missed; nothing more.
            PinnedDraws draws{fail(60), fail(20)};
            cpuAttackDecision(*first, 2);
            draws.expectAllTaken();
            // No command may be issued once both chances have missed; a third rule being tried
            // would ask for a draw that is not scripted.
            EXPECT_EQ(first->cpuState.commandIssued, 0);
        }
    }
}

// The two gauge rows differ only in gauge1: the empty gauge ends in an input after five draws, the
// full one marks state 16 after seven. The air row expects button 2 in both words, unlike the air
// row for id 7, whose pressed buttons are not held.
TEST_F(CpuAttackDecisionTest, Lirae) {
    runTable(
        16,
        {
            {.name = "near: cmd 8 with the variant",
             .strength = 0,
             .draws = {PASS, FAIL, FAIL, pass(80)},
             .marks = {9}},
            {.name = "far, recovering, gauge empty: back with 2 and 3",
             .situation = R,
             .gap = 2.5f,
             .draws = {PASS, PASS, PASS, PASS, pass(10)},
             .held = LEFT,
             .pressed = B2 | B3,
             .prepare = [](LCharacter& fighter, LCharacter& /*target*/) { fighter.gauge1 = 0; }},
            {.name = "far, recovering, gauge full: q 0, then c8 / 10 and the step 3 chances",
             .situation = R,
             .gap = 2.5f,
             .draws = {PASS, PASS, PASS, PASS, FAIL, FAIL, pass(10)},
             .marks = {16},
             .prepare = [](LCharacter& fighter,
                           LCharacter& /*target*/) { fighter.gauge1 = fighter.gauge1Max; }},
            {.name = "own air high: down held, pressed ORed into held",
             .situation = OWN_AIR,
             .gap = 2.0f,
             .strength = 0,
             .height = 1.2f,
             .draws = {pass(5)},
             .held = DOWN | B2,
             .pressed = B2},
        });
}

} // namespace cpu_attack_decision_tests
