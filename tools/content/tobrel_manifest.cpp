// Tobrel's motions: the command normals, the down, neutral, down family, the dash and grab
// (whose grab motions hit, since the catch follows a hit), the strike's cast, the five supers
// (their motions long enough to reach the frame they fire on after the pose, through which the
// animation stands still) and the partner attacks. Each motion runs longer than the highest
// frame its routine acts on.
#include "tools/content/tobrel_manifest.h"

#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr std::uint16_t TOBREL_RISE_HITS[] = {2, 10, 18};

std::vector<UnitMotionRow> tobrelMotionRows() {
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
        // The fall the air supers end in and the partner enters with.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        // The command normals: forward + 1, forward + 2 (steps forward to action frame 19).
        {1310, 28, false, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1320, 26, true, false, P::DASH, S::STAND, {{10, 6, near, mid, medium}}},
        // Down, neutral, down: 78 and its follow-up 79, 80 (steps to frame 3), 81 (to 40) and
        // the EX version 82 (to 31).
        {2010, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, body, mid, medium}}},
        {2020, 20, false, false, P::STAND_ATTACK, S::STAND, {{4, 4, near, mid, heavy}}},
        {2030, 24, true, false, P::DASH, S::STAND, {{2, 5, near, mid, medium}}},
        {2040, 48, true, false, P::DASH, S::STAND, {{29, 10, wide, mid, heavy}}},
        {2050, 40, true, false, P::DASH, S::STAND, {{26, 6, wide, mid, heavy}}},
        // The strike's cast: it is set on action frame 13.
        {2110, 24, true, false, P::APPEAL, S::STAND, {}},
        // The dash and grab: the dash, the two strikes and their recoveries, the grab in its
        // button and EX motions (a hit, on which the catch follows), the pull and the throw.
        {2210, 16, false, false, P::DASH, S::STAND, {}},
        {2220, 24, false, false, P::STAND_ATTACK, S::STAND, {{4, 5, near, mid, medium}}},
        {2240, 24, false, false, P::STAND_ATTACK, S::STAND, {{4, 5, wide, mid, heavy}}},
        {2250, 24, false, false, P::GRAB, S::STAND, {{3, 6, body, mid, medium}}},
        {2150, 24, false, false, P::GRAB, S::STAND, {{3, 6, wide, mid, medium}}},
        {2160, 16, false, false, P::LANDING, S::STAND, {}},
        {2230, 16, false, false, P::LANDING, S::STAND, {}},
        {2280, 16, false, false, P::LANDING, S::STAND, {}},
        {2290, 16, false, false, P::THROW, S::STAND, {}},
        {2260, 24, false, false, P::THROW, S::STAND, {{6, 4, body, mid, heavy}}},
        {2270, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 4, wide, mid, heavy}}},
        // The grounded lasers: 197 fires on frame 8 after its pose, 198 on frame 8 after its two
        // poses and shakes to frame 70.
        {3010, 40, true, false, P::APPEAL, S::STAND, {}},
        {3020, 84, true, false, P::APPEAL, S::STAND, {}},
        // The air lasers fire on action frame 37, seven frames after their pose.
        {3110, 24, true, false, P::AIR_ATTACK, S::AIR, {}},
        {3120, 24, true, false, P::AIR_ATTACK, S::AIR, {}},
        // The rising attack: its pose, the climb (hits on the way up) and the fall.
        {3210, 12, false, false, P::CHARGE, S::STAND, {}},
        {3220, 30, false, false, P::JUMP_RISE, S::AIR,
         unitRepeatedHits(TOBREL_RISE_HITS, wide, UNIT_HIT_SUPER)},
        {3230, 8, false, true, P::FALL, S::AIR, {}},
        // The partner attacks.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, wide, mid, heavy}}},
        {7310, 30, false, false, P::STAND_ATTACK, S::STAND, {{10, 5, wide, mid, heavy}}},
        // The pre-fight dialogue's motion.
        {7510, 60, true, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& tobrelFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(tobrelMotionRows(), {66, 67, 68, 69}, {24, 27, 47, 48, 58, 59, 230}, {});
    return manifest;
}
