// One think step of a computer opponent in the pressing mode with 500 listed objects: the two
// fighters, 200 shots of the target's team spread along the stage around both of them (16 of
// them in the target's owned slots, two of the fighter's own set shots) and 298 plain objects.
// Most shots lie outside the incoming-shot window, so the object manager's incoming-shot walks
// go through the whole list. Goal: under 50 us.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_heaps.h"
#include "engine/core/mem_pool.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/character.h"
#include "game/battle/character_assets.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"
#include "game/battle/shot.h"
#include "game/fighter/cpu_opponent.h"

namespace {

constexpr int CPU_BENCH_SHOTS = 200;
constexpr int CPU_BENCH_PLAIN = 298;

RRef<ObjectManager>& cpuBenchManager() {
    static RRef<ObjectManager> manager;
    return manager;
}

RRef<ObjectManager> cpuBenchManagerEntry() {
    return cpuBenchManager();
}

void cpuBenchShotBoxes(LShot* /*shot*/) {}

class CpuThinkBench {
public:
    CpuThinkBench() : m_heaps(64 << 20, 1 << 20), m_savedAccess(battleAppAccess()) {
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        cpuBenchManager() = RRef<ObjectManager>(new ObjectManager);
        cpuBenchManager()->resetForBattle();
        BattleAppAccess access = m_savedAccess;
        access.objectManager = &cpuBenchManagerEntry;
        setBattleAppAccess(access);
        m_fighter = makeFighter(5, 1, -0.6f);
        m_target = makeFighter(8, 2, 0.6f);
        m_fighter->facingFlags = 0;
        m_target->facingFlags = LCharacter::FACING_LEFT | LCharacter::FACING_INPUT_LEFT;
        for (int i = 0; i < CPU_BENCH_SHOTS; ++i) {
            LCharacter* owner = i < 2 ? m_fighter : m_target;
            LShot* shot = LObject::asShot(objectFromHandle(create(OBJTYPE_SHOT)));
            shot->team = owner->team;
            shot->ownerHandle = owner->handle;
            shot->position = Vec3{static_cast<float>(i % 40) * 0.25f - 5.0f,
                                  static_cast<float>(i % 5) * 0.3f, 0.0f};
            shot->velocity = Vec3{owner == m_target ? -0.05f : 0.05f, 0.0f, 0.0f};
            shot->sceneEffectId = i < 2 ? 213 : 0;
            shot->onRegisterBoxes = &cpuBenchShotBoxes;
            if (i < 2)
                m_fighter->ownedShots[i] = shot->handle;
            else if (i < 2 + LCharacter::OWNED_SHOT_COUNT)
                m_target->ownedShots[i - 2] = shot->handle;
        }
        for (int i = 0; i < CPU_BENCH_PLAIN; ++i)
            create(OBJTYPE_OBJECT);
    }
    ~CpuThinkBench() {
        cpuBenchManager()->destroyAll();
        clearObjectTable();
        cpuBenchManager().reset();
        setBattleAppAccess(m_savedAccess);
    }

    // Back to pressing in the middle distance, then one think step.
    void think() {
        CpuAiState& cpu = m_fighter->cpuState;
        cpu.mode = CpuAiState::MODE_PRESSING;
        cpu.subState = 2;
        cpu.modeTimer = 100;
        cpu.guardHold = 0;
        m_fighter->cpuThink();
    }
    std::uint32_t heldWord() const { return m_fighter->commandInput.held; }

private:
    std::uint32_t create(std::int32_t type) {
        return cpuBenchManager()->create(type, "b", nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
    }
    LCharacter* makeFighter(std::int32_t id, std::int16_t team, float x) {
        LCharacter* f = LObject::asCharacter(objectFromHandle(create(OBJTYPE_CHARACTER)));
        f->setCharacterId(id);
        f->assetRecord = characterAssetRecord(id);
        f->team = team;
        f->hp = 1000;
        f->position = Vec3{x, 0.0f, 0.0f};
        f->side = 2; // keeps the target it is given
        f->controlMode = LCharacter::CONTROL_COMPUTER;
        cpuSetUp(*f);
        return f;
    }

    BenchHeaps m_heaps;
    BattleAppAccess m_savedAccess;
    LCharacter* m_fighter = nullptr;
    LCharacter* m_target = nullptr;

public:
    void pairUp() { m_fighter->cpuState.targetHandle = m_target->handle; }
};

void BM_CpuThinkPressingAmong500Objects(benchmark::State& state) {
    CpuThinkBench bench;
    bench.pairUp();
    std::uint32_t held = 0;
    for (auto _ : state) {
        bench.think();
        held |= bench.heldWord();
        benchmark::ClobberMemory();
    }
    state.counters["heldBits"] = static_cast<double>(held);
}

BENCHMARK(BM_CpuThinkPressingAmong500Objects)->Unit(benchmark::kMicrosecond);

} // namespace
