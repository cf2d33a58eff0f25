/*
 * Maps a character id to the manifest of its own motions by a linear search of one constant table.
 * The table holds functions rather than manifests, and the function is called only once its row
 * has matched. An id without a row gives null, which a caller must handle.
 */
#include "tools/content/unit_manifests.h"

#include <array>

#include "tools/content/belric_manifest.h"
#include "tools/content/dorn_manifest.h"
#include "tools/content/elvarine_manifest.h"
#include "tools/content/garn_manifest.h"
#include "tools/content/harvo_manifest.h"
#include "tools/content/kalvo_manifest.h"
#include "tools/content/lirae_manifest.h"
#include "tools/content/mavik_manifest.h"
#include "tools/content/mireth_manifest.h"
#include "tools/content/oswen_manifest.h"
#include "tools/content/pimsy_manifest.h"
#include "tools/content/quellin_manifest.h"
#include "tools/content/snerravel_manifest.h"
#include "tools/content/tobrel_manifest.h"
#include "tools/content/tovan_manifest.h"
#include "tools/content/vaskor_manifest.h"
#include "tools/content/yessa_manifest.h"

namespace {

struct UnitManifestRow {
    // The search key, which has to be unique, as the first matching row wins. Two ids may share a
    // manifest, as 22 and 24 do.
    int characterId;
    const FighterManifest& (*manifest)();
};

// One row per unit with a manifest, by rising character id.
constexpr auto UNIT_MANIFEST_ROWS = std::to_array<UnitManifestRow>({
    {1, &tovanFighterManifest},
    {2, &belricFighterManifest},
    {3, &garnFighterManifest},
    {4, &mirethFighterManifest},
    {5, &oswenFighterManifest},
    {6, &quellinFighterManifest},
    {7, &dornFighterManifest},
    {8, &vaskorFighterManifest},
    {9, &pimsyFighterManifest},
    {10, &harvoFighterManifest},
    {11, &elvarineFighterManifest},
    {12, &tobrelFighterManifest},
    {13, &yessaFighterManifest},
    {14, &snerravelFighterManifest},
    {15, &mavikFighterManifest},
    {16, &liraeFighterManifest},
    {22, &kalvoFighterManifest},
    {24, &kalvoFighterManifest},
});

} // namespace

// The result points at an object the manifest function owns, so callers must not delete it.
const FighterManifest* unitFighterManifest(int characterId) {
    for (const UnitManifestRow& row : UNIT_MANIFEST_ROWS)
        if (row.characterId == characterId)
            return &row.manifest();
    // Reached by ids in the gaps too, such as 17 to 21 and 23.
    return nullptr;
}
