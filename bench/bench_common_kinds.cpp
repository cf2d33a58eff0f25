// A battle step under a load of the common kinds: two standing fighters, 200 named shots
// (shot 18) flying slowly below the trail height, each leaving its trail and carrying its ground
// mark, and 50 status marks (effects 254 to 265) on the fighters with their children. Before
// each step a shot or mark that ended is spawned again; the time per iteration is the time per
// battle step, those spawns included. The trails alone would outgrow the 1024-slot object table,
// so the table runs full and the trail spawns it refuses are part of the load (objects_live
// reports the table's fill after the last step). The program is started
// headless as `morvane --battle` starts it, so this must run from the project root after a build
// has written fsroot/ (bench_headless_battle.h).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "bench/bench_headless_battle.h"
#include "game/app/game_app.h"
#include "game/battle/character.h"
#include "game/battle/effect_factory.h"
#include "game/battle/object_table.h"
#include "game/battle/shot_factory.h"
#include "game/battle/spawn_requests.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"

namespace {

constexpr int KINDS_BENCH_SHOTS = 200;
constexpr int KINDS_BENCH_MARKS = 50;
constexpr int KINDS_BENCH_LEAD_IN = 8;
constexpr int KINDS_BENCH_ITERATIONS = 5000;
constexpr std::int32_t KINDS_BENCH_SHOT_ID = 18;
// A plain table effect as the trail.
constexpr std::int32_t KINDS_BENCH_TRAIL_EFFECT = 24;
constexpr std::int32_t KINDS_BENCH_FIRST_MARK = 254;
constexpr std::int32_t KINDS_BENCH_MARK_KINDS = 12;
// A mark lives as long as its scene child, whose lifetime is the request's + 30 (an effect counts
// at most 32,767 frames); the ground ring takes the request's lifetime and is nobody's child.
constexpr std::int32_t KINDS_BENCH_MARK_LIFETIME = 600;
// The shots, all side 0's so that they never clash, fly slowly, low and well behind the
// fighters' depth, so none of them meets anybody or leaves the stage while the benchmark runs.
constexpr float KINDS_BENCH_SHOT_SPEED = 0.0005f;
constexpr float KINDS_BENCH_SHOT_HEIGHT = 0.6f;
constexpr float KINDS_BENCH_SHOT_DEPTH = 6.0f;
constexpr float KINDS_BENCH_SHOT_SPREAD = 3.0f;

std::string kindsBenchScriptText() {
    return "seed 11\nstage 1\nmain 0 5\nmain 1 10\nsteps " +
           std::to_string(KINDS_BENCH_LEAD_IN + KINDS_BENCH_ITERATIONS + 100) + "\n";
}

class KindsLoad {
public:
    // Spawns whatever of the load is not alive (the marks first, so that their children find room); false without both fighters.
    bool topUp(const BattleRunner& runner) {
        const LCharacter* fighters[2] = {runner.fighter(0, true), runner.fighter(1, true)};
        if (!fighters[0] || !fighters[1])
            return false;
        for (int i = 0; i < KINDS_BENCH_MARKS; ++i) {
            if (objectFromHandle(m_marks[i]))
                continue;
            EffectSpawnRequest request;
            request.effectId = KINDS_BENCH_FIRST_MARK + i % KINDS_BENCH_MARK_KINDS;
            request.ownerHandle = fighters[i % 2]->handle;
            request.position = fighters[i % 2]->position;
            request.lifetime = KINDS_BENCH_MARK_LIFETIME;
            m_marks[i] = spawnEffect(request);
            ++m_spawns;
        }
        for (int i = 0; i < KINDS_BENCH_SHOTS; ++i) {
            if (objectFromHandle(m_shots[i]))
                continue;
            ShotSpawnRequest request;
            request.shotId = KINDS_BENCH_SHOT_ID;
            request.ownerHandle = fighters[0]->handle;
            request.facingLeft = static_cast<std::uint8_t>(i % 2);
            request.angle = i % 2 == 0 ? 0.0f : 180.0f;
            request.speed = request.maxSpeed = KINDS_BENCH_SHOT_SPEED;
            request.position =
                Vec3{KINDS_BENCH_SHOT_SPREAD * (static_cast<float>(i) / KINDS_BENCH_SHOTS - 0.5f),
                     KINDS_BENCH_SHOT_HEIGHT, KINDS_BENCH_SHOT_DEPTH};
            request.trailEffectId = KINDS_BENCH_TRAIL_EFFECT;
            m_shots[i] = spawnShot(&request);
            ++m_spawns;
        }
        return true;
    }

    std::int64_t spawns() const { return m_spawns; }

private:
    std::int64_t m_spawns = 0;
    std::array<std::uint32_t, KINDS_BENCH_SHOTS> m_shots{};
    std::array<std::uint32_t, KINDS_BENCH_MARKS> m_marks{};
};

void measureKindsSteps(benchmark::State& state, GameApp& app, const BattleScript& script) {
    std::optional<BattleRunner> runner;
    std::string error;
    if (!startBenchBattle(app, script, runner, KINDS_BENCH_LEAD_IN, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    KindsLoad load;
    BattleStepResult step;
    for (auto _ : state) {
        if (runner->finished() || !load.topUp(*runner)) {
            state.SkipWithError("the battle ended or lost a fighter");
            break;
        }
        runner->step(step, error);
        benchmark::DoNotOptimize(step.step);
    }
    int live = 0;
    const ObjectTableSlots slots = objectTableSlots();
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        live += slots.objects[slot] != nullptr ? 1 : 0;
    state.counters["objects_live"] = live;
    state.counters["shots"] = KINDS_BENCH_SHOTS;
    state.counters["marks"] = KINDS_BENCH_MARKS;
    // Spawns after the first load, per step: near 0 when the load stays alive.
    const std::int64_t firstLoad = KINDS_BENCH_SHOTS + KINDS_BENCH_MARKS;
    state.counters["respawns_per_step"] =
        state.iterations() == 0
            ? 0.0
            : static_cast<double>(load.spawns() - firstLoad) / static_cast<double>(state.iterations());
}

void BM_BattleStepWithCommonKinds(benchmark::State& state) {
    inHeadlessBattle(state, kindsBenchScriptText(), &measureKindsSteps);
}
BENCHMARK(BM_BattleStepWithCommonKinds)
    ->Iterations(KINDS_BENCH_ITERATIONS)
    ->Unit(benchmark::kNanosecond);

} // namespace
