// The entry points of the effect spawners that belong to the character units of the other move
// sets: the effect factory calls them by effect id, and the units that own them fill the table
// at start-up. An entry not filled makes nothing, so the factory answers 0 for its ids. Also the
// common shape every effect spawner (and the factory's own creation) starts with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/spawn_requests.h"

class LEffect;

// Each spawner gets the factory's handle output and the factory's own copy of the request,
// which it may change: the factory's common steps read the effect id, position, follow fields
// and lifetime back from that copy afterwards (a spawner that rewrites the effect id gets that
// id recorded and, for ids 1 to 231, its scene). It answers the new effect (its handle written
// to the output) or null.
using EffectSpawner = LEffect* (*)(std::uint32_t* handleOut, EffectSpawnRequest& request);
// The spawners that also take the object's name.
using NamedEffectSpawner = LEffect* (*)(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                        const char* name);

struct EffectSpawnerTable {
    EffectSpawner noDamage = nullptr;            // 53
    EffectSpawner linkDownDef = nullptr;         // 101
    EffectSpawner linkPoison = nullptr;          // 102
    EffectSpawner snerravelAttackLoop = nullptr; // 106
    NamedEffectSpawner pimsyEx = nullptr;        // 145
    NamedEffectSpawner yessaExStop = nullptr;    // 195
    EffectSpawner hitIceBlock = nullptr;         // 233
    EffectSpawner bladeGaitherParts = nullptr;   // 237
    EffectSpawner kokugaZessoFinish = nullptr;   // 251
    EffectSpawner harvoGun = nullptr;            // 253
    NamedEffectSpawner statusMark = nullptr;     // 254 to 265
};

// Every entry of the table with its member name, in declaration order, as
// visit(name, &EffectSpawnerTable::entry); see forEachShotSpawnerEntry.
template <class Visit> void forEachEffectSpawnerEntry(Visit&& visit) {
    visit("noDamage", &EffectSpawnerTable::noDamage);
    visit("linkDownDef", &EffectSpawnerTable::linkDownDef);
    visit("linkPoison", &EffectSpawnerTable::linkPoison);
    visit("snerravelAttackLoop", &EffectSpawnerTable::snerravelAttackLoop);
    visit("pimsyEx", &EffectSpawnerTable::pimsyEx);
    visit("yessaExStop", &EffectSpawnerTable::yessaExStop);
    visit("hitIceBlock", &EffectSpawnerTable::hitIceBlock);
    visit("bladeGaitherParts", &EffectSpawnerTable::bladeGaitherParts);
    visit("kokugaZessoFinish", &EffectSpawnerTable::kokugaZessoFinish);
    visit("harvoGun", &EffectSpawnerTable::harvoGun);
    visit("statusMark", &EffectSpawnerTable::statusMark);
}
inline constexpr std::size_t EFFECT_SPAWNER_ENTRY_COUNT = 11;
static_assert(sizeof(EffectSpawnerTable) == EFFECT_SPAWNER_ENTRY_COUNT * sizeof(EffectSpawner),
              "every entry of EffectSpawnerTable is listed in forEachEffectSpawnerEntry");

// Replaces every entry. Main thread, before battles run.
void setEffectSpawners(const EffectSpawnerTable& table);
const EffectSpawnerTable& effectSpawners();

// Steps 1 to 3 of every effect spawner (the units' and the factory's own effects): null for a
// null output or request; otherwise an effect of that name (15 characters kept) made through
// the battle's object manager with LEffect::update as its phase 8 callback and no other, its
// handle written to the output, and nothing else set (no lifetime, behaviour, sync callback or
// follow: those are createEffectObject's generic settings). Null, with the output 0, when no
// manager is reached or the object table is full.
LEffect* beginEffectSpawn(std::uint32_t* handleOut, const EffectSpawnRequest* request,
                          const char* name);

// The factory's calls: the filled entry, or null (the output cleared) when it is not filled.
LEffect* spawnNoDamageEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnLinkDownDefEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnLinkPoisonEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnSnerravelAttackLoopEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnPimsyExEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                            const char* name);
LEffect* spawnYessaExStopEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                                const char* name);
LEffect* spawnHitIceBlockEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnBladeGaitherPartsEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnKokugaZessoFinishEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnHarvoGunEffect(std::uint32_t* handleOut, EffectSpawnRequest& request);
LEffect* spawnStatusMarkEffect(std::uint32_t* handleOut, EffectSpawnRequest& request,
                               const char* name);
