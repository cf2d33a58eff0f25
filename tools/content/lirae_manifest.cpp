// Lirae's motions: the forward strike, the rush with its follow-up blows, the backward step and
// its three follow-ups, the dive-kick and the air dive-kick with their hovers, dives and
// landings, the charging stance, the two supers (the opening, the level-up window and every
// ending by level) and the partner attacks. Every striking motion carries an attack window, and
// each motion runs longer than the highest frame its routine acts on.
#include "tools/content/lirae_manifest.h"

#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

// The hits of the combo super's strings, by level.
constexpr std::uint16_t LIRAE_COMBO_0_HITS[] = {6, 28, 40, 59};
constexpr std::uint16_t LIRAE_COMBO_1_HITS[] = {4, 16, 30, 54, 90, 111};
constexpr std::uint16_t LIRAE_COMBO_2_HITS[] = {4, 16, 30, 53, 66, 93, 128, 153};
// The dashes' hits: the short dashes of levels 0 and 1, the long one of level 2.
constexpr std::uint16_t LIRAE_SHORT_DASH_HITS[] = {1, 6};
constexpr std::uint16_t LIRAE_DASH_HITS[] = {1, 6, 11, 16};

std::vector<UnitMotionRow> liraeMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox low = UNIT_REACH_LOW;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t all = UNIT_STRIKE_LAYERS;
    // clang-format off
    return {
        // The partner's glide in and variant 2's landing.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        {750, 10, false, false, P::LANDING, S::STAND, {}},
        // Button 3's standing attack (steps forward to frame 10) and the forward strike (slides
        // to frame 17).
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, near, mid, heavy}}},
        {1330, 22, true, false, P::STAND_ATTACK, S::STAND, {{8, 6, wide, mid, heavy}}},
        // The rush by strength (follow-up windows to frames 24, 34 and 42), the EX's opening,
        // dash and strike (window to 24, flash on 33).
        {2010, 28, true, false, P::DASH, S::STAND, {{11, 4, body, mid, medium}}},
        {2020, 38, true, false, P::DASH, S::STAND, {{9, 6, body, mid, medium}}},
        {2030, 46, true, false, P::DASH, S::STAND, {{7, 10, body, mid, heavy}}},
        {2040, 10, false, false, P::CHARGE, S::STAND, {}},
        {2041, 12, false, true, P::DASH, S::STAND, {{1, 10, body, mid, medium}}},
        {2042, 36, true, false, P::STAND_ATTACK, S::STAND, {{2, 6, wide, mid, heavy}}},
        // The follow-up blows: plain, and the EX's (flashes on 20, 26 and 32).
        {2110, 20, false, false, P::STAND_ATTACK, S::STAND, {{4, 5, near, mid, medium}}},
        {2111, 22, false, false, P::STAND_ATTACK, S::STAND, {{4, 5, wide, mid, medium}}},
        {2112, 24, false, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        {2120, 24, true, false, P::STAND_ATTACK, S::STAND, {{4, 5, near, mid, heavy}}},
        {2121, 30, true, false, P::STAND_ATTACK, S::STAND, {{4, 5, wide, mid, heavy}}},
        {2122, 36, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        // The backward step by strength (follow-up windows to 20, 26 and 32; the EX flashes on
        // 27).
        {2210, 24, true, false, P::BACK_DASH, S::STAND, {}},
        {2211, 30, true, false, P::BACK_DASH, S::STAND, {}},
        {2212, 36, true, false, P::BACK_DASH, S::STAND, {}},
        {2213, 30, true, false, P::BACK_DASH, S::STAND, {}},
        // The step's follow-ups: standing (EX flash 29), rising (slide to 28, EX flash 35) and
        // dash (slide to 29, EX flash 38).
        {2230, 30, true, false, P::STAND_ATTACK, S::STAND, {{6, 5, near, mid, medium}}},
        {2231, 32, true, false, P::STAND_ATTACK, S::STAND, {{6, 5, wide, mid, heavy}}},
        {2240, 32, true, false, P::JUMP_RISE, S::AIR, {{12, 8, body, mid, heavy, UnitContact::STRIKE, 1}}},
        {2241, 38, true, false, P::JUMP_RISE, S::AIR, {{12, 8, wide, mid, heavy, UnitContact::STRIKE, 1}}},
        {2250, 32, true, false, P::DASH, S::STAND, {{12, 10, body, mid, medium}}},
        {2251, 40, true, false, P::DASH, S::STAND, {{12, 10, wide, mid, heavy}}},
        // The dive-kick: take-offs, the jumps, the hovers, the dives (opponent ahead, behind)
        // and the landings with their lightning (the EX's flash on 23).
        {2310, 8, false, false, P::CROUCH, S::STAND, {}},
        {2311, 8, false, false, P::CROUCH, S::STAND, {}},
        {2312, 8, false, false, P::CROUCH, S::STAND, {}},
        {2313, 8, false, false, P::CROUCH, S::STAND, {}},
        {2320, 12, false, true, P::JUMP_RISE, S::AIR, {}},
        {2321, 16, false, true, P::JUMP_RISE, S::AIR, {}},
        {2330, 8, false, false, P::JUMP_TOP, S::AIR, {}},
        {2331, 8, false, false, P::JUMP_TOP, S::AIR, {}},
        {2332, 8, false, false, P::JUMP_TOP, S::AIR, {}},
        {2333, 8, false, false, P::JUMP_TOP, S::AIR, {}},
        {2340, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2341, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2342, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2343, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2350, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2351, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2352, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2353, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2370, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, medium}}},
        {2371, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, medium}}},
        {2372, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, heavy}}},
        {2373, 26, true, false, P::LANDING, S::STAND, {{1, 6, wide, all, heavy}}},
        {2383, 26, true, false, P::LANDING, S::STAND, {{1, 6, wide, all, heavy}}},
        // The air dive-kick: the floats, the landing without a strike, the strikes in the air,
        // the dives (ahead, behind) and the landings (the EX's flash on 23).
        {2410, 12, false, true, P::JUMP_TOP, S::AIR, {}},
        {2411, 12, false, true, P::JUMP_TOP, S::AIR, {}},
        {2412, 12, false, false, P::LANDING, S::CROUCH, {}},
        {2420, 8, false, false, P::AIR_ATTACK, S::AIR, {{2, 5, near, mid, medium}}},
        {2421, 8, false, false, P::AIR_ATTACK, S::AIR, {{2, 5, near, mid, medium}}},
        {2422, 8, false, false, P::AIR_ATTACK, S::AIR, {{2, 5, near, mid, heavy}}},
        {2423, 8, false, false, P::AIR_ATTACK, S::AIR, {{2, 5, wide, mid, heavy}}},
        {2430, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2431, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2432, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2433, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2440, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2441, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, medium}}},
        {2442, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2443, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, low, all, heavy}}},
        {2450, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, medium}}},
        {2451, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, medium}}},
        {2452, 24, true, false, P::LANDING, S::STAND, {{1, 4, body, all, heavy}}},
        {2453, 26, true, false, P::LANDING, S::STAND, {{1, 6, wide, all, heavy}}},
        {2463, 26, true, false, P::LANDING, S::STAND, {{1, 6, wide, all, heavy}}},
        // The charging stance: its start, the hold, the hold's loop and the release.
        {2810, 10, false, false, P::CHARGE, S::STAND, {}},
        {2820, 12, false, false, P::CHARGE, S::STAND, {}},
        {2821, 16, false, true, P::CHARGE, S::STAND, {}},
        {2830, 12, false, false, P::STAND, S::STAND, {}},
        // The dash super: the opening, the window (looping while it counts), its end, the
        // poses, the dashes by level and the recoveries (the top level's flash on 43).
        {3010, 20, false, false, P::APPEAL, S::STAND, {}},
        {3011, 16, false, true, P::CHARGE, S::STAND, {}},
        {3012, 12, false, false, P::CHARGE, S::STAND, {}},
        {3020, 10, false, false, P::DASH, S::STAND, {}},
        {3030, 10, false, true, P::DASH, S::STAND, unitRepeatedHits(LIRAE_SHORT_DASH_HITS, wide, UNIT_HIT_SUPER)},
        {3031, 10, false, true, P::DASH, S::STAND, unitRepeatedHits(LIRAE_SHORT_DASH_HITS, wide, UNIT_HIT_SUPER)},
        {3040, 20, false, false, P::LANDING, S::STAND, {}},
        {3120, 12, false, false, P::APPEAL, S::STAND, {}},
        {3130, 24, false, true, P::DASH, S::STAND, unitRepeatedHits(LIRAE_DASH_HITS, wide, UNIT_HIT_SUPER)},
        {3140, 46, true, false, P::LANDING, S::STAND, {}},
        // The combo super: the opening, the window, its end and the strings by level (the
        // top level's flash on 207).
        {3210, 20, false, false, P::APPEAL, S::STAND, {}},
        {3211, 16, false, true, P::CHARGE, S::STAND, {}},
        {3212, 12, false, false, P::CHARGE, S::STAND, {}},
        {3220, 70, true, false, P::STAND_ATTACK, S::STAND, unitRepeatedHits(LIRAE_COMBO_0_HITS, wide, UNIT_HIT_SUPER)},
        {3221, 122, true, false, P::STAND_ATTACK, S::STAND, unitRepeatedHits(LIRAE_COMBO_1_HITS, wide, UNIT_HIT_SUPER)},
        {3320, 210, true, false, P::STAND_ATTACK, S::STAND, unitRepeatedHits(LIRAE_COMBO_2_HITS, wide, UNIT_HIT_SUPER)},
        // The partner attacks: the step forward, the rush and its blow, the rising strike.
        {7110, 14, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, near, mid, heavy}}},
        {7210, 30, true, false, P::DASH, S::STAND, {{9, 6, body, mid, heavy}}},
        {7220, 20, false, false, P::STAND_ATTACK, S::STAND, {{4, 5, wide, mid, heavy}}},
        {7310, 32, true, false, P::JUMP_RISE, S::AIR, {{12, 8, body, mid, heavy, UnitContact::STRIKE, 1}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& liraeFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(liraeMotionRows(), {},
                       {25, 27, 28, 31, 47, 48, 58, 204, 205, 206, 208, 209, 210, 211, 212}, {});
    return manifest;
}
