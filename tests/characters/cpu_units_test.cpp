// The computer opponent playing the character units that have landed: a training battle whose
// dummy is computer-driven, at difficulties 1 and 4, played twice from one seed through the
// unit harness, agrees on every step's battle hash (which covers each fighter's computer
// state); the computer leaves its start-up mode and produces input on the way.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "game/battle/character.h"
#include "game/devtools/battle_runner.h"
#include "tests/devtools/script_run.h"
#include "tests/devtools/unit_script_run.h"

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

} // namespace cpu_units_tests
