// The follower's motions: standing and walking after its master, its throw pose, its guards,
// the four motions of its master's final down and the talking pose it copies; every other motion
// of the common set stays as it is. Assets 22 and 24 (its second colour set) share them.
#include "tools/content/kalvo_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> kalvoMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    // clang-format off
    return {
        {110, 32, false, true, P::STAND, S::STAND, {}},
        {320, 16, false, true, P::WALK, S::STAND, {}},
        {420, 16, false, true, P::WALK, S::STAND, {}},
        {1520, 30, false, false, P::THROW, S::HOLDING, {}},
        {4020, 16, false, true, P::GUARD, S::STAND, {}, nullptr, true},
        {4040, 6, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {4120, 16, false, true, P::CROUCH_GUARD, S::CROUCH, {}, nullptr, true},
        {5810, 16, false, false, P::AIR_HIT, S::AIR, {}},
        {5820, 16, false, false, P::AIR_HIT, S::AIR, {}},
        {5830, 16, false, false, P::LYING, S::AIR, {}},
        {5840, 40, false, false, P::LYING, S::AIR, {}},
        {6020, 60, false, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& kalvoFighterManifest() {
    static const FighterManifest manifest = unitManifestOf(kalvoMotionRows(), {}, {156}, {});
    return manifest;
}
