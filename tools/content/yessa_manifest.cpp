// Character 13's placeholder motions: the pre-fight dialogue's 7510, which her move set's
// manifest takes over once it lands.
#include "tools/content/yessa_manifest.h"

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> yessaMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    return {
        {7510, 60, true, false, P::APPEAL, S::STAND, {}},
    };
}

} // namespace

const FighterManifest& yessaFighterManifest() {
    static const FighterManifest manifest = unitManifestOf(yessaMotionRows(), {}, {}, {});
    return manifest;
}
