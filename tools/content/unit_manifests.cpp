#include "tools/content/unit_manifests.h"

#include <array>

#include "tools/content/oswen_manifest.h"
#include "tools/content/vaskor_manifest.h"

namespace {

struct UnitManifestRow {
    int characterId;
    const FighterManifest& (*manifest)();
};

// One row per unit with a manifest, by rising character id.
constexpr std::array<UnitManifestRow, 2> UNIT_MANIFEST_ROWS = {{
    {5, &oswenFighterManifest},
    {8, &vaskorFighterManifest},
}};

} // namespace

const FighterManifest* unitFighterManifest(int characterId) {
    for (const UnitManifestRow& row : UNIT_MANIFEST_ROWS)
        if (row.characterId == characterId)
            return &row.manifest();
    return nullptr;
}
