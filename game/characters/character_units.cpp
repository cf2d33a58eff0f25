/*
 * Ties the character units to the engine's tables. One constexpr list pairs character ids with
 * installer functions; the installer table and the list of built ids both derive from it, so a new
 * row reaches both. The shot and effect fillers sit in two separate lists, which are collected
 * into tables and installed by their own call, so a unit that brings spawners needs its filler
 * listed there as well.
 */
#include "game/characters/character_units.h"

#include <array>

#include "game/characters/belric/belric.h"
#include "game/characters/dorn/dorn.h"
#include "game/characters/effects/common_effects.h"
#include "game/characters/elvarine/elvarine.h"
#include "game/characters/garn/garn.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/kalvo/kalvo.h"
#include "game/characters/lirae/lirae.h"
#include "game/characters/mavik/mavik.h"
#include "game/characters/mireth/mireth.h"
#include "game/characters/oswen/oswen.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/quellin/quellin.h"
#include "game/characters/shots/common_shots.h"
#include "game/characters/shots/garn_mireth.h"
#include "game/characters/shots/mavik_yessa.h"
#include "game/characters/shots/oswen.h"
#include "game/characters/shots/others.h"
#include "game/characters/shots/spawn_frame.h"
#include "game/characters/shots/tovan_belric.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tobrel/tobrel.h"
#include "game/characters/tovan/tovan.h"
#include "game/characters/vaskor/vaskor.h"
#include "game/characters/yessa/yessa.h"

namespace {

// The id is stored rather than implied by position because the ids have a gap: index 15 holds id
// 16, but index 16 holds id 22.
struct CharacterUnitRow {
    std::int32_t characterId;
    CharacterInstaller install;
};

// One row per unit built, by rising character id.
constexpr auto CHARACTER_UNIT_ROWS = std::to_array<CharacterUnitRow>({
    {1, &tovanInstallHooks},
    {2, &belricInstallHooks},
    {3, &garnInstallHooks},
    {4, &mirethInstallHooks},
    {5, &oswenInstallHooks},
    {6, &quellinInstallHooks},
    {7, &dornInstallHooks},
    {8, &vaskorInstallHooks},
    {9, &pimsyInstallHooks},
    {10, &harvoInstallHooks},
    {11, &elvarineInstallHooks},
    {12, &tobrelInstallHooks},
    {13, &yessaInstallHooks},
    {14, &snerravelInstallHooks},
    {15, &mavikInstallHooks},
    {16, &liraeInstallHooks},
    {22, &kalvoSetActionHook},
});

// The fillers of the shot factory's table (spawners or shot callbacks) and of the effect
// factory's table: a unit's own, or one for a group of common kinds. Each entry is filled by
// one filler only.
constexpr auto SHOT_SPAWNER_FILLERS = std::to_array<ShotSpawnerFiller>({
    &commonFillShotSpawners,
    &snerravelFillShotSpawners,
    &garnFillShotSpawners,
    &pimsyFillShotSpawners,
    &tovanBelricFillShotSpawners,
    &garnMirethFillShotSpawners,
    &oswenFillShotSpawners,
    &othersFillShotSpawners,
    &mavikYessaFillShotSpawners,
});
// Kept apart from the shot fillers because a unit may need only one kind: the Snerravel, Oswen and
// Tovan-Belric fillers appear only in the shot list.
constexpr auto EFFECT_SPAWNER_FILLERS = std::to_array<EffectSpawnerFiller>({
    &commonFillEffectSpawners,
    &pimsyFillEffectSpawners,
    &garnMirethFillEffectSpawners,
    &othersFillEffectSpawners,
    &mavikYessaFillEffectSpawners,
});

// Computed at compile time from the rows, so its length and rising order follow theirs: 17 rows
// give 1 to 16, then 22.
constexpr auto BUILT_CHARACTER_UNITS = [] {
    std::array<std::int32_t, CHARACTER_UNIT_ROWS.size()> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = CHARACTER_UNIT_ROWS[i].characterId;
    return ids;
}();

} // namespace

CharacterInstallerTable characterUnitInstallers() {
    CharacterInstallerTable table;
    // The destination comes from characterInstallerRow, not from the loop position, so the gap in
    // the ids cannot shift an installer onto another character.
    for (const CharacterUnitRow& row : CHARACTER_UNIT_ROWS)
        table.rows[static_cast<std::size_t>(characterInstallerRow(row.characterId))] = row.install;
    return table;
}

// The span views a constant with static storage, so callers may keep it for the whole run.
std::span<const std::int32_t> builtCharacterUnits() {
    return BUILT_CHARACTER_UNITS;
}

void installCharacterUnitSpawners() {
    setShotSpawners(collectShotSpawners(SHOT_SPAWNER_FILLERS));
    setEffectSpawners(collectEffectSpawners(EFFECT_SPAWNER_FILLERS));
}
