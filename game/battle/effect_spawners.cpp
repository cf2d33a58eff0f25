/*
 * Routes each effect factory call to a function pointer held in one shared table.
 * setEffectSpawners copies the table in; the spawn functions read their slot at the moment of the
 * call and hand it to one of two runners, which clear the handle and answer null for an empty
 * slot. beginEffectSpawn serves the other direction: a spawner calls it to have its object made
 * before adding its own settings. The table has no lock, so it must be filled before spawning
 * begins.
 */
#include "game/battle/effect_spawners.h"

#include "game/battle/effect.h"
#include "game/battle/object_manager.h"
#include "game/battle/object_table.h"

namespace {

// The null member defaults make this constant-initialised, so a fill done by another unit's static
// initialiser is not overwritten later.
EffectSpawnerTable theEffectSpawners;

// Clearing the handle first means a spawner that fails without writing it still leaves 0.
LEffect* effectRunSpawner(EffectSpawner spawner, std::uint32_t* handleOut,
                          EffectSpawnRequest& request) {
    if (handleOut)
        *handleOut = 0;
    return spawner ? spawner(handleOut, request) : nullptr;
}

LEffect* effectRunNamedSpawner(NamedEffectSpawner spawner, std::uint32_t* handleOut,
                               EffectSpawnRequest& request, const char* name) {
    if (handleOut)
        *handleOut = 0;
    return spawner ? spawner(handleOut, request, name) : nullptr;
}

} // namespace

// The handle is resolved back to a pointer, so a nonzero handle is left only together with a
// non-null effect.
LEffect* beginEffectSpawn(std::uint32_t* handleOut, const EffectSpawnRequest* request,
                          const char* name) {
    if (!handleOut || !request)
        return nullptr;
    *handleOut = createBattleObject(OBJTYPE_EFFECT, name, &LEffect::update);
    LEffect* effect = LObject::asEffect(objectFromHandle(*handleOut));
    if (!effect)
        *handleOut = 0;
    return effect;
}

// A whole-table copy: slots null in the argument become empty even if filled before. To change one
// slot, copy effectSpawners(), edit the copy and set it.
void setEffectSpawners(const EffectSpawnerTable& table) {
    theEffectSpawners = table;
}

const EffectSpawnerTable& effectSpawners() {
    return theEffectSpawners;
}

LEffect* spawnNoDamageEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.noDamage, handleOut, request);
}

LEffect* spawnLinkDownDefEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.linkDownDef, handleOut, request);
}

LEffect* spawnLinkPoisonEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.linkPoison, handleOut, request);
}

LEffect* spawnSnerravelAttackLoopEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.snerravelAttackLoop, handleOut, request);
}

LEffect* spawnPimsyExEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                            const char* name) {
    return effectRunNamedSpawner(theEffectSpawners.pimsyEx, handleOut, request, name);
}

LEffect* spawnYessaExStopEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                const char* name) {
    return effectRunNamedSpawner(theEffectSpawners.yessaExStop, handleOut, request, name);
}

LEffect* spawnHitIceBlockEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.hitIceBlock, handleOut, request);
}

LEffect* spawnBladeGaitherPartsEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.bladeGaitherParts, handleOut, request);
}

LEffect* spawnKokugaZessoFinishEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.kokugaZessoFinish, handleOut, request);
}

LEffect* spawnHarvoGunEffect(std::uint32_t* handleOut, EffectSpawnRequest& request) {
    return effectRunSpawner(theEffectSpawners.harvoGun, handleOut, request);
}

// One slot serves twelve ids, so the spawner has to tell them apart from the request.
LEffect* spawnStatusMarkEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                               const char* name) {
    return effectRunNamedSpawner(theEffectSpawners.statusMark, handleOut, request, name);
}
