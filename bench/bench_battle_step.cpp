// One logic step of a battle of four fighters (each side's main fighter and partner) over the
// generated content, as the headless battle runner steps it: the two input slots fed, the stage
// command queue run and the battle world stepped; nothing is drawn and nothing hashed. Beside
// it, the state hash alone (hashBattleState over the same battle), which the runner adds to
// every step. The time per iteration is the time per step or per hash. The program is started
// headless as `morvane --battle` starts it, so this must run from the project root after a build
// has written fsroot/.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/heap_table.h"
#include "game/app/game_app.h"
#include "game/battle/object_manager.h"
#include "game/battle/state_hasher.h"
#include "game/devtools/battle_program.h"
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

// The battle set up and run past its lead-in; answers false with the reason in error.
bool startBattle(GameApp& app, const BattleScript& script, std::optional<BattleRunner>& runner,
                 std::string& error) {
    BattleRunOptions options;
    options.hashSteps = false;
    runner.reset();
    runner.emplace(app, script, options);
    if (!runner->start(error))
        return false;
    BattleStepResult step;
    for (int i = 0; i < BATTLE_BENCH_LEAD_IN; ++i)
        if (!runner->step(step, error))
            return false;
    return true;
}

// Runs measure inside the headless program; the heap table published before it comes back.
void inHeadlessBattle(benchmark::State& state,
                      void (*measure)(benchmark::State&, GameApp&, const BattleScript&)) {
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(battleBenchScriptText(), error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    HeapTable* const previousHeaps = heapTable();
    const int code = runHeadlessProgram([&](GameApp& app) {
        measure(state, app, *script);
        return 0;
    });
    publishHeapTable(previousHeaps);
    if (code != 0)
        state.SkipWithError("the program could not be started");
}

void measureBattleSteps(benchmark::State& state, GameApp& app, const BattleScript& script) {
    std::optional<BattleRunner> runner;
    std::string error;
    if (!startBattle(app, script, runner, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BattleStepResult step;
    for (auto _ : state) {
        if (runner->finished()) {
            state.PauseTiming();
            const bool started = startBattle(app, script, runner, error);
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
    if (!startBattle(app, script, runner, error)) {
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
    inHeadlessBattle(state, &measureBattleSteps);
}
BENCHMARK(BM_BattleStepFourFighters)
    ->Iterations(BATTLE_BENCH_STEP_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

void BM_HashBattleState(benchmark::State& state) {
    inHeadlessBattle(state, &measureStateHash);
}
BENCHMARK(BM_HashBattleState)
    ->Iterations(BATTLE_BENCH_HASH_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

} // namespace
