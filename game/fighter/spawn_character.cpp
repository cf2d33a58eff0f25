#include "game/fighter/spawn_character.h"

namespace {

LCharacter* spawnNoCharacter(std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t,
                             std::uint8_t, std::int32_t, const std::int32_t*, const ConfigKeyData*,
                             std::int16_t) {
    return nullptr;
}

SpawnCharacterFunc theSpawnCharacterFunc = &spawnNoCharacter;

} // namespace

void setSpawnCharacterFunc(SpawnCharacterFunc func) {
    theSpawnCharacterFunc = func ? func : &spawnNoCharacter;
}

LCharacter* spawnCharacter(std::int32_t kind, bool swapped, std::int32_t side,
                           std::int32_t characterId, std::int32_t colorIndex,
                           std::uint8_t inputSlot, std::int32_t controlMode,
                           const std::int32_t* inputStyleSource, const ConfigKeyData* buttonConfig,
                           std::int16_t team) {
    return theSpawnCharacterFunc(kind, swapped, side, characterId, colorIndex, inputSlot,
                                 controlMode, inputStyleSource, buttonConfig, team);
}
