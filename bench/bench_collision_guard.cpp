// The clash and guard steps of the collision pass with full registries (256 attack records of
// 16 fighters and 48 shots of both teams, 256 guard records of the fighters), once with every
// record's owner resolved once per pass and once resolving owners again on every lookup: the
// outer record's once per record, the inner record's for every pair that passes the record
// tests (owners, layers, overlap). Each iteration first puts the records and hit masks back as
// they were (a guard clears mask bits and a parry changes the record), which both variants pay
// alike; the "restore only" line gives that share. The ratio is the per-pair time over the
// once-per-pass time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/mem_pool.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/collision_pass.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/battle/spawn_observer.h"

namespace {

constexpr int GUARD_BENCH_FIGHTERS = 16;
constexpr int GUARD_BENCH_SHOTS = 48;

// The guard effects are refused: the benchmark measures the steps, not the effect factory.
class GuardBenchNoSpawns final : public SpawnObserver {
public:
    bool beforeEffect(SpawnCall, const EffectSpawnRequest&) override { return false; }
    bool beforeShot(const ShotSpawnRequest&) override { return false; }
    void afterEffect(SpawnCall, const EffectSpawnRequest&, std::uint32_t) override {}
    void afterShot(const ShotSpawnRequest&, std::uint32_t) override {}
};

class GuardBench {
public:
    GuardBench() : m_heaps(64 << 20, 1 << 20) {
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        m_manager = RRef<ObjectManager>(new ObjectManager);
        m_manager->resetForBattle();
        setSpawnObserver(&m_noSpawns);
        resetCollisionWorld();
        for (int i = 0; i < GUARD_BENCH_FIGHTERS; ++i) {
            LCharacter* f = LObject::asCharacter(
                objectFromHandle(m_manager->create(OBJTYPE_CHARACTER, "f", nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr)));
            f->team = static_cast<std::int16_t>(1 + i % 2);
            f->position = Vec3{static_cast<float>(i % 8) - 4.0f, 0.0f, 0.0f};
            f->setCharacterId(1 + i % 16);
            f->registeredActionId = static_cast<std::uint16_t>(i % 3 == 0 ? 265 : 40 + i);
            f->fighterFlags = i < 2 ? LCharacter::FIGHTER_REGISTERED_PLAYER
                                    : LCharacter::FIGHTER_REGISTERED_PARTNER;
            f->hp = 1000;
            m_hits.push_back(f);
            m_fighters.push_back(f);
        }
        for (int i = 0; i < GUARD_BENCH_SHOTS; ++i) {
            LShot* s = LObject::asShot(objectFromHandle(m_manager->create(
                OBJTYPE_SHOT, "s", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
            const LCharacter* owner =
                m_fighters[static_cast<std::size_t>(i % GUARD_BENCH_FIGHTERS)];
            s->ownerHandle = owner->handle;
            s->team = owner->team;
            s->reflectable = static_cast<std::uint8_t>(i % 3 == 0);
            s->breaksOnClash = static_cast<std::uint8_t>(i % 5 == 0);
            s->position = Vec3{static_cast<float>(i % 12) * 0.7f - 4.0f, 1.0f, 0.0f};
            m_hits.push_back(s);
        }
        // Attack records spread along the stage, every fourth of a shot; guard records of the
        // fighters beside them.
        for (int i = 0; i < COLLISION_REGISTRY_CAPACITY; ++i) {
            const LHit* owner =
                i % 4 == 3
                    ? m_hits[static_cast<std::size_t>(GUARD_BENCH_FIGHTERS + i % GUARD_BENCH_SHOTS)]
                    : m_hits[static_cast<std::size_t>(i % GUARD_BENCH_FIGHTERS)];
            HitBoxRecord a;
            initHitBoxRecord(a);
            a.owner = owner->handle;
            a.centre = Vec3{static_cast<float>(i % 32) * 0.25f - 4.0f, 1.0f, 0.0f};
            a.halfExtents = Vec3{0.3f, 0.3f, 10.0f};
            a.layers = 0x01;
            a.attribute = static_cast<std::uint8_t>(i % 7 == 0 ? 5 : 1);
            a.damage = 400;
            a.hitType = static_cast<std::uint8_t>(i % 2);
            a.hitStop = 6;
            a.gaugeGain = 60;
            appendAttackRecord(a);
            HitBoxRecord g = a;
            g.owner = m_fighters[static_cast<std::size_t>((i * 7) % GUARD_BENCH_FIGHTERS)]->handle;
            g.centre.x += 0.2f;
            g.halfExtents.z = 0.02f;
            appendGuardRecord(g);
        }
        CollisionWorld& world = collisionWorld();
        std::memcpy(m_savedAttacks, world.currentAttackRecords, sizeof m_savedAttacks);
        m_context = std::make_unique<CollisionPassContext>();
    }
    ~GuardBench() {
        setSpawnObserver(nullptr);
        resetCollisionWorld();
        m_manager->destroyAll();
        clearObjectTable();
        m_manager.reset();
    }

    // The records and masks as they were, every fighter hittable again.
    void restore() {
        std::memcpy(collisionWorld().currentAttackRecords, m_savedAttacks, sizeof m_savedAttacks);
        for (LHit* hit : m_hits) {
            for (std::uint32_t& word : hit->hitMask.words)
                word = 0xFFFFFFFFu;
            hit->damage = 0;
            hit->limitDamage = 0;
            hit->gaugeGain = 0;
            hit->damageGaugeGain = 0;
        }
        for (LCharacter* f : m_fighters)
            f->hitStateFlags = 0xF0;
    }
    void runSteps(bool resolvesEachPair) {
        CollisionPassContext& ctx = *m_context;
        prepareCollisionPass(ctx);
        ctx.resolvesEachPair = resolvesEachPair;
        collisionClashStep(ctx);
        collisionGuardStep(ctx);
    }
    std::int32_t guardedPairs() const {
        std::int32_t guarded = 0;
        for (const LCharacter* f : m_fighters)
            guarded += f->guardedBy != 0 ? 1 : 0;
        return guarded;
    }

private:
    BenchHeaps m_heaps;
    RRef<ObjectManager> m_manager;
    GuardBenchNoSpawns m_noSpawns;
    std::vector<LHit*> m_hits;
    std::vector<LCharacter*> m_fighters;
    HitBoxRecord m_savedAttacks[COLLISION_REGISTRY_CAPACITY];
    std::unique_ptr<CollisionPassContext> m_context;
};

void BM_CollisionClashAndGuardOwnersOncePerPass(benchmark::State& state) {
    GuardBench bench;
    for (auto _ : state) {
        bench.restore();
        bench.runSteps(false);
    }
    state.counters["defendersGuarding"] = bench.guardedPairs();
}

void BM_CollisionClashAndGuardOwnersEachPair(benchmark::State& state) {
    GuardBench bench;
    for (auto _ : state) {
        bench.restore();
        bench.runSteps(true);
    }
    state.counters["defendersGuarding"] = bench.guardedPairs();
}

void BM_CollisionClashAndGuardRestoreOnly(benchmark::State& state) {
    GuardBench bench;
    for (auto _ : state) {
        bench.restore();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CollisionClashAndGuardOwnersOncePerPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionClashAndGuardOwnersEachPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionClashAndGuardRestoreOnly)->Unit(benchmark::kMicrosecond);

} // namespace
