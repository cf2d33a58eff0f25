// The entry points of the effect spawners that belong to the character units of the other move
// sets: the effect factory calls them by effect id, and the units that own them fill the table
// at start-up. An entry not filled makes nothing, so the factory answers 0 for its ids.
#pragma once

#include <cstdint>

#include "game/battle/spawn_requests.h"

class LEffect;

// Each spawner gets the factory's handle output and the request; it answers the new effect (its
// handle written to the output) or null, and leaves the factory's common steps to the factory.
using EffectSpawner = LEffect* (*)(std::uint32_t* handleOut, const EffectSpawnRequest& request);
// The spawners that also take the object's name.
using NamedEffectSpawner = LEffect* (*)(std::uint32_t* handleOut, const EffectSpawnRequest& request,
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

// Replaces every entry. Main thread, before battles run.
void setEffectSpawners(const EffectSpawnerTable& table);
const EffectSpawnerTable& effectSpawners();

// The factory's calls: the filled entry, or null (the output cleared) when it is not filled.
LEffect* spawnNoDamageEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnLinkDownDefEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnLinkPoisonEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnSnerravelAttackLoopEffect(std::uint32_t* handleOut,
                                        const EffectSpawnRequest& request);
LEffect* spawnPimsyExEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request,
                            const char* name);
LEffect* spawnYessaExStopEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request,
                                const char* name);
LEffect* spawnHitIceBlockEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnBladeGaitherPartsEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnKokugaZessoFinishEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnHarvoGunEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request);
LEffect* spawnStatusMarkEffect(std::uint32_t* handleOut, const EffectSpawnRequest& request,
                               const char* name);
