// The hook the effect and shot factories call with every request and the handle they answer,
// so that tests and tools can record the spawns of a battle in call order (or have the
// factories make nothing). With no observer installed a factory call costs one pointer test.
#pragma once

#include <cstdint>

#include "game/battle/spawn_requests.h"

// Which factory entry was called.
enum class SpawnCall : std::uint8_t { EFFECT, EFFECT_AT, SHOT };

class SpawnObserver {
public:
    virtual ~SpawnObserver() = default;
    // Before the factory runs; false makes the call answer 0 and make nothing.
    virtual bool beforeEffect(SpawnCall call, const EffectSpawnRequest& request) = 0;
    virtual bool beforeShot(const ShotSpawnRequest& request) = 0;
    // After it, with the handle the call answers (0 when nothing was made or it was refused).
    virtual void afterEffect(SpawnCall call, const EffectSpawnRequest& request,
                             std::uint32_t handle) = 0;
    virtual void afterShot(const ShotSpawnRequest& request, std::uint32_t handle) = 0;
};

// Installs the observer (null removes it); the caller keeps it alive while installed. Main
// thread only.
void setSpawnObserver(SpawnObserver* observer);
SpawnObserver* spawnObserver();

// The factories' side: runs make with the request between the observer's two calls. An
// EFFECT_AT call is one spawn: the spawnEffect call that make runs inside it is not observed
// again. Without an observer, make alone.
using EffectFactoryBody = std::uint32_t (*)(const EffectSpawnRequest& request);
using ShotFactoryBody = std::uint32_t (*)(const ShotSpawnRequest& request);
std::uint32_t observeEffectSpawn(SpawnCall call, const EffectSpawnRequest& request,
                                 EffectFactoryBody make);
std::uint32_t observeShotSpawn(const ShotSpawnRequest& request, ShotFactoryBody make);
