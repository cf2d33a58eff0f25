/*
 * Wraps the effect and shot factory bodies so that an installed observer can refuse a spawn
 * beforehand and learn its handle afterwards. Both wrappers share one observer pointer and one
 * flag. The flag marks the nested spawnEffect of an observed spawnEffectAt, so that one spawn is
 * not reported twice.
 */
#include "game/battle/spawn_observer.h"

namespace {

SpawnObserver* theSpawnObserver = nullptr;
// Set while an observed spawnEffectAt runs its own spawnEffect.
bool theSpawnInsideEffectAt = false;

} // namespace

void setSpawnObserver(SpawnObserver* observer) {
    theSpawnObserver = observer;
}

SpawnObserver* spawnObserver() {
    return theSpawnObserver;
}

std::uint32_t observeEffectSpawn(SpawnCall call, const EffectSpawnRequest& request,
                                 EffectFactoryBody make) {
    if (!make)
        return 0;
    SpawnObserver* observer = theSpawnObserver;
    if (!observer)
        return make(request);
    if (call == SpawnCall::EFFECT && theSpawnInsideEffectAt) {
        // The spawnEffect of an observed spawnEffectAt: the same spawn, observed once. The
        // effects it makes in turn are observed again.
        theSpawnInsideEffectAt = false;
        return make(request);
    }
    // A refusal still gets its after call, with handle 0, so a recorder sees both halves of the
    // pair.
    if (!observer->beforeEffect(call, request)) {
        observer->afterEffect(call, request, 0);
        return 0;
    }
    // Saved and put back because make can spawn again: the nested EFFECT call clears the flag, and
    // an outer call still needs its own value afterwards.
    const bool wasInside = theSpawnInsideEffectAt;
    theSpawnInsideEffectAt = call == SpawnCall::EFFECT_AT;
    const std::uint32_t handle = make(request);
    theSpawnInsideEffectAt = wasInside;
    // Read again, since make may have led to the observer being replaced or removed.
    if (SpawnObserver* after = theSpawnObserver)
        after->afterEffect(call, request, handle);
    return handle;
}

std::uint32_t observeShotSpawn(const ShotSpawnRequest& request, ShotFactoryBody make) {
    if (!make)
        return 0;
    SpawnObserver* observer = theSpawnObserver;
    if (!observer)
        return make(request);
    if (!observer->beforeShot(request)) {
        observer->afterShot(request, 0);
        return 0;
    }
    const bool wasInside = theSpawnInsideEffectAt;
    // Effects made by a shot's factory are spawns of their own, so they must not be taken for the
    // nested call of an enclosing spawnEffectAt.
    theSpawnInsideEffectAt = false;
    const std::uint32_t handle = make(request);
    theSpawnInsideEffectAt = wasInside;
    if (SpawnObserver* after = theSpawnObserver)
        after->afterShot(request, handle);
    return handle;
}
