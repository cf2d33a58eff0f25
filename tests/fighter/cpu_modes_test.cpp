// The computer opponent's decision modes as tables of pinned draws: the pass loop's timer
// rules, the neutral and pressing sub-states, the attack attempts; then the neutral mode's
// share of far presses over a seeded generator, and whole computer-versus-computer battles
// run twice.
#include <gtest/gtest.h>

#include <vector>

#include "game/app/game_stat_manager.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/state_hasher.h"
#include "game/fighter/cpu_decision_terms.h"
#include "tests/fighter/cpu_fixture.h"
#include "tests/support/battle/seeded_generators.h"

namespace cpu_modes_tests {

using cpu_fixture::CpuTest;
using cpu_fixture::FAIL;
using cpu_fixture::giving;
using cpu_fixture::of10001;
using cpu_fixture::PASS;
using cpu_fixture::PinnedDraws;

// The draw for a mode timer's random part, k from 0 to 120. A renewed timer starts at 60 + k and
// loses one in the same step, so k = 30 leaves 89 and k = 0 leaves 59.
float of121(int k) {
    return giving(k, 121.0f);
}
// The same for the shorter part with k from 0 to 30. In the start-up row k = 12 leaves a timer of
// 11, with no base added and one step already counted off.
float of31(int k) {
    return giving(k, 31.0f);
}

// Installed as a test shot's onRegisterBoxes hook. It adds nothing, so such a shot counts through
// its team and position alone.
void ignoreShotBoxes(LShot* /*shot*/) {}

constexpr std::uint8_t TRAIT_A = CpuAiState::FLAG_TRAIT_A;
constexpr std::uint8_t TRAIT_B = CpuAiState::FLAG_TRAIT_B;
// The second fighter stands on the larger x, so for the first fighter RIGHT is toward the target
// and LEFT is away from it.
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;
constexpr std::uint32_t UP = CommandInput::DIRECTION_UP;

// The pass loop with modes that return at once (a guard hold keeps both shot checks busy): what
// is left are the pre-step's one chance and the timer rules.
TEST_F(CpuTest, TheModeTimerRules) {
    // Each row gives the state before one cpuStep, the draws that step must take in this order,
    // and the state after it. The leading FAIL is the pre-step's chance; the row that leaves
    // start-up lists its timer draw before it. Chances sit on their edge: 80 % on the 10001 scale
    // passes at 7999 and fails at 8000.
    const struct {
        const char* name;
        std::uint8_t mode;
        std::int16_t modeTimer;
        std::uint8_t traits;
        // Action 1 is an idle target here. Action 280 counts as downed and lets a running timer be
        // cut; action 283 counts as recovering and lets pressing end early.
        std::uint16_t targetAction;
        std::int16_t targetHp;
        bool startWithoutTarget;
        std::vector<float> draws;
        // Modes in these rows: 0 neutral, 3 pressing, 7 start-up. A switch between neutral and
        // pressing clears the sub-state and its timer, while a mode that stays keeps sub-state 2
        // and only counts its sub-timer from 7 to 6.
        std::uint8_t modeAfter, subStateAfter;
        std::int16_t subTimerAfter, modeTimerAfter;
        // Defaulted so that only the row with a shot has to name it.
        bool shotIncoming = false;
    } cases[] = {
        {"neutral timer out: 80 % moves to pressing",
         0,
         0,
         0,
         1,
         1000,
         false,
         {FAIL, of10001(7999), of121(30)},
         3,
         0,
         0,
         89},
        {"neutral timer out: 80 % fails, the timer renews",
         0,
         0,
         0,
         1,
         1000,
         false,
         {FAIL, of10001(8000), of121(0)},
         0,
         2,
         6,
         59},
        {"trait A presses on 40 %",
         0,
         0,
         TRAIT_A,
         1,
         1000,
         false,
         {FAIL, of10001(3999), of121(0)},
         3,
         0,
         0,
         59},
        {"trait A stays neutral at 40 %",
         0,
         0,
         TRAIT_A,
         1,
         1000,
         false,
         {FAIL, of10001(4000), of121(0)},
         0,
         2,
         6,
         59},
        {"a downed target cuts a running timer on two draws",
         0,
         10,
         0,
         280,
         1000,
         false,
         {FAIL, of10001(4999), of10001(4999)},
         0,
         2,
         6,
         0},
        {"an incoming shot cuts a running timer on two draws",
         0,
         10,
         0,
         1,
         1000,
         false,
         {FAIL, of10001(4999), of10001(4999)},
         0,
         2,
         6,
         0,
         true},
        {"the first of the two fails: no second draw",
         0,
         10,
         0,
         280,
         1000,
         false,
         {FAIL, of10001(5000)},
         0,
         2,
         6,
         9},
        {"the second of the two fails",
         0,
         10,
         0,
         280,
         1000,
         false,
         {FAIL, of10001(0), of10001(5000)},
         0,
         2,
         6,
         9},
        {"a running timer with nothing to cut it draws nothing",
         0,
         10,
         0,
         1,
         1000,
         false,
         {FAIL},
         0,
         2,
         6,
         9},
        {"pressing timer out: 90 % keeps pressing",
         3,
         0,
         0,
         1,
         1000,
         false,
         {FAIL, of10001(8999), of121(10)},
         3,
         2,
         6,
         69},
        {"pressing timer out: back to neutral",
         3,
         0,
         0,
         1,
         1000,
         false,
         {FAIL, of10001(9000), of31(5)},
         0,
         0,
         0,
         64},
        {"a recovering target sends pressing back to neutral",
         3,
         10,
         0,
         283,
         1000,
         false,
         {FAIL, of10001(9000), of31(0)},
         0,
         0,
         0,
         29},
        {"unless 90 % succeeds", 3, 10, 0, 283, 1000, false, {FAIL, of10001(0)}, 3, 2, 6, 9},
        {"start-up without a live target stays", 7, 0, 0, 1, 0, true, {}, 7, 2, 6, 0},
        {"start-up takes the opponent and runs the neutral pass",
         7,
         0,
         0,
         1,
         1000,
         true,
         {of31(12), FAIL},
         0,
         0,
         6,
         11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        CpuAiState& cpu = first->cpuState;
        // Both this flag and the hold below are needed. cpuAvoidShot answers false at once without
        // the flag, and with it a positive guard hold makes it answer true without a draw, which
        // ends the mode's pass before it can add draws of its own.
        cpu.flags = CpuAiState::FLAG_MEASURED | c.traits;
        cpu.guardHold = 1;
        cpu.mode = c.mode;
        // Values that differ from what a mode switch writes, so that a reset to 0 and a plain
        // countdown can be told apart afterwards.
        cpu.subState = 2;
        cpu.subTimer = 7;
        cpu.modeTimer = c.modeTimer;
        cpu.hitTimer = 3;
        // Start-up has to find the opponent by itself, so the handle written by spawnOpponents is
        // taken away again.
        if (c.startWithoutTarget)
            cpu.targetHandle = 0;
        second->actionId = c.targetAction;
        second->hp = c.targetHp;
        // SetUp clears the recorder once per test, not once per row, so counts of the previous row
        // would otherwise add up.
        calls() = {};
        if (c.shotIncoming) {
            LShot* shot = LObject::asShot(
                objectFromHandle(objects().create(OBJTYPE_SHOT, "CpuShot", nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr)));
            ASSERT_TRUE(shot);
            // The shot belongs to the opponent's side and starts half a unit in front of the
            // fighter, at height 1.
            shot->team = second->team;
            shot->ownerHandle = second->handle;
            shot->position = Vec3{first->position.x + 0.5f, 1.0f, 0.0f};
            shot->onRegisterBoxes = &ignoreShotBoxes;
            // Checked before the step, so that a shot placed wrongly fails here and not later as a
            // puzzling count of draws.
            ASSERT_TRUE(cpuShotIncoming(first));
        }
        {
            // The rows hold vectors, which the initializer-list constructor cannot take. This
            // empty object is there for its destructor, which clears the queue at the end of the
            // scope; the row's draws are set by the next call. Its own count stays 0, so
            // expectAllTaken cannot be used and the two counters are compared directly.
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuStep(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        EXPECT_EQ(cpu.mode, c.modeAfter);
        EXPECT_EQ(cpu.subState, c.subStateAfter);
        EXPECT_EQ(cpu.subTimer, c.subTimerAfter);
        // A cut leaves the timer at 0 and the mode as it was, while the same timer of 10 without a
        // cut shows 9. A cut therefore does not choose the next mode in the same step.
        EXPECT_EQ(cpu.modeTimer, c.modeTimerAfter);
        // The hit timer loses exactly one per step, here 3 to 2, whatever the mode does.
        EXPECT_EQ(cpu.hitTimer, 2);
        // This holds even for the row whose target has 0 hp: the handle is taken up although
        // start-up does not end.
        EXPECT_EQ(cpu.targetHandle, second->handle);
        // The common step runs once per cpuStep, also in the row where start-up goes on into the
        // neutral pass, so it must stay outside the pass loop.
        EXPECT_EQ(calls().commonSteps, 1);
        EXPECT_EQ(cpu.stepCount, 1);
        EXPECT_EQ(cpu.idleSteps, 1);
    }
}

// The command input a row expects. A default one means no direction, no button and no marked
// state, which is what an empty pair of braces in the tables stands for.
struct InputOutcome {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    std::vector<int> commonMarks;
};

// Compares the whole held and pressed words and not single bits, so an extra direction or button
// fails as well.
void expectInput(const LCharacter& fighter, const InputOutcome& outcome) {
    EXPECT_EQ(fighter.commandInput.held, outcome.held);
    EXPECT_EQ(fighter.commandInput.pressed, outcome.pressed);
    // Goes through all common states, not only the listed ones: a state missing from commonMarks
    // must be 0, which catches a stray mark.
    for (int state = 0; state < LCharacter::COMMON_MATCH_STATE_COUNT; ++state) {
        bool marked = false;
        for (const int expected : outcome.commonMarks)
            marked = marked || expected == state;
        EXPECT_EQ(fighter.matchStates[state].matched, marked ? 1 : 0) << "common state " << state;
    }
}

// Sub-state 1 of the neutral mode, called directly and not through cpuStep. Nothing counts the
// delays down here, so a subTimer of 10 stays 10 unless the mode itself changes it. A jump that
// goes out cuts it to 5.
TEST_F(CpuTest, TheNeutralApproach) {
    const struct {
        const char* name;
        // Scales the chances marked as reactions. At 0.0484 a 500 % reaction is about 24 %, or
        // 2420 of 10001, so a draw of 9000 fails it; at 1.0 the 5 % reaction passes at 499 and
        // fails at 500.
        float reactionChance;
        float wallDistance; // 0: where the pair stands
        float gap;
        std::int16_t subTimer;
        std::vector<float> draws;
        InputOutcome input;
        std::uint8_t subStateAfter;
        std::int16_t subTimerAfter;
        std::uint16_t stepCountAfter; // 0 after a jump chance that succeeded
    } cases[] = {
        {"far at difficulty 1: button 5 when the 500 % reaction fails",
         0.0484f,
         0.0f,
         3.5f,
         0,
         {of10001(9000), PASS},
         {0, CommandInput::BUTTON_5, {}},
         2,
         0,
         7},
        {"far at difficulty 1: the reaction succeeds, no attack chance",
         0.0484f,
         0.0f,
         3.5f,
         0,
         {of10001(0), FAIL, PASS},
         {},
         2,
         0,
         7},
        {"back to the wall: the 5 % reaction lets it jump",
         1.0f,
         0.3f,
         0.5f,
         10,
         {FAIL, FAIL, FAIL, PASS, PASS, of10001(499), PASS},
         {RIGHT | UP, RIGHT | UP, {4}},
         1,
         5,
         0},
        {"back to the wall: without the 5 % reaction nothing",
         1.0f,
         0.3f,
         0.5f,
         10,
         {FAIL, FAIL, FAIL, PASS, PASS, of10001(500)},
         {},
         1,
         10,
         0},
        {"back to the wall, no jump: the delay ends",
         1.0f,
         0.3f,
         0.5f,
         10,
         {FAIL, FAIL, FAIL, FAIL, of10001(0)},
         {},
         1,
         0,
         7},
        {"room behind: walks in with the dash mark",
         1.0f,
         2.0f,
         0.5f,
         10,
         {FAIL, PASS, FAIL, FAIL},
         {RIGHT, 0, {1}},
         1,
         10,
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents(c.reactionChance, 1.0f);
        if (c.wallDistance > 0.0f) {
            // Stepping back by the current wall distance gives the x at which that distance is 0,
            // and the row's value is added to it. The target is moved along, one unit to the
            // right, so the wall stays behind the fighter.
            const float minimumX = first->position.x - cpuWallDistance(*first, second);
            first->position.x = minimumX + c.wallDistance;
            second->position.x = first->position.x + 1.0f;
            // Confirms the placement through the same function, since the wall rows mean nothing
            // if the distance is off.
            ASSERT_FLOAT_EQ(cpuWallDistance(*first, second), c.wallDistance);
        }
        CpuAiState& cpu = first->cpuState;
        cpu.subState = 1;
        cpu.subTimer = c.subTimer;
        // The gap is written by hand and need not match the positions, because no measuring step
        // runs before the mode is called.
        cpu.gap = c.gap;
        // A nonzero start makes the reset visible. It is cleared as soon as the jump chance
        // succeeds, even when the 5 % reaction then stops the jump and no input follows.
        cpu.stepCount = 7;
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuNeutralMode(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        expectInput(*first, c.input);
        EXPECT_EQ(cpu.subState, c.subStateAfter);
        EXPECT_EQ(cpu.subTimer, c.subTimerAfter);
        EXPECT_EQ(cpu.stepCount, c.stepCountAfter);
        EXPECT_TRUE(calls().attackStrengths.empty());
    }
}

TEST_F(CpuTest, APressingFighterThrowsOnlyAGroundedTargetThatIsFree) {
    // Two separate bits, as the rows show: 0x1000000 stands for the fighter on the ground and
    // 0x4000000 for the target. The throw needs both. The further bits 0x4000, 0x8000 and 0x40000
    // each forbid it.
    constexpr std::uint32_t grounded = 0x1000000 | 0x4000000;
    const struct {
        const char* name;
        std::uint32_t situation;
        // Written to the target's recoveryGrace. A value of 1 blocks the throw and -1 leaves the
        // target free.
        std::int16_t targetReaction;
        bool throws;
    } cases[] = {
        {"both grounded, the target free", grounded, -1, true},
        {"the target's reaction counter is positive", grounded, 1, false},
        {"the target is airborne", 0x1000000, -1, false},
        {"the fighter is airborne", 0x4000000, -1, false},
        {"the target guards", grounded | 0x4000, -1, false},
        {"the target is down", grounded | 0x8000, -1, false},
        {"the target recovers", grounded | 0x40000, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        CpuAiState& cpu = first->cpuState;
        // The middle distance of the pressing mode, with a gap small enough for a throw.
        cpu.subState = 2;
        cpu.subTimer = 10;
        cpu.gap = 0.3f;
        cpu.situation = c.situation;
        second->recoveryGrace = c.targetReaction;
        // No back step (chance 4 %), no jump, the 33 % reaction, no back dash, the 2 % throw.
        PinnedDraws draws{FAIL, FAIL, PASS, FAIL, PASS};
        cpuPressMode(*first);
        // All five draws are taken in every row, also where no throw follows. The throw chance is
        // thus drawn whether or not the target can be thrown, and testing the target first would
        // shift the draws that come after it.
        draws.expectAllTaken();
        // A throw is buttons 0x3 pressed together. The direction is held but not pressed, because
        // the fighter is already walking in.
        const std::uint32_t buttons = c.throws ? 0x3u : 0u;
        expectInput(*first, {RIGHT | buttons, buttons, {}});
        EXPECT_EQ(cpu.subState, 2);
    }
}

// Guards the limit on how often one call may move on to another sub-state. Without it the far and
// the middle distance could hand over to each other for as long as the chance succeeds.
TEST_F(CpuTest, TheSubStatePassesAreLimited) {
    spawnOpponents();
    CpuAiState& cpu = first->cpuState;
    // Far (2 < targetGapRatio < 3) hands over to the middle distance, which hands back on its
    // chance: the second pass is the last.
    cpu.subState = 1;
    cpu.subTimer = 10;
    cpu.gap = 2.5f;
    // Only the middle distance draws here; the far state hands over without one. A third pass
    // would reach the middle distance again and ask for a second draw, which the overrun count
    // would show.
    PinnedDraws draws{PASS};
    cpuPressMode(*first);
    draws.expectAllTaken();
    EXPECT_EQ(cpu.subState, 1);
    expectInput(*first, {});
}

// The first draw decides whether to attack at all, and the following ones pick the strength or, if
// they choose none, button 4. The first chance depends on the idle steps and on the gap: with no
// idle steps it is 20 % at gap 0.5 and 50 % at 2.5, and at 600 it stops at 99 %, so 9899 passes
// and 9900 fails.
TEST_F(CpuTest, TryAttack) {
    const struct {
        const char* name;
        std::uint16_t idleSteps;
        float gap;
        std::vector<float> draws;
        // The strengths handed to the attack decision, in order. An empty list means that it was
        // not called.
        std::vector<std::int32_t> strengths;
        std::uint32_t pressed;
    } cases[] = {
        {"600 idle steps cap the chance at 99 %",
         600,
         0.5f,
         {of10001(9899), FAIL, FAIL, FAIL, PASS},
         {0},
         0},
        {"and no higher", 600, 0.5f, {of10001(9900)}, {}, 0},
        {"strength 2", 600, 0.5f, {PASS, FAIL, PASS, PASS}, {2}, 0},
        {"no decision: button 4 on the third chance",
         600,
         0.5f,
         {PASS, FAIL, FAIL, FAIL, FAIL, FAIL, PASS},
         {},
         CommandInput::BUTTON_4},
        {"no idle steps, near: 20 %", 0, 0.5f, {of10001(2000)}, {}, 0},
        {"no idle steps, far: 50 %", 0, 2.5f, {of10001(4999), FAIL, FAIL, FAIL, PASS}, {0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        first->cpuState.idleSteps = c.idleSteps;
        first->cpuState.gap = c.gap;
        calls() = {};
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuTryAttack(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        EXPECT_EQ(calls().attackStrengths, c.strengths);
        // The recorder standing in for the attack decision makes no input, so a pressed button can
        // only come from cpuTryAttack itself.
        EXPECT_EQ(first->commandInput.pressed, c.pressed);
    }
}

// The fourth draw shows the gauge rule. At gauge 100 it is the rush chance, passing at 95 and
// failing at 96; at 49 no rush draw is taken, and the same fourth draw goes to the attack choice,
// giving strength 0.
TEST_F(CpuTest, TryAttackOrSuperRushesOnGaugeThree) {
    const struct {
        const char* name;
        std::int16_t gauge3;
        std::vector<float> draws;
        bool rush;
        std::vector<std::int32_t> strengths;
    } cases[] = {
        // Difficulty 2: p = 100 / 140 + 6 = 6 %, at reaction 0.16 96 of 10001.
        {"gauge 3 at 100, difficulty 2: 6 %", 100, {FAIL, FAIL, FAIL, of10001(95)}, true, {}},
        {"gauge 3 at 100 above the chance",
         100,
         {FAIL, FAIL, FAIL, of10001(96), FAIL, FAIL, FAIL},
         false,
         {}},
        {"gauge 3 below 50 never rushes", 49, {FAIL, FAIL, FAIL, PASS}, false, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents(cpuReactionChanceOf(2), 1.0f);
        CpuAiState& cpu = first->cpuState;
        // spawnOpponents sets only the reaction factor, so the difficulty is set to match the one
        // that factor was taken from.
        cpu.difficulty = 2;
        cpu.controlSummary.neutralMoveAllowed = 1;
        cpu.gap = 0.5f;
        cpu.tuningD = 0.52f;
        first->gauge3 = c.gauge3;
        calls() = {};
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuTryAttackOrSuper(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        // The super is asked once in each row. Its recorder answers false, which is what lets the
        // rush and the attack choice be reached at all.
        EXPECT_EQ(calls().superCalls, 1);
        EXPECT_EQ(calls().attackStrengths, c.strengths);
        // The rush presses its direction together with buttons 0x6, so held and pressed are the
        // same word, unlike the throw, whose direction is only held.
        const std::uint32_t rushWord = c.rush ? RIGHT | 0x6u : 0u;
        EXPECT_EQ(first->commandInput.held, rushWord);
        EXPECT_EQ(first->commandInput.pressed, rushWord);
    }
}

// Counts the calls of the neutral mode in sub-state 1, far from the target at difficulty 1,
// that press button 5, over a generator seeded alike for every run.
int farPressesInTenThousand(LCharacter& fighter) {
    // Built anew from the same default states on each call and kept for the whole loop, so two
    // calls see the same sequence of draws.
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    int presses = 0;
    for (int i = 0; i < 10000; ++i) {
        // A call may change the sub-state, start a delay or leave a button down. These three are
        // put back each time so that every round asks the same question.
        fighter.cpuState.subState = 1;
        fighter.cpuState.subTimer = 0;
        fighter.commandInput.reset();
        cpuNeutralMode(fighter);
        // An exact comparison: a press of button 5 together with something else is not counted.
        if (fighter.commandInput.pressed == CommandInput::BUTTON_5)
            ++presses;
    }
    return presses;
}

// The statistical side of the pinned row for difficulty 1. Button 5 follows when the 500 %
// reaction fails, and with a factor of 0.0484 that is about 76 of 100 calls.
TEST_F(CpuTest, AtDifficultyOneAFarNeutralFighterPressesButtonFiveThreeStepsOfFour) {
    spawnOpponents(cpuReactionChanceOf(1), 1.0f);
    first->cpuState.gap = 3.5f;
    const int presses = farPressesInTenThousand(*first);
    // The bounds leave about 300 presses on either side of the expected 7600 or so. The seed is
    // fixed, so the count does not vary from run to run; the width leaves room for a changed order
    // of draws.
    EXPECT_GE(presses, 7300);
    EXPECT_LE(presses, 7900);
    // The second run must give the very same count, which would fail if the mode took randomness
    // from elsewhere or depended on state left over from the first run.
    EXPECT_EQ(farPressesInTenThousand(*first), presses);
}

// Whole battles between two computer fighters, stepped through the normal battle step instead of
// calling a single mode.
class CpuBattleTest : public CpuTest {
protected:
    // What one battle leaves for comparison. hashes and draws get one entry per step, so the same
    // index in both means the same step.
    struct Run {
        std::vector<std::uint64_t> hashes;
        std::vector<std::int64_t>
            draws; // the game generator's draws in each step (-1: over 100000)
        bool producedInput = false;
        bool leftStartUp = false;
    };

    // Plays 600 steps at the given difficulty and returns the record. It spawns its own pair with
    // spawnPair and not spawnOpponents, so the fighters keep their own onCpuThink hooks and have
    // to leave start-up by themselves.
    Run battle(std::uint8_t difficulty) {
        Run run;
        // Seeded before the spawn, so that draws made while spawning repeat as well.
        SeededGenerators generators{GeneratorState{}, GeneratorState{}};
        state().setPlayType(PLAY_TYPE_TRAINING);
        // The difficulty is passed through the training settings, which is why the play type is
        // set to training first. Both must be in place before the pair is spawned and stepped.
        state().training().cpuDifficulty = difficulty;
        spawnPair();
        for (LCharacter* fighter : {first, second})
            fighter->controlMode = LCharacter::CONTROL_COMPUTER;
        for (int i = 0; i < 600; ++i) {
            // The mark is set before each step, so the count taken after it covers that step
            // alone.
            generators.mark();
            step();
            run.draws.push_back(generators.secondDrawsSinceMark(100000));
            run.hashes.push_back(battleStateDigest(&objects()).hash);
            // Both flags stay set once either fighter has met them in any step. They show that the
            // battle had something to compare and was not two idle fighters.
            for (const LCharacter* fighter : {first, second}) {
                run.producedInput = run.producedInput || fighter->commandInput.held != 0 ||
                                    fighter->commandInput.pressed != 0;
                run.leftStartUp =
                    run.leftStartUp || fighter->cpuState.mode != CpuAiState::MODE_START;
            }
        }
        return run;
    }
};

TEST_F(CpuBattleTest, AComputerBattleRunTwiceFromOneSeedHashesAlikeEveryStep) {
    // SetUp put the recorders in, and with them the attacks and supers would only be counted.
    // Default entries, the same that TearDown sets, take them out again.
    setCpuDecisionEntries(CpuDecisionEntries{});
    for (const std::uint8_t difficulty : {1, 4}) {
        SCOPED_TRACE(difficulty);
        const Run once = battle(difficulty);
        const Run again = battle(difficulty);
        // Checked on the first run only, since the second is compared with it step by step below.
        EXPECT_TRUE(once.leftStartUp);
        EXPECT_TRUE(once.producedInput);
        // Must stop the test on a mismatch, because the loop below uses one index for both runs.
        ASSERT_EQ(once.hashes.size(), again.hashes.size());
        for (std::size_t i = 0; i < once.hashes.size(); ++i) {
            ASSERT_EQ(once.hashes[i], again.hashes[i]) << "step " << i;
            ASSERT_EQ(once.draws[i], again.draws[i]) << "step " << i;
            // A count over the limit is stored as -1, and two such steps would compare as equal.
            // This line keeps that from passing as agreement.
            ASSERT_GE(once.draws[i], 0) << "step " << i;
        }
        // Equal hashes would also come from battles that never draw, so the sum proves that the
        // seed had an influence.
        std::int64_t total = 0;
        for (const std::int64_t n : once.draws)
            total += n;
        EXPECT_GT(total, 0) << "the decisions drew from the game generator";
    }
}

} // namespace cpu_modes_tests

namespace cpu_modes_tests {

// Calls the pre-step alone. It may switch to pressing before the mode runs, mark a per-character
// state or try a super. When it leaves the mode alone it also leaves sub-state 2 and the delay of
// 10 as they were, since the delays are not counted down here.
TEST_F(CpuTest, ThePreStepReactsBeforeTheMode) {
    const struct {
        const char* name;
        std::int32_t character;
        // Also scales the 70 % answer to a downed target: 70 % at 0.49 is 34.3 %, so 3429 passes
        // and 3430 fails.
        float reactionChance;
        std::uint32_t situation;
        // A shot distance of 100 is the fixture's value for no shot about, so only the first two
        // rows have a shot near.
        float shotDistance, gap;
        std::uint8_t mode;
        std::uint16_t targetAction;
        std::vector<float> draws;
        std::uint8_t modeAfter, subStateAfter;
        std::int16_t subTimerAfter;
        int markedState; // per-character state, -1 none
        int superCalls;
    } cases[] = {
        {"a near shot lifts the shot threat on its reaction draw",
         5,
         1.0f,
         0x200000,
         1.0f,
         0.5f,
         0,
         1,
         {PASS, PASS},
         0,
         2,
         10,
         -1,
         0},
        {"a kept shot threat presses at once with a shorter delay",
         5,
         0.49f,
         0x200000,
         1.0f,
         0.5f,
         0,
         1,
         {FAIL, PASS, PASS},
         3,
         0,
         3,
         -1,
         0},
        {"a downed target presses on 70 %",
         5,
         0.49f,
         0x8000,
         100.0f,
         0.5f,
         0,
         1,
         {PASS, of10001(3429)},
         3,
         0,
         3,
         -1,
         0},
        {"a downed target, the 70 % fails",
         5,
         0.49f,
         0x8000,
         100.0f,
         0.5f,
         0,
         1,
         {PASS, of10001(3430)},
         0,
         2,
         10,
         -1,
         0},
        {"an own jump in the start-up mode presses on 70 %",
         5,
         1.0f,
         0x800000,
         100.0f,
         0.5f,
         7,
         1,
         {PASS, FAIL},
         3,
         0,
         0,
         -1,
         0},
        {"character 2 answers a move the target just started",
         2,
         1.0f,
         0,
         100.0f,
         1.0f,
         0,
         40,
         {PASS, PASS},
         0,
         2,
         10,
         1,
         0},
        {"character 14 tries a super close to a move just started",
         14,
         1.0f,
         0,
         100.0f,
         0.5f,
         0,
         40,
         {PASS, PASS},
         0,
         2,
         10,
         -1,
         1},
        {"character 14 leaves a standing target alone",
         14,
         1.0f,
         0,
         100.0f,
         0.5f,
         0,
         1,
         {PASS},
         0,
         2,
         10,
         -1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents(c.reactionChance, 1.0f);
        // The pair is spawned as usual and the id changed afterwards, because the answers to a
        // starting move differ by character: 2 marks a state, while 14 tries a super.
        first->setCharacterId(c.character);
        CpuAiState& cpu = first->cpuState;
        cpu.situation = c.situation;
        cpu.shotDistance = c.shotDistance;
        cpu.gap = c.gap;
        cpu.mode = c.mode;
        cpu.subState = 2;
        cpu.subTimer = 10;
        second->actionId = c.targetAction;
        // Early enough for the target's action 40 to count as a move just started.
        second->actionFrame = 3;
        calls() = {};
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuPreStep(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        EXPECT_EQ(cpu.mode, c.modeAfter);
        EXPECT_EQ(cpu.subState, c.subStateAfter);
        EXPECT_EQ(cpu.subTimer, c.subTimerAfter);
        // Every per-character state is checked. A markedState of -1 equals none of them, so those
        // rows require all to be unmarked.
        for (int state = 0; state < LCharacter::CHARACTER_MATCH_STATE_COUNT; ++state)
            EXPECT_EQ(first->characterMatchState(static_cast<std::uint8_t>(state)).matched,
                      state == c.markedState ? 1 : 0)
                << state;
        EXPECT_EQ(calls().superCalls, c.superCalls);
    }
}

// cpuAvoidShot returns true only when a guard is held or begun. A jump over the shot still returns
// false although it writes input, so the return value alone does not tell whether the fighter
// reacted.
TEST_F(CpuTest, AvoidingAShotJumpsOverItOrGuards) {
    const struct {
        const char* name;
        std::uint8_t flags;
        std::int16_t guardHold, hitTimer;
        // Two separate situations. shotNear creates a real shot object, while jumpDistance only
        // writes the measured distances.
        bool shotNear, jumpDistance;
        std::uint8_t targetCounterFlags;
        // The guard rate in numbers: 15 % passes at 1499 and fails at 1500. The target's flag 0x02
        // divides it by four in whole numbers, 15 / 4 = 3, so 299 passes and 300 fails. With the
        // hit timer running 15 + 30 = 45, and 4499 passes although the flag is set, so the
        // quartering does not apply there.
        std::vector<float> draws;
        bool answer;
        std::int16_t guardHoldAfter;
        InputOutcome input;
    } cases[] = {
        {"not measured this step", 0, 0, 0, true, true, 0, {}, false, 0, {}},
        {"a guard held", CpuAiState::FLAG_MEASURED, 2, 0, true, true, 0, {}, true, 2, {}},
        {"a shot at jumping distance: over it",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         false,
         true,
         0,
         {PASS, PASS, PASS},
         false,
         0,
         {RIGHT | UP, RIGHT | UP, {4}}},
        {"at jumping distance, neither chance",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         false,
         true,
         0,
         {PASS, FAIL, FAIL},
         false,
         0,
         {UP, 0, {}}},
        {"a near shot: a guard on the guard rate",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         true,
         false,
         0,
         {of10001(1499)},
         true,
         5,
         {}},
        {"above the guard rate",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         true,
         false,
         0,
         {of10001(1500)},
         false,
         0,
         {}},
        {"the target's move flag quarters the rate",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         true,
         false,
         0x02,
         {of10001(300)},
         false,
         0,
         {}},
        {"quartered, within",
         CpuAiState::FLAG_MEASURED,
         0,
         0,
         true,
         false,
         0x02,
         {of10001(299)},
         true,
         5,
         {}},
        {"the hit timer adds 30",
         CpuAiState::FLAG_MEASURED,
         0,
         5,
         true,
         false,
         0x02,
         {of10001(4499)},
         true,
         5,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        CpuAiState& cpu = first->cpuState;
        cpu.flags = c.flags;
        cpu.guardHold = c.guardHold;
        cpu.hitTimer = c.hitTimer;
        second->counterFlags = c.targetCounterFlags;
        if (c.jumpDistance) {
            // Measured from the fighter's own half width, so the shot stays at jumping distance
            // whatever the size of the character.
            cpu.shotDx = cpu.halfWidth + 0.7f;
            cpu.shotDy = 0.5f;
        }
        if (c.shotNear) {
            LShot* shot = LObject::asShot(
                objectFromHandle(objects().create(OBJTYPE_SHOT, "CpuShot", nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr)));
            shot->team = second->team;
            shot->position = Vec3{first->position.x + 0.5f, 1.0f, 0.0f};
            shot->onRegisterBoxes = &ignoreShotBoxes;
        }
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            // 15 is the guard rate in percent before the flag and the hit timer change it.
            EXPECT_EQ(cpuAvoidShot(*first, 15), c.answer);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        // A new guard is held for 5, while a guard already running keeps its 2, so a shot that
        // stays near does not extend it.
        EXPECT_EQ(cpu.guardHold, c.guardHoldAfter);
        expectInput(*first, c.input);
    }
}

} // namespace cpu_modes_tests

namespace cpu_modes_tests {

// Sub-state 2 waits and sub-state 3 closes in, and both lead back to the approach, sub-state 1.
// When the wait ends, the new delay is drawn before the choice of where to go, so swapping the two
// would break the pinned order.
TEST_F(CpuTest, TheNeutralWaitAndCloseIn) {
    // The new delay after a wait is 30 + k, so k = 10 gives 40 and k = 0 gives 30.
    const auto of61 = [](int k) { return giving(k, 61.0f); };
    // The delay when closing in runs out, where k = 0 gives 30.
    const auto of91 = [](int k) { return giving(k, 91.0f); };
    const struct {
        const char* name;
        std::uint8_t traits;
        std::uint8_t subState;
        std::int16_t subTimer;
        float gap;
        std::vector<float> draws;
        InputOutcome input;
        std::uint8_t subStateAfter;
        std::int16_t subTimerAfter;
    } cases[] = {
        {"the wait ends: the approach again on 50 %",
         0,
         2,
         0,
         0.5f,
         {of61(10), cpu_fixture::of1001(499), FAIL},
         {},
         1,
         40},
        {"the wait ends: closing in otherwise",
         0,
         2,
         0,
         0.5f,
         {of61(10), cpu_fixture::of1001(500), FAIL},
         {},
         3,
         40},
        {"trait A approaches on 70 %",
         TRAIT_A,
         2,
         0,
         0.5f,
         {of61(0), cpu_fixture::of1001(699), FAIL},
         {},
         1,
         30},
        {"waiting: an attack attempt on 20 %", 0, 2, 5, 0.5f, {of10001(1999), FAIL}, {}, 2, 5},
        {"closing in: walks toward", 0, 3, 10, 2.0f, {FAIL, FAIL}, {RIGHT, 0, {}}, 3, 10},
        {"closing in: jumps in on 70 %",
         0,
         3,
         10,
         2.0f,
         {FAIL, PASS, PASS, PASS},
         {RIGHT | UP, RIGHT | UP, {4}},
         3,
         5},
        {"near enough: the approach again", 0, 3, 10, 0.5f, {FAIL}, {}, 1, 10},
        {"closing in, the delay over: the approach again",
         0,
         3,
         0,
         2.0f,
         {FAIL, FAIL, of91(0)},
         {RIGHT, 0, {}},
         1,
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        CpuAiState& cpu = first->cpuState;
        // Only the trait is set, not FLAG_MEASURED. cpuAvoidShot then answers without a draw, and
        // the draws of a row belong to the mode alone.
        cpu.flags = c.traits;
        cpu.subState = c.subState;
        cpu.subTimer = c.subTimer;
        cpu.gap = c.gap;
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuNeutralMode(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        expectInput(*first, c.input);
        EXPECT_EQ(cpu.subState, c.subStateAfter);
        EXPECT_EQ(cpu.subTimer, c.subTimerAfter);
        // Also true for the waiting row with the 20 % attempt: the draw of 1999 lets it try, but
        // the FAIL after it stops the attempt before a strength is chosen.
        EXPECT_TRUE(calls().attackStrengths.empty());
    }
}

} // namespace cpu_modes_tests

namespace cpu_modes_tests {

// Sub-state 1 is far and 3 is close; both can move to the middle distance, 2. One call can run a
// second sub-state, so a row's input may come from the state it moved to: at gap 2.5 the far state
// hands over, and the walk to the right is the middle distance's.
TEST_F(CpuTest, ThePressingFarAndCloseSubStates) {
    constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
    // Both fighters on the ground, which only the throw row needs. The other rows leave the
    // situation at 0, and so the close row that goes on to the middle distance cannot throw.
    constexpr std::uint32_t grounded = 0x1000000 | 0x4000000;
    const struct {
        const char* name;
        std::uint8_t subState;
        std::int16_t subTimer;
        float gap;
        std::uint32_t situation;
        std::vector<float> draws;
        // The input separates the two throws: from close range 0x3 is held without a direction,
        // while the middle distance keeps walking in. The 25 % chance is drawn on the 1001 scale,
        // where 249 is the last value that passes.
        InputOutcome input;
        std::uint8_t subStateAfter;
        std::vector<std::int32_t> strengths;
    } cases[] = {
        {"far: runs in with the dash mark",
         1,
         10,
         3.5f,
         0,
         {PASS, FAIL, FAIL},
         {RIGHT, 0, {1}},
         1,
         {}},
        {"far: jumps in on 80 %",
         1,
         10,
         3.5f,
         0,
         {FAIL, FAIL, PASS, PASS, PASS},
         {RIGHT | UP, RIGHT | UP, {4}},
         1,
         {}},
        {"between 2 and 3: the middle distance in the next pass",
         1,
         10,
         2.5f,
         0,
         {FAIL, FAIL},
         {RIGHT, 0, {}},
         2,
         {}},
        {"nearer: backs off with the run's dash mark",
         1,
         10,
         1.5f,
         0,
         {FAIL, PASS, FAIL, FAIL},
         {LEFT, 0, {0}},
         1,
         {}},
        {"the delay over: an attack or super on 25 %",
         1,
         0,
         3.5f,
         0,
         {cpu_fixture::of1001(249), FAIL, FAIL, FAIL, PASS, FAIL, FAIL, FAIL},
         {RIGHT, 0, {}},
         1,
         {0}},
        {"close: a hop over on 10 %",
         3,
         10,
         0.5f,
         0,
         {FAIL, PASS, PASS},
         {RIGHT | UP, 0, {}},
         3,
         {}},
        {"close: a throw on 5 %",
         3,
         10,
         0.3f,
         grounded,
         {FAIL, PASS, FAIL, PASS},
         {0x3, 0x3, {}},
         3,
         {}},
        {"close, no throw: the middle distance on 30 %",
         3,
         10,
         0.3f,
         0,
         {FAIL, PASS, FAIL, PASS, PASS},
         {},
         2,
         {}},
        {"close no longer: the far state in the next pass",
         3,
         10,
         1.3f,
         0,
         {FAIL, FAIL, FAIL, FAIL},
         {LEFT, 0, {}},
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spawnOpponents();
        CpuAiState& cpu = first->cpuState;
        cpu.subState = c.subState;
        cpu.subTimer = c.subTimer;
        cpu.gap = c.gap;
        cpu.situation = c.situation;
        // Needed in each row because the strengths are compared as a whole list, and one row
        // records an attack.
        calls() = {};
        {
            PinnedDraws draws{};
            setScriptedGameDraws(c.draws.data(), c.draws.size());
            cpuPressMode(*first);
            EXPECT_EQ(scriptedGameDrawsTaken(), c.draws.size());
            EXPECT_EQ(scriptedGameDrawsOverrun(), 0u);
        }
        expectInput(*first, c.input);
        EXPECT_EQ(cpu.subState, c.subStateAfter);
        EXPECT_EQ(calls().attackStrengths, c.strengths);
    }
}

} // namespace cpu_modes_tests
