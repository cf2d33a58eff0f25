// One fighting logic step of a match played through the battle mode (game mode 12, as
// `morvane --match` plays it): four fighters (each side's main fighter and partner) on the
// generated content, both sides on the computer, nothing drawn and nothing hashed. The whole
// logic step of the game is timed: the mode's step 13, its per-step tail (the services, the
// command queue and the battle world step, the clock) and every other service the game steps.
// Set it beside BM_BattleStepFourFighters (bench_battle_step.cpp), the runner's bare step of
// four fighters. So that the round is not decided while it is measured, every iteration puts
// the round clock back and refills both player fighters' HP (a few stores beside the step).
// Like the other whole-battle benchmarks it must run from the project root after a build has
// written fsroot/.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/core/heap_table.h"
#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/match_program.h"
#include "game/screens/battle_mode.h"

namespace {

constexpr int MODE_BENCH_STEP_ITERATIONS = 20000;
constexpr std::int32_t MODE_FIGHT_STEP = 13;

const char* const MODE_BENCH_SCRIPT = "seed 77\nstage 1\nplay 3\noptions 0 2\n"
                                      "main 0 8\npartner 0 5 colour 1\ncpu 0 2 3\n"
                                      "main 1 10\npartner 1 12 colour 2\ncpu 1 2 3\n"
                                      "steps 40000\n";

void holdRound(LGameMode_stage& mode) {
    mode.roundTimer = mode.roundTime;
    for (std::int32_t index = 0; index < 2; ++index)
        if (LCharacter* fighter = battlePlayerFighter(index))
            LCharacter::setHp(*fighter, fighter->hpMax);
}

void BM_BattleModeFightStepFourFighters(benchmark::State& state) {
    std::string error;
    const std::optional<BattleScript> script =
        parseBattleScript(MODE_BENCH_SCRIPT, error, BattleScriptUse::MATCH);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameApp* app = nullptr;
    bool measured = false;
    bool measuring = false;
    bool left = false;
    MatchRunOptions options;
    options.beforeMatch = [&app](GameApp& game) { app = &game; };
    // The first step of the fight runs the measured loop from inside the match; the steps the
    // loop runs report here too and only keep the round going.
    options.onStep = [&](LGameMode_stage& mode, const MatchStepLine&) {
        if (measuring) {
            left = left || mode.step != MODE_FIGHT_STEP;
            return true;
        }
        if (measured || mode.step != MODE_FIGHT_STEP || !app)
            return !measured;
        measuring = true;
        for (auto _ : state) {
            holdRound(mode);
            app->logicStep();
        }
        measuring = false;
        measured = true;
        return false;
    };
    HeapTable* const previousHeaps = heapTable();
    MatchRunResult result;
    const int code = runMatchProgram(*script, "", {}, result, error, options);
    publishHeapTable(previousHeaps);
    if (!measured)
        state.SkipWithError(code != 0 ? error.c_str() : "the match never reached its fight");
    else if (left)
        state.SkipWithError("the round was decided while it was measured");
    state.counters["fighters"] = 4;
}
BENCHMARK(BM_BattleModeFightStepFourFighters)
    ->Iterations(MODE_BENCH_STEP_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

} // namespace
