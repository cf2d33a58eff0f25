/*
 * Maps a character id to the function that loads its extra assets and to the list of asset numbers
 * belonging to it, and holds the shared loop that loads such a list. The id is the index into
 * PRELOAD_ROWS, so the order of the rows is the data: both lookups check the range and then read
 * the row at that position. Nothing is cached or changed here; the table is constant.
 */
#include "game/characters/preload_table.h"

#include <array>

#include "engine/core/object.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/character_loader.h"
#include "game/characters/belric/belric.h"
#include "game/characters/garn/garn.h"
#include "game/characters/garn/garn_records.h"
#include "game/characters/harvo/harvo.h"
#include "game/characters/mireth/mireth.h"
#include "game/characters/mireth/mireth_records.h"
#include "game/characters/pimsy/pimsy.h"
#include "game/characters/snerravel/snerravel.h"
#include "game/characters/tovan/tovan.h"

namespace {

constexpr std::int32_t TOVAN_PRELOADS[] = {30, 31};
// Gives ids without extra data a callable entry, so a null from preloadEntry means only an id
// outside the table.
bool preloadNothing() {
    return true;
}

// Entry and list are paired by hand, and the span only points at its array, which must outlive the
// table.
struct PreloadRow {
    PreloadEntry entry;
    std::span<const std::int32_t> assets;
};

// Garn's entry also serves character 7.
const std::array<PreloadRow, PRELOAD_TABLE_COUNT> PRELOAD_ROWS = {{
    {&preloadNothing, {}},
    {&tovanPreloadAssets, TOVAN_PRELOADS},
    {&belricPreloadAssets, BELRIC_PRELOAD_ASSETS},
    {&garnPreloadAssets, GARN_PRELOAD_ASSETS},
    {&mirethPreloadAssets, MIRETH_PRELOAD_ASSETS},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&garnPreloadAssets, GARN_PRELOAD_ASSETS},
    {&preloadNothing, {}},
    {&pimsyPreloadAssets, pimsyPreloadAssetIds()},
    {&harvoPreloadAssets, HARVO_PRELOAD_ASSETS},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&snerravelPreloadAssets, snerravelPreloadAssetIds()},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
    {&preloadNothing, {}},
}};

} // namespace

PreloadEntry preloadEntry(std::int32_t characterId) {
    if (characterId < 0 || characterId >= PRELOAD_TABLE_COUNT)
        return nullptr;
    return PRELOAD_ROWS[static_cast<std::size_t>(characterId)].entry;
}

std::span<const std::int32_t> preloadAssetsOf(std::int32_t characterId) {
    if (characterId < 0 || characterId >= PRELOAD_TABLE_COUNT)
        return {};
    return PRELOAD_ROWS[static_cast<std::size_t>(characterId)].assets;
}

// A failure undoes nothing: assets loaded before the failing one are left as they are.
bool preloadCharacterAssets(std::span<const std::int32_t> assets) {
    for (const std::int32_t asset : assets) {
        const RRef<CharacterLoader> loader = battleCharacterLoader();
        if (!loader || !loader->loadSync(asset))
            return false;
    }
    return true;
}
