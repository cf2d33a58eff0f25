// Snerravel's motions: the gliding command normals, the specials in their plain and fast
// motions, the EX chain, the counter stance with its guard boxes, the grab super whose hit puts
// the fighter it catches into the reeling actions 278 and 279, and the partner attacks. Each
// motion runs longer than the highest frame its routine acts on.
#include "tools/content/snerravel_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr UnitHitStrength SNERRAVEL_LIGHT{0, 8, 12, 10, 14, 500, 0.08f, 0.06f, 0.1f, 30};
constexpr UnitHitStrength SNERRAVEL_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr UnitHitStrength SNERRAVEL_HEAVY{2, 12, 22, 16, 20, 900, 0.12f, 0.1f, 0.14f, 60};
constexpr UnitHitStrength SNERRAVEL_GRAB_HIT{2, 8, 40, 18, 40, 300, 0.0f, 0.06f, 0.0f, 0};
// The reaction of the grab super's hit: the fighter it hits reels in 278 (279 in the air).
constexpr std::uint8_t SNERRAVEL_REEL_REACTION = 6;

constexpr ManifestBox SNERRAVEL_REACH_NEAR{1.1f, 0.6f, 0.7f, 0.2f};
constexpr ManifestBox SNERRAVEL_REACH_BODY{0.9f, 0.5f, 0.7f, 0.45f};
constexpr ManifestBox SNERRAVEL_REACH_WIDE{1.3f, 0.55f, 1.0f, 0.45f};

std::vector<UnitMotionRow> snerravelMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* light = &SNERRAVEL_LIGHT;
    const UnitHitStrength* medium = &SNERRAVEL_MEDIUM;
    const UnitHitStrength* heavy = &SNERRAVEL_HEAVY;
    const ManifestBox near = SNERRAVEL_REACH_NEAR;
    const ManifestBox body = SNERRAVEL_REACH_BODY;
    const ManifestBox wide = SNERRAVEL_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    // clang-format off
    return {
        // The command normals: the glides forward and back (motion frames 5 to 16) and
        // forward + 3.
        {1310, 22, true, false, P::DASH, S::STAND, {{8, 6, near, mid, medium}}},
        {1320, 22, true, false, P::BACK_DASH, S::STAND, {{8, 6, near, mid, light}}},
        {1330, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        // The short steps (the shiver on action frame 5), plain and fast.
        {2010, 30, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, light}}},
        {2020, 30, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, medium}}},
        {2030, 30, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, heavy}}},
        {2050, 30, true, false, P::STAND_ATTACK, S::STAND, {{4, 5, body, mid, light}}},
        {2060, 30, true, false, P::STAND_ATTACK, S::STAND, {{4, 5, body, mid, medium}}},
        {2070, 30, true, false, P::STAND_ATTACK, S::STAND, {{4, 5, body, mid, heavy}}},
        // The lunges (steps to action frame 8) and what follows them; the EX version's second
        // lunge runs to action frame 24.
        {2110, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, light}}},
        {2120, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, light}}},
        {2130, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, medium}}},
        {2140, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, medium}}},
        {2150, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, heavy}}},
        {2160, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, heavy}}},
        {2170, 20, true, false, P::DASH, S::STAND, {{3, 5, near, mid, heavy}}},
        {2180, 30, true, false, P::DASH, S::STAND, {{6, 16, body, mid, heavy}}},
        {2410, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, light}}},
        {2420, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, light}}},
        {2430, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, medium}}},
        {2440, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, medium}}},
        {2450, 20, true, false, P::DASH, S::STAND, {{3, 4, near, mid, heavy}}},
        {2460, 16, false, false, P::STAND_ATTACK, S::STAND, {{2, 3, near, mid, heavy}}},
        {2470, 20, true, false, P::DASH, S::STAND, {{3, 5, near, mid, heavy}}},
        {2480, 30, true, false, P::DASH, S::STAND, {{6, 16, body, mid, heavy}}},
        // The dives, plain and fast: one attack until they land.
        {2310, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, light}}},
        {2320, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, medium}}},
        {2330, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, heavy}}},
        {2340, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, heavy}}},
        {2510, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, light}}},
        {2520, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, medium}}},
        {2530, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, heavy}}},
        {2540, 40, false, true, P::AIR_ATTACK, S::AIR, {{2, 36, body, mid, heavy}}},
        // The EX chain: each blow strikes before its chain window (motion frames 5 to 15).
        {2610, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 3, near, mid, medium}}},
        {2620, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 3, near, mid, medium}}},
        {2630, 24, true, false, P::STAND_ATTACK, S::STAND, {{2, 4, wide, mid, heavy}}},
        {2640, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 3, near, mid, medium}}},
        {2650, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 3, near, mid, medium}}},
        {2660, 24, true, false, P::STAND_ATTACK, S::STAND, {{2, 4, wide, mid, heavy}}},
        // The counter stance guards its front throughout (it ends on action frame 30 when it
        // caught nothing); the counter attack (also the fourth partner attack, its double on
        // action frame 11) and the stance's plain end.
        {3010, 36, true, false, P::GUARD, S::STAND, {}, nullptr, true},
        {3020, 30, true, false, P::APPEAL, S::STAND, {}},
        {3030, 20, false, false, P::STAND, S::STAND, {}},
        // The grab super: its hit after the held pose; the hold (to motion frame 30) and the
        // finish (the dart on motion frame 8).
        {3210, 24, true, false, P::GRAB, S::STAND,
         {{3, 6, body, mid, &SNERRAVEL_GRAB_HIT, UnitContact::STRIKE, SNERRAVEL_REEL_REACTION}}},
        {3120, 34, true, false, P::GRAB, S::STAND, {}},
        {3110, 24, true, false, P::APPEAL, S::STAND, {}},
        // The partner attacks: two strikes and the third with its glides (to action frame 43).
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, body, mid, heavy}}},
        {7310, 48, true, false, P::DASH, S::STAND,
         {{4, 5, near, mid, medium}, {26, 6, wide, mid, heavy}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& snerravelFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(snerravelMotionRows(), {31, 40}, {47, 48, 58, 103, 201, 202}, {33});
    return manifest;
}
