#include "game/characters/character_units.h"

#include <array>

#include "game/characters/oswen/oswen.h"
#include "game/characters/vaskor/vaskor.h"

namespace {

struct CharacterUnitRow {
    std::int32_t characterId;
    CharacterInstaller install;
};

// One row per unit built, by rising character id.
constexpr std::array<CharacterUnitRow, 2> CHARACTER_UNIT_ROWS = {{
    {5, &oswenInstallHooks},
    {8, &vaskorInstallHooks},
}};

constexpr auto BUILT_CHARACTER_UNITS = [] {
    std::array<std::int32_t, CHARACTER_UNIT_ROWS.size()> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = CHARACTER_UNIT_ROWS[i].characterId;
    return ids;
}();

} // namespace

CharacterInstallerTable characterUnitInstallers() {
    CharacterInstallerTable table;
    for (const CharacterUnitRow& row : CHARACTER_UNIT_ROWS)
        table.rows[static_cast<std::size_t>(characterInstallerRow(row.characterId))] = row.install;
    return table;
}

std::span<const std::int32_t> builtCharacterUnits() {
    return BUILT_CHARACTER_UNITS;
}
