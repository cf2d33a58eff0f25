// One logic step of a battle of four fighters (each side's main fighter and partner) over the
// generated content, as the headless battle runner steps it: the two input slots fed, the stage
// command queue run and the battle world stepped; nothing is drawn and nothing hashed. Beside
// it, the state hash alone (hashBattleState over the same battle), which the runner adds to
// every step. The time per iteration is the time per step or per hash. The program is started
// headless as `morvane --battle` starts it, so this must run from the project root after a build
// has written fsroot/ (bench_headless_battle.h).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/bench_headless_battle.h"
#include "game/app/game_app.h"
#include "game/battle/object_manager.h"
#include "game/battle/state_hasher.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"

namespace {

// Rounds of a fixed exchange (both sides walk in, attack, jump and back off), long enough for
// the timing to settle before a fresh battle is set up.
constexpr int BATTLE_BENCH_ROUND_STEPS = 120;
constexpr int BATTLE_BENCH_ROUNDS = 20;
// Steps before the measured ones: the fighters are created in step 2.
constexpr int BATTLE_BENCH_LEAD_IN = 8;
constexpr int BATTLE_BENCH_STEP_ITERATIONS = 20000;
constexpr int BATTLE_BENCH_HASH_ITERATIONS = 20000;

std::string battleBenchScriptText() {
    std::string text = "seed 77\nstage 1\nmain 0 5\npartner 0 8 colour 1\nmain 1 10\n"
                       "partner 1 12 colour 2\nsteps " +
                       std::to_string(BATTLE_BENCH_ROUNDS * BATTLE_BENCH_ROUND_STEPS) + "\n";
    for (int round = 0; round < BATTLE_BENCH_ROUNDS; ++round) {
        const int s = round * BATTLE_BENCH_ROUND_STEPS;
        const auto line = [&text, s](int from, int to, int side, const char* tokens) {
            text += std::to_string(s + from) + "-" + std::to_string(s + to) + " " +
                    std::to_string(side) + " " + tokens + "\n";
        };
        line(4, 30, 0, "R");
        line(4, 20, 1, "L");
        line(34, 35, 0, "1");
        line(40, 41, 1, "2");
        line(58, 59, 0, "3");
        line(64, 66, 1, "U");
        line(85, 110, 0, "L");
        line(90, 112, 1, "R");
    }
    return text;
}

void measureBattleSteps(benchmark::State& state, GameApp& app, const BattleScript& script) {
    std::optional<BattleRunner> runner;
    std::string error;
    if (!startBenchBattle(app, script, runner, BATTLE_BENCH_LEAD_IN, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BattleStepResult step;
    for (auto _ : state) {
        if (runner->finished()) {
            state.PauseTiming();
            const bool started = startBenchBattle(app, script, runner, BATTLE_BENCH_LEAD_IN, error);
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        runner->step(step, error);
        benchmark::DoNotOptimize(step.step);
    }
    state.counters["fighters"] = 4;
}

void measureStateHash(benchmark::State& state, GameApp& app, const BattleScript& script) {
    std::optional<BattleRunner> runner;
    std::string error;
    if (!startBenchBattle(app, script, runner, BATTLE_BENCH_LEAD_IN, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Into the exchange, so that attacks and pushes are registered.
    BattleStepResult step;
    for (int i = 0; i < 30; ++i)
        runner->step(step, error);
    const RRef<ObjectManager> objects = app.objectManager();
    for (auto _ : state) {
        StateHasher hasher;
        benchmark::DoNotOptimize(hashBattleState(hasher, objects.get()));
    }
}

void BM_BattleStepFourFighters(benchmark::State& state) {
    inHeadlessBattle(state, battleBenchScriptText(), &measureBattleSteps);
}
BENCHMARK(BM_BattleStepFourFighters)
    ->Iterations(BATTLE_BENCH_STEP_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

void BM_HashBattleState(benchmark::State& state) {
    inHeadlessBattle(state, battleBenchScriptText(), &measureStateHash);
}
BENCHMARK(BM_HashBattleState)
    ->Iterations(BATTLE_BENCH_HASH_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

} // namespace
