// Vaskor's motions: the command normals, the three specials in their strengths, what follows
// the rush, the two supers and the partner attacks. Each motion runs at least as long as the
// highest frame its routine tests; the attacks are active where the routines need contact (the
// rush hits or is guarded over its run, the grab super's hit lands once its freeze is over so
// that the catch can follow, the supers hit several times).
#include "tools/content/vaskor_manifest.h"

#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr std::uint16_t VASKOR_BEATING_HITS[] = {10, 28, 46, 84, 98};
constexpr std::uint16_t VASKOR_RUSH_SUPER_HITS[] = {6, 24, 42, 60, 78, 96};

std::vector<UnitMotionRow> vaskorMotionRows() {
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
        // The command normals: forward + 1, down-forward + 3 (low), back + 3.
        {1310, 28, false, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1320, 30, false, false, P::CROUCH_ATTACK, S::CROUCH,
         {{7, 4, UNIT_REACH_LOW, UNIT_LAYER_LOW, heavy}}},
        {1330, 32, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        // Down, neutral, down: the dust on action frame 5 with the strike.
        {2010, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, medium}}},
        {2020, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, heavy}}},
        {2030, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, heavy}}},
        {2040, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        // The roar: the button versions strike as they step forward (to action frame 37; the
        // effect of button 3 until frame 50); the EX version's danger is its shot (frame 12).
        {2110, 38, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, medium}}},
        {2120, 38, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, heavy}}},
        {2130, 51, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, heavy}}},
        {2140, 40, true, false, P::APPEAL, S::STAND, {}},
        // The rush: one attack over the run, then its recovery.
        {2220, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, medium}}},
        {2230, 16, false, false, P::LANDING, S::STAND, {}},
        {2240, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        {2250, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        {2260, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        // The EX rush's rise (a second hit; slowing from action frame 20 for 14 frames) and its
        // hop back, which lasts until it lands.
        {2270, 36, true, false, P::AIR_ATTACK, S::AIR, {{2, 8, body, mid, heavy}}},
        {2290, 20, false, true, P::BACK_DASH, S::AIR, {}},
        // The grab super: its hit from the end of its 30-frame freeze (so that a guard is
        // possible) to the end of the lunge (action frame 65 after the freeze).
        {3010, 68, true, false, P::GRAB, S::STAND, {{30, 36, body, mid, &UNIT_HIT_SUPER}}},
        // The beating (steps to action frame 102) and the rush super (its slowing to frame
        // 110), each a string of hits; the rush super is also the fourth partner attack.
        {3020, 106, true, false, P::STAND_ATTACK, S::STAND,
         unitRepeatedHits(VASKOR_BEATING_HITS, wide, UNIT_HIT_SUPER)},
        {3110, 112, true, false, P::DASH, S::STAND,
         unitRepeatedHits(VASKOR_RUSH_SUPER_HITS, wide, UNIT_HIT_SUPER)},
        // The partner attacks: a strike, a run (26 frames), and the third in its two forms.
        {7110, 36, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 40, true, false, P::DASH, S::STAND, {{2, 24, body, mid, heavy}}},
        {7310, 36, false, false, P::STAND_ATTACK, S::STAND, {{10, 5, wide, mid, heavy}}},
        {7320, 36, false, false, P::STAND_ATTACK, S::STAND, {{10, 5, wide, mid, heavy}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& vaskorFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(vaskorMotionRows(), {65}, {27, 38, 47, 48, 57, 58, 163, 164, 165}, {});
    return manifest;
}
