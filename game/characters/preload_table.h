// The preload table: per character id 0 to 20, the extra animation data its fights need beyond
// the character's own files, loaded synchronously before a fight.
#pragma once

#include <cstdint>
#include <span>

class CharacterLoader;

constexpr std::int32_t PRELOAD_TABLE_COUNT = 21;
// True when every load of the entry succeeded (or it has none).
using PreloadEntry = bool (*)();

// The entry of a character id; null outside 0 to 20.
PreloadEntry preloadEntry(std::int32_t characterId);
// The asset numbers the entry of an id loads, in order (empty for none and outside the table).
std::span<const std::int32_t> preloadAssetsOf(std::int32_t characterId);

// The one way every entry loads: for each asset in order a reference to the character asset
// cache is taken, loadSync runs and the reference is dropped; false at the first failure (the
// later assets are not requested), also when there is no cache. True for an empty list.
bool preloadCharacterAssets(std::span<const std::int32_t> assets);
