// A scripted battle in the headless program for the benchmarks that step a whole battle: the
// program started as `morvane --battle` starts it (so they must run from the project root after
// a build has written fsroot/), and the battle runner set up and run past its lead-in.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/heap_table.h"
#include "game/app/game_app.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"

// The battle set up and run for leadIn steps; afterStart (may be empty) runs between the set-up
// and step 0, before the fighter-creation command has created anybody. Answers false with the
// reason in error. Nothing is hashed.
inline bool startBenchBattle(GameApp& app, const BattleScript& script,
                             std::optional<BattleRunner>& runner, int leadIn, std::string& error,
                             const std::function<void(GameApp&)>& afterStart = {}) {
    BattleRunOptions options;
    options.hashSteps = false;
    runner.reset();
    runner.emplace(app, script, options);
    if (!runner->start(error))
        return false;
    if (afterStart)
        afterStart(app);
    BattleStepResult step;
    for (int i = 0; i < leadIn; ++i)
        if (!runner->step(step, error))
            return false;
    return true;
}

// Runs measure inside the headless program over the parsed script; the heap table published
// before it comes back. A script that does not parse or a program that does not start skips
// the benchmark with the reason.
inline void inHeadlessBattle(
    benchmark::State& state, const std::string& scriptText,
    const std::function<void(benchmark::State&, GameApp&, const BattleScript&)>& measure) {
    std::string error;
    const std::optional<BattleScript> script = parseBattleScript(scriptText, error);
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
