// Garn's motions: the two forward command normals, the plain attack, the lunge, the two stances
// and their six follow-ups (the slides among them), the summons of the dark double, the two
// supers with their held poses and closings, the partner attacks and the partner entry. Each
// motion runs longer than the highest frame its routine acts on (the EX stance its late
// follow-ups and bright glow to action frame 44, the slides their windows, the summons their
// firing frames, the tornado its shake on 37); the attacks that strike by body carry attack
// boxes. His start effect sits at half his height, so no motion needs a locator box.
#include "tools/content/garn_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> garnMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox low = UNIT_REACH_LOW;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t lowLayer = UNIT_LAYER_LOW;
    // clang-format off
    return {
        // The partner entry's glide.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        // The forward command normals (buttons 2 and 3).
        {1320, 24, false, false, P::DASH, S::STAND, {{6, 5, near, mid, medium}}},
        {1330, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        // The plain attack and the follow-ups by button 1 (72 early, 75 late).
        {2010, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 5, near, mid, medium}}},
        {2020, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 5, body, mid, medium}}},
        {2030, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 5, wide, mid, heavy}}},
        // The lunge (its steps on action frames 10 to 13) and the follow-ups by button 2, which
        // end crouching.
        {2110, 14, true, false, P::DASH, S::STAND, {{9, 5, body, mid, medium}}},
        {2120, 24, false, false, P::CROUCH_ATTACK, S::CROUCH, {{6, 5, low, lowLayer, medium}}},
        {2130, 24, false, false, P::CROUCH_ATTACK, S::CROUCH, {{6, 5, low, lowLayer, heavy}}},
        // The slides by button 3: motion frames 17 to 34 and 7 to 24.
        {2220, 35, true, false, P::DASH, S::STAND, {{17, 12, low, lowLayer, heavy}}},
        {2230, 25, true, false, P::DASH, S::STAND, {{7, 12, low, lowLayer, heavy}}},
        // The summons: the double on motion frame 13, the EX double on 16.
        {2310, 14, true, false, P::APPEAL, S::STAND, {}},
        {2320, 17, true, false, P::APPEAL, S::STAND, {}},
        // The stance, heavy and EX: the EX windows run to action frame 44.
        {2330, 45, true, false, P::GUARD, S::STAND, {}},
        // The tornado super: its opening, the throw (tornado on 22, shake on 37), the closing.
        {3010, 20, false, false, P::APPEAL, S::STAND, {}},
        {3020, 38, true, false, P::STAND_ATTACK, S::STAND, {}},
        {3030, 16, false, false, P::STAND, S::STAND, {}},
        // The double super: the double summoned on 25, the finish thrown on 10, the closing.
        {3110, 26, true, false, P::APPEAL, S::STAND, {}},
        {3120, 11, true, false, P::STAND_ATTACK, S::STAND, {}},
        {3130, 16, false, false, P::STAND, S::STAND, {}},
        // The partner attacks: two strikes in place and the slide (motion frames 28 to 45).
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 46, true, false, P::DASH, S::STAND, {{28, 12, low, lowLayer, heavy}}},
        {7310, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, wide, mid, heavy}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& garnFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(garnMotionRows(), {30, 32, 42, 43, 44, 45},
                       {47, 48, 54, 56, 58, 103, 104, 105, 106}, {25, 21});
    return manifest;
}
