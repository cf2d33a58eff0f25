// The whole collision pass (clash, guard, hit twice, throw, push-out) per logic step: with
// full registries (256 attack, guard, hurt, push and throw-hurt records over fighters and
// shots) and with a typical load of four fighters and 40 shots. The registries, hit masks and
// results are restored outside the timing before every step. Goal: the typical load under 1 %
// of the 16.683 ms step; pct_of_step reports the share.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/mem_pool.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/collision_world.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"

namespace {

// Each benchmark builds one CollisionPassBench, which creates its objects through an
// ObjectManager, fills the global collision registries and then keeps a byte copy of them beside
// the objects' start positions. The loop alternates restore(), with the timer paused, and
// collisionPass(), so every timed pass meets the same input whatever the one before it changed.
// The registries, object table and object pool are global, so only one bench object may live at a
// time; its destructor empties the registries and the table.
constexpr double collisionBenchStepSeconds = 16.683e-3;

void collisionBenchFillMask(LHit& hit) {
    for (std::uint32_t& word : hit.hitMask.words)
        word = 0xFFFFFFFFu;
}

// Fighters and shots over heaps of their own, with the registries filled once and kept as a
// copy that every step starts from.
class CollisionPassBench {
public:
    CollisionPassBench(std::int32_t shotCount, bool full) : m_heaps(64 << 20, 1 << 20) {
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        clearObjectTable();
        m_manager = RRef<ObjectManager>(new ObjectManager);
        m_manager->resetForBattle();
        resetCollisionWorld();
        // Two main fighters and their partners, close enough to touch.
        const float fighterX[4] = {-0.4f, 0.4f, -1.4f, 1.4f};
        for (std::int32_t i = 0; i < 4; ++i) {
            LCharacter* fighter = LObject::asCharacter(
                objectFromHandle(m_manager->create(OBJTYPE_CHARACTER, "bench", nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr)));
            // Even indices form team 0 on the left (x -0.4 and -1.4), odd ones team 1 on the
            // right, so each main fighter shares a team with the partner behind it.
            fighter->team = fighter->spawnTeam = static_cast<std::int16_t>(i % 2);
            fighter->side = static_cast<std::uint8_t>(i % 2);
            fighter->fighterFlags = i < 2 ? LCharacter::FIGHTER_REGISTERED_PLAYER
                                          : LCharacter::FIGHTER_REGISTERED_PARTNER;
            fighter->setCharacterId(1 + i);
            fighter->position = Vec3{fighterX[i], 0.0f, 0.0f};
            fighter->hooks.onStageCollision = nullptr;
            fighter->hp = 30000;
            m_fighters.push_back(fighter);
            // Fighters enter m_hits before any shot, so indices 0 to 3 are fighters; fillTypical()
            // relies on this when it starts its shots at 4.
            m_hits.push_back(fighter);
        }
        for (std::int32_t i = 0; i < shotCount; ++i) {
            LShot* shot = LObject::asShot(
                objectFromHandle(m_manager->create(OBJTYPE_SHOT, "bench", nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr)));
            // Shots are dealt to the fighters in turn: shot 5 belongs to fighter 1 and takes team
            // 1.
            LCharacter* owner = m_fighters[static_cast<std::size_t>(i % 4)];
            shot->team = shot->spawnTeam = owner->team;
            shot->ownerHandle = owner->handle;
            shot->sceneEffectId = 5 + i % 3;
            shot->lifeState = LObject::LIFE_RUNNING;
            // Evenly spaced from -4 up to, but not reaching, 4: of 40 shots, number 20 stands at 0
            // and number 39 at 3.8.
            shot->position = Vec3{-4.0f + 8.0f * static_cast<float>(i) / shotCount, 1.0f, 0.0f};
            m_hits.push_back(shot);
        }
        if (full)
            fillFull();
        else
            fillTypical();
        CollisionWorld& world = collisionWorld();
        m_saved = std::make_unique<CollisionWorld>();
        // Must follow the fill. The copy is bytewise, so CollisionWorld must not gain members that
        // own memory; the cast to void* marks the raw copy as intended.
        std::memcpy(static_cast<void*>(m_saved.get()), &world, sizeof(CollisionWorld));
        for (LHit* hit : m_hits)
            m_positions.push_back(hit->position);
    }
    // The objects go while the heaps still exist: m_heaps is declared first and is therefore
    // destroyed last.
    ~CollisionPassBench() {
        resetCollisionWorld();
        m_manager->destroyAll();
        clearObjectTable();
        m_manager.reset();
    }

    // The state every step starts from: the saved registries, full masks, cleared results.
    void restore() {
        std::memcpy(static_cast<void*>(&collisionWorld()), m_saved.get(), sizeof(CollisionWorld));
        for (std::size_t i = 0; i < m_hits.size(); ++i) {
            LHit& hit = *m_hits[i];
            collisionBenchFillMask(hit);
            // Without this, push-out would carry over from step to step and the fighters would
            // drift out of their starting overlap.
            hit.position = m_positions[i];
            hit.damage = hit.limitDamage = hit.throwDamage = hit.throwLimitDamage = 0;
            hit.gaugeGain = hit.damageGaugeGain = 0;
            hit.hitsThisStep = 0;
            hit.resultKind = 0;
            hit.damagedBy = hit.damagedTarget = hit.thrownBy = hit.throwTarget = 0;
        }
        for (LCharacter* fighter : m_fighters)
            fighter->hitStateFlags = 0xF0;
    }

private:
    static HitBoxRecord attackAt(const LHit& owner, float x, std::uint8_t kind) {
        HitBoxRecord record;
        // Defaults go in first, as the lines below set only some of the fields.
        initHitBoxRecord(record);
        record.owner = owner.handle;
        record.centre = Vec3{x, 1.0f, 0.0f};
        record.halfExtents = Vec3{0.4f, 0.4f, 0.5f};
        record.boxKind = kind;
        record.damage = 120;
        record.hitStop = 8;
        record.groundHitKind = 2;
        record.airHitKind = 5;
        record.gaugeGain = 30;
        record.hitType = 1;
        record.layers = 0x11;
        return record;
    }
    static BodyBoxRecord bodyAt(const LHit& owner, float x, std::uint8_t flags) {
        BodyBoxRecord record;
        record.owner = owner.handle;
        record.centre = Vec3{x, 1.0f, 0.0f};
        record.halfExtents = Vec3{0.4f, 0.6f, 0.5f};
        record.flags = flags;
        return record;
    }
    // Guard records share the attack record's type, so this starts from an attack and narrows it:
    // layer bit 0 only, and a depth of 0.04 instead of 1.0.
    static HitBoxRecord guardAt(const LHit& owner, float x) {
        HitBoxRecord record = attackAt(owner, x, 0);
        record.layers = 0x01;
        record.halfExtents.z = 0.02f;
        return record;
    }

    // Every registry at 256: the records cycle over all owners, spread across the stage.
    void fillFull() {
        const std::size_t owners = m_hits.size();
        for (std::int32_t i = 0; i < COLLISION_REGISTRY_CAPACITY; ++i) {
            const LHit& owner = *m_hits[static_cast<std::size_t>(i) % owners];
            const LHit& fighter = *m_fighters[static_cast<std::size_t>(i % 4)];
            // Centres run from -5 in steps of about 0.039, so a 0.8 wide attack box overlaps some
            // 20 neighbours on either side.
            const float x = -5.0f + 10.0f * static_cast<float>(i) / COLLISION_REGISTRY_CAPACITY;
            // Kind 2 goes to i = 0, 9, ... 252, which makes 29 of the 256 attacks.
            appendAttackRecord(attackAt(owner, x, i % 9 == 0 ? 2 : 0));
            appendGuardRecord(guardAt(fighter, x + 0.3f));
            const bool shotBody = owner.typeId() == OBJTYPE_SHOT;
            appendHurtRecord(bodyAt(owner, x - 0.2f, shotBody ? BODY_BOX_SHOT : 0x07));
            appendPushRecord(bodyAt(fighter, x, 0));
            appendThrowHurtRecord(bodyAt(fighter, x + 0.1f, 0x10));
        }
    }

    // Four fighters with two attack boxes, two guard boxes, three hurt boxes, a push and a
    // throw-hurt box each; every shot one attack and one body box.
    void fillTypical() {
        for (LCharacter* fighter : m_fighters) {
            const float x = fighter->position.x;
            // Points at the other team. The left main fighter at -0.4 gets an attack centred on
            // 0.2, spanning -0.2 to 0.6, which overlaps the opponent's body from 0 to 0.8.
            const float forward = fighter->team == 0 ? 0.6f : -0.6f;
            appendAttackRecord(attackAt(*fighter, x + forward, 0));
            appendAttackRecord(attackAt(*fighter, x + forward * 1.3f, 0));
            appendGuardRecord(guardAt(*fighter, x));
            appendGuardRecord(guardAt(*fighter, x + forward * 0.5f));
            for (std::int32_t k = 0; k < 3; ++k)
                appendHurtRecord(bodyAt(*fighter, x, 0x07));
            appendPushRecord(bodyAt(*fighter, x, 0));
            appendThrowHurtRecord(bodyAt(*fighter, x, 0x10));
        }
        // With 40 shots the totals come to 48 attack, 52 hurt, 8 guard, 4 push and 4 throw-hurt
        // records.
        for (std::size_t i = 4; i < m_hits.size(); ++i) {
            const LHit& shot = *m_hits[i];
            appendAttackRecord(attackAt(shot, shot.position.x, 0));
            appendHurtRecord(bodyAt(shot, shot.position.x, BODY_BOX_SHOT));
        }
    }

    BenchHeaps m_heaps;
    RRef<ObjectManager> m_manager;
    std::vector<LCharacter*> m_fighters;
    std::vector<LHit*> m_hits;
    std::vector<Vec3> m_positions;
    std::unique_ptr<CollisionWorld> m_saved;
};

void runCollisionPassBench(benchmark::State& state, std::int32_t shots, bool full) {
    CollisionPassBench bench(shots, full);
    for (auto _ : state) {
        state.PauseTiming();
        bench.restore();
        state.ResumeTiming();
        collisionPass();
        // Makes the compiler treat the pass's writes to memory as observed, so it can't drop them.
        benchmark::ClobberMemory();
    }
    // The inverted rate yields seconds per iteration divided by this value, a hundredth of a step
    // (0.00016683 s). A pass of 50 us thus reports about 0.30.
    state.counters["pct_of_step"] = benchmark::Counter(
        collisionBenchStepSeconds / 100.0,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CollisionPassTypical(benchmark::State& state) {
    runCollisionPassBench(state, 40, false);
}

// 60 shots and 4 fighters make 64 owners, so cycling over 256 records gives each exactly four
// attack and four hurt boxes.
void BM_CollisionPassFullRegistries(benchmark::State& state) {
    runCollisionPassBench(state, 60, true);
}

} // namespace

BENCHMARK(BM_CollisionPassTypical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPassFullRegistries)->Unit(benchmark::kMicrosecond);
