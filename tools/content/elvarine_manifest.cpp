// Elvarine's motions: the command normals, the charged rush (wind-ups, dashes, the light strike
// and the recovery), the up attacks with their continuations, the air dive (hover, the looping
// dives that last until she lands, the landing long enough for its slide to turn back), the two
// supers and the partner attacks. Each motion runs longer than the highest frame its routine acts
// on; every attack motion carries its window.
#include "tools/content/elvarine_manifest.h"

#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr std::uint16_t ELVARINE_RUSH_SUPER_HITS[] = {2, 8, 14};
constexpr std::uint16_t ELVARINE_DEFENCE_SUPER_HITS[] = {22, 28, 34};

std::vector<UnitMotionRow> elvarineMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    // clang-format off
    return {
        // The fall the partner enters with.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        // The command normals: forward + 2 steps to action frame 14, forward + 3 spawns its
        // effect on frame 45.
        {1320, 24, true, false, P::DASH, S::STAND, {{6, 5, near, mid, medium}}},
        {1330, 50, true, false, P::STAND_ATTACK, S::STAND, {{30, 6, wide, mid, heavy}}},
        // The rush: the wind-ups, the dashes (ground effects to frame 9), the light strike and
        // the recovery.
        {2010, 12, false, false, P::CHARGE, S::STAND, {}},
        {2070, 16, false, false, P::CHARGE, S::STAND, {}},
        {2020, 16, true, false, P::DASH, S::STAND, {{2, 8, body, mid, medium}}},
        {2030, 18, true, false, P::DASH, S::STAND, {{2, 10, body, mid, heavy}}},
        {2060, 18, true, false, P::DASH, S::STAND, {{2, 10, wide, mid, heavy}}},
        {2040, 16, false, false, P::LANDING, S::STAND, {}},
        {2050, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, medium}}},
        // The up attacks (the heavy one read to action frame 47, the EX one to 33) and their
        // continuations.
        {2110, 50, true, false, P::JUMP_RISE, S::STAND, {{4, 6, body, mid, medium}}},
        {2120, 50, true, false, P::JUMP_RISE, S::STAND, {{4, 8, body, mid, medium}}},
        {2130, 50, true, false, P::JUMP_RISE, S::STAND, {{4, 10, wide, mid, heavy}}},
        {2150, 36, true, false, P::JUMP_RISE, S::STAND, {{4, 10, wide, mid, heavy}}},
        {2140, 24, false, false, P::AIR_ATTACK, S::STAND, {{2, 8, wide, mid, heavy}}},
        {2160, 24, false, false, P::AIR_ATTACK, S::STAND, {{2, 8, wide, mid, heavy}}},
        // The air dive: the hover, the dives by strength (looping until she lands), the landing
        // (long enough that the slide runs back after frame 25).
        {2210, 10, false, false, P::JUMP_TOP, S::AIR, {}},
        {2220, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, body, mid, medium}}},
        {2240, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, body, mid, medium}}},
        {2250, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, wide, mid, heavy}}},
        {2260, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, wide, mid, heavy}}},
        {2230, 34, true, false, P::LANDING, S::STAND, {}},
        // The rush super: its pose (held to action frame 28), the rush, the recovery (effect on
        // frame 7).
        {3010, 12, true, false, P::APPEAL, S::STAND, {}},
        {3020, 24, true, false, P::DASH, S::STAND,
         unitRepeatedHits(ELVARINE_RUSH_SUPER_HITS, wide, UNIT_HIT_SUPER)},
        {3030, 16, true, false, P::LANDING, S::STAND, {}},
        // The defence-up super (and partner attack 4): opening on frame 13, call window on 22.
        {3110, 40, true, false, P::BURST, S::STAND,
         unitRepeatedHits(ELVARINE_DEFENCE_SUPER_HITS, wide, UNIT_HIT_SUPER)},
        // The partner attacks: 1 and 2 in place, 3 the dive (looping until she lands) and its
        // slide.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, wide, mid, heavy}}},
        {7310, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, wide, mid, heavy}}},
        {7320, 16, false, false, P::LANDING, S::STAND, {}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& elvarineFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(elvarineMotionRows(), {}, {27, 47, 48, 56, 57, 58, 59, 166, 258}, {});
    return manifest;
}
