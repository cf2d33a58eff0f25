// The computer opponent playing the character units that have landed: a training battle whose
// dummy is computer-driven, at difficulties 1 and 4, played twice from one seed through the
// unit harness, agrees on every step's battle hash (which covers each fighter's computer
// state); the computer leaves its start-up mode and produces input on the way. Long battles with
// the computer on both sides agree as well, on the hashes and on the game generator's draws of
// every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/devtools/battle_runner.h"
#include "game/fighter/cpu_opponent.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"
#include "tests/support/battle/seeded_generators.h"

namespace cpu_units_tests {

struct CpuUnitRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    bool computerDriven = false;
    bool leftStartUp = false;
    bool producedInput = false;
};

// Side 1's dummy is the computer; side 0 stands still.
std::string cpuBattle(std::int32_t character, std::int32_t difficulty) {
    return "seed 23\nstage 1\nplay 4\nmain 0 " + std::to_string(character) + "\nmain 1 " +
           std::to_string(character) + "\ntraining dummy-control 1 cpu-difficulty " +
           std::to_string(difficulty) + "\nsteps 900\n";
}

CpuUnitRun playCpuBattle(const std::string& text) {
    CpuUnitRun run;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            const LCharacter* dummy = runner.fighter(1, true);
            if (!dummy)
                return;
            run.computerDriven =
                run.computerDriven || dummy->controlMode == LCharacter::CONTROL_COMPUTER;
            run.leftStartUp = run.leftStartUp || dummy->cpuState.mode != CpuAiState::MODE_START;
            run.producedInput = run.producedInput || dummy->commandInput.held != 0 ||
                                dummy->commandInput.pressed != 0;
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

TEST(CpuUnitBattles, VaskorAgainstTheComputerPlaysAlikeTwice) {
    for (const std::int32_t difficulty : {1, 4}) {
        SCOPED_TRACE(difficulty);
        const std::string script = cpuBattle(8, difficulty);
        const CpuUnitRun run = script_run::playTwiceAlike([&] { return playCpuBattle(script); });
        EXPECT_TRUE(run.computerDriven);
        EXPECT_TRUE(run.leftStartUp);
        EXPECT_TRUE(run.producedInput);
    }
}

// Both sides computer-driven: side 1 as the training dummy, side 0 handed to the computer once
// it exists. The game generator's draws are counted step by step from the step after the seed.
struct CpuBattleRun {
    int code = -1;
    std::string error;
    std::vector<std::string> lines;
    std::vector<std::int64_t> draws; // per step from step 1 on; -1: over 100000
    bool leftStartUp[2] = {false, false};
    bool producedInput[2] = {false, false};
};

CpuBattleRun playComputerAgainstComputer(std::int32_t left, std::int32_t right,
                                         std::int32_t difficulty, int steps) {
    const std::string text = "seed 41\nstage 1\nplay 4\nmain 0 " + std::to_string(left) +
                             "\nmain 1 " + std::to_string(right) +
                             "\ntraining dummy-control 1 cpu-difficulty " +
                             std::to_string(difficulty) + "\nsteps " + std::to_string(steps) + "\n";
    CpuBattleRun run;
    SeededGenerators generators{GeneratorState{}, GeneratorState{}};
    bool marked = false;
    const script_run::UnitScriptRun played = script_run::playUnitScript(
        text, script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            if (marked)
                run.draws.push_back(generators.secondDrawsSinceMark(100000));
            for (const std::int32_t side : {0, 1}) {
                LCharacter* fighter = runner.fighter(side, true);
                if (!fighter)
                    continue;
                if (side == 0)
                    fighter->controlMode = LCharacter::CONTROL_COMPUTER;
                const std::size_t s = static_cast<std::size_t>(side);
                run.leftStartUp[s] =
                    run.leftStartUp[s] || fighter->cpuState.mode != CpuAiState::MODE_START;
                run.producedInput[s] = run.producedInput[s] || fighter->commandInput.held != 0 ||
                                       fighter->commandInput.pressed != 0;
            }
            generators.mark();
            marked = true;
        });
    run.code = played.code;
    run.error = played.error;
    run.lines = played.lines;
    return run;
}

TEST(CpuUnitBattles, ComputerAgainstComputerOverFiveThousandStepsPlaysAlikeTwice) {
    // Every landed unit fights at the lowest and the highest difficulty. A run of 5000 steps
    // takes more than a second under the sanitizers, so each unit has one pairing.
    const struct {
        std::int32_t left;
        std::int32_t right;
    } pairings[] = {{5, 8}, {10, 12}, {14, 5}};
    constexpr int STEPS = 5000;
    for (const std::int32_t difficulty : {1, 4}) {
        for (const auto& pairing : pairings) {
            SCOPED_TRACE(testing::Message() << "characters " << pairing.left << " and "
                                            << pairing.right << " at difficulty " << difficulty);
            const CpuBattleRun once =
                playComputerAgainstComputer(pairing.left, pairing.right, difficulty, STEPS);
            const CpuBattleRun again =
                playComputerAgainstComputer(pairing.left, pairing.right, difficulty, STEPS);
            ASSERT_EQ(once.code, 0) << once.error;
            ASSERT_EQ(again.code, 0) << again.error;
            ASSERT_EQ(once.lines.size(), static_cast<std::size_t>(STEPS));
            ASSERT_EQ(once.lines.size(), again.lines.size());
            for (std::size_t i = 0; i < once.lines.size(); ++i)
                ASSERT_EQ(once.lines[i], again.lines[i]) << "step " << i;
            ASSERT_EQ(once.draws.size(), static_cast<std::size_t>(STEPS - 1));
            ASSERT_EQ(once.draws, again.draws);
            std::int64_t total = 0;
            for (const std::int64_t n : once.draws) {
                ASSERT_GE(n, 0);
                total += n;
            }
            EXPECT_GT(total, 0) << "the computers drew from the game generator";
            for (const int side : {0, 1}) {
                EXPECT_TRUE(once.leftStartUp[side]) << "side " << side;
                EXPECT_TRUE(once.producedInput[side]) << "side " << side;
            }
        }
    }
}

// A per-character state marked by the computer's follow-up entry point of the dummy's decision
// step, as the special-move choice marks it, with a full gauge and none of the dummy's shots in
// play: the unit's own move-start hooks start the special in the same step.
struct CpuUnitMark {
    std::int32_t command = 0;
    std::int32_t base = 0;
    int step = 0;      // the battle's current step, counted by the step check
    int markedAt = -1; // the step whose decision marked the state
};
CpuUnitMark theCpuUnitMark;

void markWhileStanding(LCharacter& fighter) {
    CpuUnitMark& mark = theCpuUnitMark;
    if (mark.markedAt >= 0 || mark.step < 60 || fighter.actionId != 1)
        return;
    // A unit whose specials wait for its own shots to be gone is marked once they are.
    for (int slot = 0; slot < LCharacter::OWNED_SHOT_COUNT; ++slot)
        if (!fighter.ownedShotDistance(slot))
            return;
    fighter.gauge1 = fighter.gauge1Max;
    cpuClearCommandInput(fighter);
    cpuPressCommand(fighter, mark.command, mark.base);
    mark.markedAt = mark.step;
}

// The computer's own supers held back: a long-lived super shot (character 5's maelstrom in
// slot 6) would keep the dummy from ever standing with its shots gone.
bool noSuper(LCharacter& /*fighter*/) {
    return false;
}

// The action the dummy is in at the end of the step whose decision marked the state; 0 when
// it never stood still to be marked.
std::uint16_t actionStartedByMark(std::int32_t character, std::int32_t command, std::int32_t base) {
    theCpuUnitMark = CpuUnitMark{command, base};
    CpuDecisionEntries entries = cpuDecisionEntries();
    entries.commonStep = &markWhileStanding;
    entries.trySuper = &noSuper;
    setCpuDecisionEntries(entries);
    std::uint16_t started = 0;
    bool seen = false;
    script_run::playUnitScript(
        cpuBattle(character, 4), script_run::projectRoot(), BattleRunOptions{},
        [&](const BattleRunner& runner, std::span<const RecordedSpawn>) {
            const LCharacter* dummy = runner.fighter(1, true);
            if (dummy && !seen && theCpuUnitMark.markedAt == theCpuUnitMark.step) {
                started = dummy->actionId;
                seen = true;
            }
            ++theCpuUnitMark.step;
        });
    setCpuDecisionEntries(CpuDecisionEntries{});
    return started;
}

TEST(CpuUnitBattles, AMarkedSpecialOfEachFamilyStartsInTheSameStep) {
    // The action each base (the button variant, 3 the EX version) starts.
    const struct {
        const char* name;
        std::int32_t character;
        std::int32_t command;
        std::uint16_t actions[4];
    } families[] = {
        {"Oswen, command 60", 5, 60, {78, 79, 80, 81}},
        {"Oswen, command 52", 5, 52, {70, 71, 72, 73}},
        {"Oswen, command 16", 5, 16, {87, 88, 89, 90}},
        {"Vaskor, command 0", 8, 0, {70, 71, 72, 73}},
        {"Vaskor, command 8", 8, 8, {95, 96, 97, 98}},
        {"Vaskor, command 16", 8, 16, {78, 79, 80, 81}},
        {"Harvo, command 0", 10, 0, {70, 71, 72, 73}},
        {"Harvo, command 8", 10, 8, {87, 88, 89, 90}},
        {"Tobrel, command 0", 12, 0, {78, 80, 81, 82}},
        {"Tobrel, command 8", 12, 8, {87, 95, 96, 97}},
        {"Tobrel, command 16", 12, 16, {70, 70, 70, 70}},
        {"Snerravel, command 0", 14, 0, {78, 79, 80, 81}},
        {"Snerravel, command 4", 14, 4, {78, 79, 80, 81}},
        {"Snerravel, command 8", 14, 8, {70, 71, 72, 101}},
        {"Snerravel, command 12", 14, 12, {70, 71, 72, 101}},
    };
    for (const auto& family : families) {
        for (const std::int32_t base : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << family.name << " base " << base);
            EXPECT_EQ(actionStartedByMark(family.character, family.command, base),
                      family.actions[base]);
        }
    }
}

} // namespace cpu_units_tests
