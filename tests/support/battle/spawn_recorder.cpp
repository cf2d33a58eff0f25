/*
 * Sits in the spawn observer slot and keeps one entry per spawn call. The before methods append
 * the entry with its step and request, and their result tells the factory whether to go on; the
 * after methods fill in the handle. m_open links the two halves, since spawns can nest.
 */
#include "tests/support/battle/spawn_recorder.h"

#include "game/battle/battle_app_access.h"
#include "game/battle/object_manager.h"

SpawnRecorder::SpawnRecorder() : m_previous(spawnObserver()) {
    setSpawnObserver(this);
}

SpawnRecorder::~SpawnRecorder() {
    // An observer installed later keeps the slot.
    if (spawnObserver() == this)
        setSpawnObserver(m_previous);
}

std::vector<std::string> SpawnRecorder::texts() const {
    std::vector<std::string> out;
    for (const RecordedSpawn& spawn : m_spawns) {
        const char* name = spawn.call == SpawnCall::EFFECT      ? "effect"
                           : spawn.call == SpawnCall::EFFECT_AT ? "effectAt"
                                                                : "shot";
        out.push_back(std::string(name) + "(" + std::to_string(spawn.id) + ")");
    }
    return out;
}

std::int32_t SpawnRecorder::currentStep() const {
    if (stepSource)
        return stepSource();
    const RRef<ObjectManager> manager = battleObjectManager();
    return manager ? manager->frameCounter : -1;
}

bool SpawnRecorder::beforeEffect(SpawnCall call, const EffectSpawnRequest& request) {
    RecordedSpawn spawn;
    spawn.step = currentStep();
    spawn.call = call;
    spawn.id = request.effectId;
    spawn.effect = request;
    spawn.refused = makesNothing;
    // Taken before the push, the size is the new entry's index. An index stays valid when nested
    // spawns make the vector reallocate, where a pointer would not.
    m_open.push_back(m_spawns.size());
    m_spawns.push_back(spawn);
    return !makesNothing;
}

bool SpawnRecorder::beforeShot(const ShotSpawnRequest& request) {
    RecordedSpawn spawn;
    spawn.step = currentStep();
    spawn.call = SpawnCall::SHOT;
    spawn.id = request.shotId;
    ShotSpawnRequest::copy(spawn.shot, request);
    spawn.refused = makesNothing;
    m_open.push_back(m_spawns.size());
    m_spawns.push_back(spawn);
    return !makesNothing;
}

void SpawnRecorder::afterEffect(SpawnCall, const EffectSpawnRequest&, std::uint32_t handle) {
    if (m_open.empty())
        return;
    // The innermost open call answers first. If effect 0 spawns shot 1 while being made, m_open
    // holds 0, 1: the shot's handle goes to entry 1, then the effect's to entry 0.
    m_spawns[m_open.back()].handle = handle;
    m_open.pop_back();
}

void SpawnRecorder::afterShot(const ShotSpawnRequest&, std::uint32_t handle) {
    if (m_open.empty())
        return;
    m_spawns[m_open.back()].handle = handle;
    m_open.pop_back();
}
