// Mireth's motions: the dashes (the charge held long enough for its 60 charge steps after frame
// 9, the feint, the five release dashes by level), the hops, the leaps with their fall and
// landing, the two supers' stages (the openings hold their pose 30 frames and run their events
// to action frame 130), the partner attacks and the partner entry. Each motion runs longer than
// the highest frame its routine acts on; the dashes, hops, leaps, the rush (whose strike on a
// main fighter the hit pass records for the catch), the finishing attack and the partner
// attacks carry attack boxes, and every body its push box. Her start effect and charge bursts
// sit 1 above her feet, so no motion needs a locator box.
#include "tools/content/mireth_manifest.h"

#include <algorithm>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> mirethMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const UnitHitStrength* super = &UNIT_HIT_SUPER;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    // clang-format off
    std::vector<UnitMotionRow> rows = {
        // The partner entry's glide.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        // The dashes: strength 0 moves on motion frames 4 to 15, strength 1 on 6 to 17; the
        // charge (releases by frame 68 at the latest), the feint; the EX dash on 8 to 17.
        {2010, 18, true, false, P::DASH, S::STAND, {{4, 10, body, mid, medium}}},
        {2020, 20, true, false, P::DASH, S::STAND, {{6, 10, body, mid, heavy}}},
        {2030, 72, true, false, P::GUARD, S::STAND, {}},
        {2040, 14, false, false, P::STAND, S::STAND, {}},
        {2060, 20, true, false, P::DASH, S::STAND, {{8, 10, wide, mid, heavy}}},
        // The hops: steps to motion frame 20 (strength 0) or 24, the EX to 18.
        {2110, 22, true, false, P::AIR_ATTACK, S::AIR, {{4, 12, body, mid, medium}}},
        {2120, 26, true, false, P::AIR_ATTACK, S::AIR, {{6, 14, body, mid, medium}}},
        {2130, 26, true, false, P::AIR_ATTACK, S::AIR, {{6, 14, body, mid, heavy}}},
        {2140, 20, true, false, P::AIR_ATTACK, S::AIR, {{2, 14, wide, mid, heavy}}},
        // The leaps: the slide, the rise from motion frame 8 (EX 5), the fall and the landing.
        {2210, 14, true, false, P::AIR_ATTACK, S::AIR, {{8, 5, body, mid, medium}}},
        {2220, 14, true, false, P::AIR_ATTACK, S::AIR, {{8, 5, body, mid, medium}}},
        {2230, 14, true, false, P::AIR_ATTACK, S::AIR, {{8, 5, body, mid, heavy}}},
        {2240, 14, true, false, P::AIR_ATTACK, S::AIR, {{5, 8, wide, mid, heavy}}},
        {2250, 8, false, true, P::FALL, S::AIR, {}},
        {2251, 10, false, false, P::LANDING, S::CROUCH, {}},
        // The blade super: the opening (30 frames held), the second stage (the blade on action
        // frame 72, the flash on 165).
        {3010, 104, true, false, P::APPEAL, S::STAND, {}},
        {3020, 168, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The rush super: the opening, the rush (frames 32 to 59), the miss, the finishing
        // attack (its smoke on 31 and 33, its flash on 147).
        {3110, 104, true, false, P::APPEAL, S::STAND, {}},
        {3120, 62, true, false, P::DASH, S::STAND, {{32, 20, body, mid, super}}},
        {3130, 14, true, false, P::STAND, S::STAND, {}},
        {3140, 150, true, false, P::STAND_ATTACK, S::STAND, {{34, 30, wide, mid, super}}},
        // The partner attacks: the strike in place, the dash (6 to 17), the leap.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 20, true, false, P::DASH, S::STAND, {{6, 10, body, mid, heavy}}},
        {7310, 14, true, false, P::AIR_ATTACK, S::AIR, {{5, 8, wide, mid, heavy}}},
    };
    // The release dashes of levels 0 to 4, moving on motion frames 0 to 9 (striking from 1).
    for (std::uint16_t level = 0; level <= 4; ++level)
        rows.push_back({static_cast<std::uint16_t>(2050 + level), 12, true, false, P::DASH,
                        S::STAND, {{1, 9, body, mid, level < 3 ? medium : heavy}}});
    // clang-format on
    std::sort(rows.begin(), rows.end(),
              [](const UnitMotionRow& a, const UnitMotionRow& b) { return a.id < b.id; });
    return rows;
}

} // namespace

const FighterManifest& mirethFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(mirethMotionRows(), {13},
                       {27, 28, 31, 44, 47, 48, 49, 54, 56, 58, 59, 107, 109, 110, 111}, {26});
    return manifest;
}
