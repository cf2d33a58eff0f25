// Records every spawnEffect, spawnEffectAt and spawnShot call while it exists: the step it came
// in, the call, the id, the whole request and the handle answered, in call order. The factories
// still run unless a test asks them to make nothing. One at a time; the observer found at
// construction comes back at destruction.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/spawn_observer.h"
#include "game/battle/spawn_requests.h"

struct RecordedSpawn {
    std::int32_t step = 0; // the object manager's frame counter at the call (-1 without one)
    SpawnCall call = SpawnCall::EFFECT;
    std::int32_t id = 0; // the effect id or the shot id
    // The request of the call's kind; the other stays default.
    EffectSpawnRequest effect;
    ShotSpawnRequest shot;
    std::uint32_t handle = 0; // what the call answered
    bool refused = false;     // the recorder asked the factory to make nothing
};

class SpawnRecorder final : public SpawnObserver {
public:
    SpawnRecorder();
    ~SpawnRecorder() override;
    SpawnRecorder(const SpawnRecorder&) = delete;
    SpawnRecorder& operator=(const SpawnRecorder&) = delete;

    // While set, every call is recorded and answers 0 without making anything.
    bool makesNothing = false;
    // Where the step number comes from; by default the object manager's frame counter.
    std::function<std::int32_t()> stepSource;

    const std::vector<RecordedSpawn>& spawns() const { return m_spawns; }
    // "effect(12)", "effectAt(23)", "shot(18)" per call, in order.
    std::vector<std::string> texts() const;
    void clear() { m_spawns.clear(); }

    bool beforeEffect(SpawnCall call, const EffectSpawnRequest& request) override;
    bool beforeShot(const ShotSpawnRequest& request) override;
    void afterEffect(SpawnCall call, const EffectSpawnRequest& request,
                     std::uint32_t handle) override;
    void afterShot(const ShotSpawnRequest& request, std::uint32_t handle) override;

private:
    std::int32_t currentStep() const;

    SpawnObserver* m_previous = nullptr;
    std::vector<RecordedSpawn> m_spawns;
    // Entries opened by a before call and not yet answered, innermost last (a spawner may
    // spawn further objects before its own call answers).
    std::vector<std::size_t> m_open;
};
