// The spawner frame's cost: per iteration 256 shots and 256 effects spawned through the two
// factories and removed again, once through test spawners built on the common shapes
// (beginShotSpawn, beginEffectSpawn) and once through what stands in while no unit has filled an
// entry (the stand-in shot, the effect table's generic creation). The per_spawn counter is the
// iteration's time over its 512 spawns, removal included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/mem_pool.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/effect.h"
#include "game/battle/effect_factory.h"
#include "game/battle/effect_spawners.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/shot_factory.h"
#include "game/battle/shot_spawners.h"

namespace {

constexpr int SPAWNER_BENCH_SHOTS = 256;
constexpr int SPAWNER_BENCH_EFFECTS = 256;
// Shot 1's entry takes the test spawner; shot 18's (the named shots') takes the named test
// spawner. Effect 233's entry takes the test spawner; effect 24 is a table row made generically.
constexpr std::int32_t SPAWNER_BENCH_SHOT_ID = 1;
constexpr std::int32_t SPAWNER_BENCH_NAMED_SHOT_ID = 18;
constexpr std::int32_t SPAWNER_BENCH_EFFECT_ID = 233;
constexpr std::int32_t SPAWNER_BENCH_TABLE_EFFECT_ID = 24;

RRef<ObjectManager> spawnerBenchManager;
RRef<RNode> spawnerBenchRoot;

RRef<ObjectManager> spawnerBenchObjectManager() {
    return spawnerBenchManager;
}
RRef<RNode> spawnerBenchSceneRoot() {
    return spawnerBenchRoot;
}

// A plain move along the shot's direction.
void spawnerBenchMove(LShot* shot) {
    if (!shot)
        return;
    shot->position.x += shot->knockDirection.x * shot->speed;
    shot->position.y += shot->knockDirection.y * shot->speed;
}

// A plain shot on the common shape, as a kind with no display settings of its own builds it.
LShot* spawnerBenchNamedShot(std::uint32_t* handleOut, ShotSpawnRequest& request,
                             const char* name) {
    LShot* shot = beginShotSpawn(handleOut, &request, name);
    if (!shot)
        return nullptr;
    LShot::init(shot, request);
    shot->onMove = &spawnerBenchMove;
    shot->onRegisterBoxes = &LShot::registerBoxes;
    return shot;
}
LShot* spawnerBenchShot(std::uint32_t* handleOut, ShotSpawnRequest& request) {
    return spawnerBenchNamedShot(handleOut, request, "BENCH_SHOT");
}

// An endless effect on the common shape.
LEffect* spawnerBenchEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    LEffect* effect = beginEffectSpawn(handleOut, &request, "BENCH_EFFECT");
    if (effect)
        effect->lifetime = -1;
    return effect;
}

// A manager over heaps of its own, published through the battle's application access with a
// scene root, the plain test spawners in the tables or the named shots' entry alone; what it
// replaced comes back at its end.
class SpawnerBench {
public:
    explicit SpawnerBench(bool testSpawners)
        : m_heaps(64 << 20, 1 << 20), m_access(battleAppAccess()), m_shots(shotSpawners()),
          m_effects(effectSpawners()) {
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        spawnerBenchManager = RRef<ObjectManager>(new ObjectManager);
        spawnerBenchManager->resetForBattle();
        spawnerBenchRoot = RRef<RNode>(new RNode);
        BattleAppAccess access = m_access;
        access.objectManager = &spawnerBenchObjectManager;
        access.battleSceneRoot = &spawnerBenchSceneRoot;
        setBattleAppAccess(access);
        ShotSpawnerTable shots;
        EffectSpawnerTable effects;
        if (testSpawners) {
            shots.magicCircle = &spawnerBenchShot;
            effects.hitIceBlock = &spawnerBenchEffect;
        } else {
            shots.named = &spawnerBenchNamedShot;
        }
        setShotSpawners(shots);
        setEffectSpawners(effects);
        m_handles.reserve(SPAWNER_BENCH_SHOTS + SPAWNER_BENCH_EFFECTS);
    }
    ~SpawnerBench() {
        spawnerBenchManager->destroyAll();
        clearObjectTable();
        setShotSpawners(m_shots);
        setEffectSpawners(m_effects);
        setBattleAppAccess(m_access);
        spawnerBenchManager.reset();
        releaseNodeTree(spawnerBenchRoot);
        spawnerBenchRoot.reset();
    }
    SpawnerBench(const SpawnerBench&) = delete;
    SpawnerBench& operator=(const SpawnerBench&) = delete;

    // One step's spawns and their removal; false when a spawn was refused.
    bool spawnAndRemove(std::int32_t shotId, std::int32_t effectId) {
        m_handles.clear();
        ShotSpawnRequest shot;
        shot.shotId = shotId;
        EffectSpawnRequest effect;
        effect.effectId = effectId;
        for (int i = 0; i < SPAWNER_BENCH_SHOTS; ++i) {
            shot.position.x = 0.01f * static_cast<float>(i);
            m_handles.push_back(spawnShot(&shot));
        }
        for (int i = 0; i < SPAWNER_BENCH_EFFECTS; ++i) {
            effect.position.x = 0.01f * static_cast<float>(i);
            m_handles.push_back(spawnEffect(effect));
        }
        bool allMade = true;
        for (const std::uint32_t handle : m_handles) {
            LObject* object = objectFromHandle(handle);
            allMade = allMade && object;
            if (object)
                killObject(object);
        }
        spawnerBenchManager->removeDeadObjects();
        return allMade;
    }

private:
    BenchHeaps m_heaps;
    BattleAppAccess m_access;
    ShotSpawnerTable m_shots;
    EffectSpawnerTable m_effects;
    std::vector<std::uint32_t> m_handles;
};

void runSpawnerBench(benchmark::State& state, bool testSpawners, std::int32_t shotId,
                     std::int32_t effectId) {
    SpawnerBench bench(testSpawners);
    for (auto _ : state) {
        if (!bench.spawnAndRemove(shotId, effectId)) {
            state.SkipWithError("a spawn was refused");
            break;
        }
    }
    constexpr int spawns = SPAWNER_BENCH_SHOTS + SPAWNER_BENCH_EFFECTS;
    state.SetItemsProcessed(state.iterations() * spawns);
    // Seconds per spawn, shown with its prefix (for example 780ns).
    state.counters["per_spawn"] = benchmark::Counter(static_cast<double>(spawns),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_SpawnerFrameTestSpawners(benchmark::State& state) {
    runSpawnerBench(state, true, SPAWNER_BENCH_SHOT_ID, SPAWNER_BENCH_EFFECT_ID);
}

// The named shots' entry (the factory hands it the row's name) and a table effect made generically.
void BM_SpawnerFrameNamedEntryAndTableEffect(benchmark::State& state) {
    runSpawnerBench(state, false, SPAWNER_BENCH_NAMED_SHOT_ID, SPAWNER_BENCH_TABLE_EFFECT_ID);
}

} // namespace

BENCHMARK(BM_SpawnerFrameTestSpawners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnerFrameNamedEntryAndTableEffect)->Unit(benchmark::kMicrosecond);
