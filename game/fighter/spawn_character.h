// Fighter creation by character id, for the battle set-up's fighter-creation command and the
// character preview.
#pragma once

#include <cstdint>

#include "game/battle/character.h"

// The side's button configuration, kept by the fighter to map device words; declared with the
// player entry that holds it.
class ConfigKeyData;

// Fighter kinds (spawnCharacter's first argument).
constexpr std::int32_t FIGHTER_KIND_MAIN = 1;
constexpr std::int32_t FIGHTER_KIND_PARTNER = 2;
constexpr std::int32_t FIGHTER_KIND_OTHER = 3; // a follower object such as character 22

// What creates the fighters: the standard creator spawns them as below; tests of the callers
// install a fake.
using SpawnCharacterFunc = LCharacter* (*)(std::int32_t kind, bool swapped, std::int32_t side,
                                           std::int32_t characterId, std::int32_t colorIndex,
                                           std::uint8_t inputSlot, std::int32_t controlMode,
                                           const std::int32_t* inputStyleSource,
                                           const ConfigKeyData* buttonConfig, std::int16_t team);
// Null restores the standard creator.
void setSpawnCharacterFunc(SpawnCharacterFunc func);

// Creates and registers a fighter of the kind for the side (0 or 1) and answers it, or null
// when none could be made: an id outside 1 to 16 and 22, a full object table or list, animation
// data not loaded for the fighter's asset slot, or a main fighter when both player entries are
// taken. A fighter that fails after its object exists is removed at once (no list entry, handle
// or node is left, and the battle mode is not asked about it). swapped: the side's active fighter
// is not its first slot. inputSlot: 0 to 3 an input slot, 4 no input, above 4 the computer
// opponent. The style source and the button configuration (either may be null) stay the caller's
// and must outlive the fighter; team is the side's team number.
LCharacter* spawnCharacter(std::int32_t kind, bool swapped, std::int32_t side,
                           std::int32_t characterId, std::int32_t colorIndex,
                           std::uint8_t inputSlot, std::int32_t controlMode,
                           const std::int32_t* inputStyleSource, const ConfigKeyData* buttonConfig,
                           std::int16_t team);
