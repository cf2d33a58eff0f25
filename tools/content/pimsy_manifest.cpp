// Pimsy's motions: the lunge, the slide, the hop, the crouching slide and the angled shot with
// its hold and recovery poses; the first motions of her specials (each with a locator point
// where its effect or object starts) and supers; and her partner attacks. Each motion runs
// longer than the highest frame its routine acts on.
#include "tools/content/pimsy_manifest.h"

#include <algorithm>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr UnitHitStrength PIMSY_LIGHT{0, 8, 12, 10, 14, 500, 0.08f, 0.06f, 0.1f, 30};
constexpr UnitHitStrength PIMSY_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr UnitHitStrength PIMSY_HEAVY{2, 12, 22, 16, 20, 900, 0.12f, 0.1f, 0.14f, 60};

// The special starts' locator point: ahead of her at chest height.
constexpr ManifestBox PIMSY_SPECIAL_LOCATOR{0.8f, 0.6f, 0.05f, 0.05f};
constexpr std::uint16_t PIMSY_SPECIAL_STARTS[] = {2010, 2020, 2110, 2120, 2130,
                                                  2140, 2210, 2211, 2212, 2213};

std::vector<UnitMotionRow> pimsyMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* light = &PIMSY_LIGHT;
    const UnitHitStrength* medium = &PIMSY_MEDIUM;
    const UnitHitStrength* heavy = &PIMSY_HEAVY;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t low = UNIT_LAYER_LOW;
    // clang-format off
    return {
        // The normals: the lunge (to frame 8), the slide (frames 8 to 22), the crouching slide
        // (frames 8 to 14), the hop (frames 3 to 23, falling after), the angled shot (fired on
        // frame 12) with its hold and recovery.
        {1020, 24, true, false, P::STAND_ATTACK, S::STAND, {{5, 4, near, mid, light}}},
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{9, 6, body, mid, medium}}},
        {1130, 32, true, false, P::CROUCH_ATTACK, S::CROUCH, {{8, 6, wide, low, heavy}}},
        {1320, 30, true, false, P::AIR_ATTACK, S::AIR, {{10, 8, body, mid, medium}}},
        {1330, 20, true, false, P::STAND_ATTACK, S::STAND, {}},
        {1331, 16, false, true, P::STAND_ATTACK, S::STAND, {}},
        {1332, 12, false, false, P::STAND, S::STAND, {}},
        // The specials' first motions: the icicle corn (its corn on frame 9), the reflector's
        // slides (to frame 43) and the capture special.
        {2010, 24, true, false, P::APPEAL, S::STAND, {}},
        {2020, 24, true, false, P::APPEAL, S::STAND, {}},
        {2110, 48, true, false, P::DASH, S::STAND, {}},
        {2120, 48, true, false, P::DASH, S::STAND, {}},
        {2130, 48, true, false, P::DASH, S::STAND, {}},
        {2140, 48, true, false, P::DASH, S::STAND, {}},
        {2210, 30, true, false, P::GRAB, S::STAND, {}},
        {2211, 30, true, false, P::GRAB, S::STAND, {}},
        {2212, 30, true, false, P::GRAB, S::STAND, {}},
        {2213, 30, true, false, P::GRAB, S::STAND, {}},
        // The supers' first motions.
        {3010, 40, true, false, P::APPEAL, S::STAND, {}},
        {3110, 40, true, false, P::GRAB, S::STAND, {}},
        {3111, 40, true, false, P::GRAB, S::STAND, {}},
        // The partner attacks: the slide (frames 8 to 14), the reflector, the EX icicle corn
        // (frame 9).
        {7110, 24, true, false, P::DASH, S::STAND, {{8, 6, near, mid, heavy}}},
        {7210, 48, true, false, P::DASH, S::STAND, {}},
        {7310, 24, true, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

FighterManifest pimsyManifest() {
    FighterManifest manifest = unitManifestOf(
        pimsyMotionRows(), {49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59},
        {35, 58, 145, 146, 147, 148, 149, 150, 151, 152, 153, 160, 161, 162, 255}, {22});
    for (ManifestMotion& motion : manifest.motions)
        if (std::find(std::begin(PIMSY_SPECIAL_STARTS), std::end(PIMSY_SPECIAL_STARTS),
                      motion.id) != std::end(PIMSY_SPECIAL_STARTS))
            for (ManifestKey& key : motion.keys)
                key.locatorA.push_back(PIMSY_SPECIAL_LOCATOR);
    return manifest;
}

} // namespace

const FighterManifest& pimsyFighterManifest() {
    static const FighterManifest manifest = pimsyManifest();
    return manifest;
}
