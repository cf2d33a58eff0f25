// The shot factory: turns a shot spawn request into a shot by shot id (1 to 75) through the
// spawners of the character units or its own construction, then adds what every shot shares.
#pragma once

#include <cstdint>

#include "game/battle/shot.h"
#include "game/battle/shot_spawners.h"
#include "game/battle/spawn_requests.h"

constexpr std::int32_t LAST_SHOT_ID = 75;
// The effect ids whose scenes a shot can carry.
constexpr std::int32_t LAST_SHOT_SCENE_EFFECT_ID = 231;
// The scene effect id of shot 42; 43 to 45 follow it.
constexpr std::int32_t SNERRAVEL_B_FIRST_SCENE_ID = 245;
// The first character's colour of the owner's side that gives shots 42 to 45 asset 23.
constexpr std::int32_t SNERRAVEL_B_ALT_COLOUR = 6;

// How a shot id is made.
enum class ShotMaker : std::uint8_t {
    NONE,        // nothing is made
    SPAWNER,     // the unit's spawner (nothing while its entry is empty)
    SNERA,       // the factory's shots 30 and 31
    SNERRAVEL_B, // the factory's shots 42 to 45
};

// One row of the factory's table.
struct ShotTableEntry {
    ShotMaker maker = ShotMaker::NONE;
    // Exactly one of them is set for SPAWNER rows.
    ShotSpawner ShotSpawnerTable::*spawner = nullptr;
    NamedShotSpawner ShotSpawnerTable::*namedSpawner = nullptr;
    // The object name: handed to named spawners and the factory's own shots.
    const char* name = nullptr;
    // Written into the request copy before the spawner runs where not 0.
    std::int32_t sceneEffectId = 0;
    std::int32_t endEffectId = 0;
    std::int32_t launchEffectId = 0;
    bool clearsSceneEffectId = false; // shot 7 takes the request's scene id away
    std::int32_t soundId = 0;         // played after the spawner, whether or not it made a shot
};

// The row of an id; ids outside 1..75 give the NONE row.
const ShotTableEntry& shotTableEntry(std::int32_t shotId);

// The new shot's handle; 0 when nothing was made (a null request, an id without a spawner,
// a full object table). The request is copied first, so the caller may reuse it at once.
std::uint32_t spawnShot(const ShotSpawnRequest* request);
