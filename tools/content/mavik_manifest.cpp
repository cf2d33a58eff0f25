// Mavik's motions: the forward hop's rise, fall and landing, the back attack, the strikes and
// the EX rush with its follow-up, the placements on the ground and in the air, the throw, the
// down-down special's four strengths with their releases, the two supers' stages, the partner
// attacks and the partner entry. Each motion runs longer than the highest frame its routine acts
// on (the placements their frame 10, the air ones their fall from frame 20, the sweep and the
// rush their slides, the bomb super its frame 40 after the held opening, the follow-up its slow
// first motion to frame 54). His strikes, the back attack, the hold super's strike (which the hit
// pass records for the hold) and the partner attacks carry attack boxes low and near enough to
// touch the set shots he leaves 0.6 in front of him, 0.8 up. His start flash sits at half his
// height, so no motion needs a locator box.
#include "tools/content/mavik_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> mavikMotionRows() {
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
    return {
        // The partner entry's glide and the fall after an air placement.
        {740, 8, false, true, P::FALL, S::AIR, {}},
        // The forward hop: the rise (moving from frame 6), the fall until the ground, the landing.
        {1320, 14, true, false, P::JUMP_RISE, S::AIR, {{6, 6, body, mid, medium}}},
        {1323, 8, false, true, P::FALL, S::AIR, {{1, 8, body, mid, medium}}},
        {1326, 8, false, false, P::LANDING, S::CROUCH, {}},
        // The back attack.
        {1330, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, heavy}}},
        // The strikes: light, medium, the sweep (its slide on 15 to 40), the EX rush (its slide
        // on 8 to 35) and the rush's follow-up.
        {2010, 24, false, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, medium}}},
        {2020, 26, false, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, medium}}},
        {2030, 44, true, false, P::DASH, S::STAND, {{15, 12, body, mid, heavy}}},
        {2040, 40, true, false, P::DASH, S::STAND, {{8, 14, body, mid, heavy}}},
        {2050, 24, false, false, P::STAND_ATTACK, S::STAND, {{2, 8, near, mid, heavy}}},
        // The placements (the set shot on frame 10, the EX on 4) and in the air (the fall from
        // frame 20).
        {2110, 20, true, false, P::APPEAL, S::STAND, {}},
        {2113, 20, true, false, P::APPEAL, S::STAND, {}},
        {2116, 20, true, false, P::APPEAL, S::STAND, {}},
        {2120, 20, true, false, P::APPEAL, S::STAND, {}},
        {2130, 26, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2133, 26, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2136, 26, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2140, 26, true, false, P::AIR_ATTACK, S::AIR, {}},
        // The throw (its set shot on frame 6), also the follow-up's second motion.
        {2150, 14, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The down-down special by strength and its releases (the explosion on frame 3).
        {2210, 10, false, false, P::CROUCH, S::CROUCH, {}},
        {2220, 12, true, false, P::STAND, S::STAND, {}},
        {2310, 10, false, false, P::CROUCH, S::CROUCH, {}},
        {2320, 12, true, false, P::STAND, S::STAND, {}},
        {2410, 10, false, false, P::CROUCH, S::CROUCH, {}},
        {2420, 12, true, false, P::STAND, S::STAND, {}},
        {2510, 10, false, false, P::CROUCH, S::CROUCH, {}},
        {2520, 12, true, false, P::STAND, S::STAND, {}},
        // The bomb super (and partner attack 4): held from frame 16 through the opening, the
        // explosion on 25, the bomb on 40.
        {3010, 50, true, false, P::APPEAL, S::STAND, {}},
        // The hold super: its strike after the held opening; the follow-up's slow motion to
        // frame 54; the miss.
        {3110, 30, false, false, P::DASH, S::STAND, {{4, 14, wide, mid, super}}},
        {3120, 60, true, false, P::APPEAL, S::STAND, {}},
        {3130, 20, false, false, P::STAND, S::STAND, {}},
        // The partner attacks: two strikes in place, the slide (on 8 to 35).
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 6, near, mid, heavy}}},
        {7210, 30, false, false, P::STAND_ATTACK, S::STAND, {{6, 8, near, mid, heavy}}},
        {7310, 40, true, false, P::DASH, S::STAND, {{8, 14, body, mid, heavy}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& mavikFighterManifest() {
    static const FighterManifest manifest =
        unitManifestOf(mavikMotionRows(), {7, 70, 71, 72, 73, 74, 75},
                       {33,  38,  47,  48,  56,  58,  59,  213, 214, 215, 216, 217,
                        218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229},
                       {});
    return manifest;
}
