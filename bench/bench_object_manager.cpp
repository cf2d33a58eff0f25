// The object manager's logic step (update and post-update) with 50, 300 and 1024 listed
// objects on trivial callbacks, with the walking and the counted hit-stop step, and the
// computer opponent's incoming-shot test over 500 listed objects. The step's budget is
// 16.683 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

void benchTrivialPhase(LObject* object) {
    benchmark::DoNotOptimize(object->age);
}

void benchTrivialHit(LHit* object) {
    benchmark::DoNotOptimize(object->hp);
}

// A manager over heaps of its own with two registered players and further objects of every
// class up to count listed objects; the heap table published before is published again.
class ManagerBench {
public:
    explicit ManagerBench(std::int32_t count) : m_heaps(64 << 20, 1 << 20) {
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        m_manager = RRef<ObjectManager>(new ObjectManager);
        m_manager->resetForBattle();
        static constexpr std::int32_t TYPES[] = {OBJTYPE_SHOT, OBJTYPE_EFFECT, OBJTYPE_HIT,
                                                 OBJTYPE_DISPLAY, OBJTYPE_OBJECT};
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t type = i < 2 ? OBJTYPE_CHARACTER : TYPES[i % 5];
            LObject* object = objectFromHandle(m_manager->create(
                type, "bench", &benchTrivialPhase, &benchTrivialPhase, &benchTrivialPhase,
                &benchTrivialPhase, &benchTrivialPhase, &benchTrivialPhase, &benchTrivialPhase));
            if (LHit* hit = LObject::asHit(object))
                hit->hitCallback = &benchTrivialHit;
            if (LCharacter* fighter = LObject::asCharacter(object))
                m_manager->registerPlayer(fighter);
        }
    }
    ~ManagerBench() {
        m_manager->destroyAll();
        clearObjectTable();
        m_manager.reset();
    }

    ObjectManager& manager() { return *m_manager; }

private:
    BenchHeaps m_heaps;
    RRef<ObjectManager> m_manager;
};

void runManagerStep(benchmark::State& state, HitStopStepping stepping) {
    ManagerBench bench(static_cast<std::int32_t>(state.range(0)));
    ObjectManager& manager = bench.manager();
    manager.setHitStopStepping(stepping);
    for (auto _ : state) {
        manager.update();
        manager.postUpdate();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ObjectManagerStepWalking(benchmark::State& state) {
    runManagerStep(state, HitStopStepping::WALKING);
}

void BM_ObjectManagerStepCounted(benchmark::State& state) {
    runManagerStep(state, HitStopStepping::COUNTED);
}

BENCHMARK(BM_ObjectManagerStepWalking)->Arg(50)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectManagerStepCounted)->Arg(50)->Arg(300)->Arg(1024)->Unit(benchmark::kMicrosecond);

// 500 listed objects, none of which answers, so that the test walks the whole list: shots of
// the other team outside the window and fighters of the other team in no threat action.
void BM_ObjectManagerFindIncomingShot(benchmark::State& state) {
    ManagerBench bench(500);
    ObjectManager& manager = bench.manager();
    LCharacter* asker = nullptr;
    for (const std::uint32_t handle : manager.objectList) {
        LObject* object = objectFromHandle(handle);
        if (LShot* shot = LObject::asShot(object)) {
            shot->team = 2;
            shot->position.x = 50.0f;
            shot->onRegisterBoxes = [](LShot*) {};
        } else if (LCharacter* fighter = LObject::asCharacter(object)) {
            fighter->team = asker ? 2 : 1;
            fighter->actionId = 1;
            if (!asker)
                asker = fighter;
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.findIncomingShot(asker, 1, 3.0f, 2.0f));
}

BENCHMARK(BM_ObjectManagerFindIncomingShot)->Unit(benchmark::kNanosecond);

} // namespace
