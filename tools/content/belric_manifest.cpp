// Belric's motions: the forward command normal, the slides with the follow-up and its two
// recoveries, the rising kicks, the hidden-shot strike, the parry stance (guarding throughout
// its start and hold, so that an attack on it reaches his guard), the counter, the thunder's two
// stages, the two supers and the partner attacks. Each motion runs longer than the highest frame
// its routine acts on; the attacks that strike by body (the slides, the follow-up, the rising
// kicks, the counter, the kick super and the third partner attack) carry attack boxes so the
// collision pass can record whom they struck. His start flash sits at mid-body, so no motion
// needs a locator-A box.
#include "tools/content/belric_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

std::vector<UnitMotionRow> belricMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const UnitHitStrength* super = &UNIT_HIT_SUPER;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox low = UNIT_REACH_LOW;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t lowLayer = UNIT_LAYER_LOW;
    // clang-format off
    return {
        // The forward command normal (it steps on action frames 15 to 18).
        {1310, 24, true, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        // The slides (strength 0 moves on action frames 10 to 20), the follow-up and its
        // recoveries (2060 after the pull).
        {2010, 30, true, false, P::DASH, S::STAND, {{8, 8, low, lowLayer, medium}}},
        {2020, 28, true, false, P::DASH, S::STAND, {{5, 7, low, lowLayer, medium}}},
        {2030, 28, true, false, P::DASH, S::STAND, {{5, 7, low, lowLayer, heavy}}},
        {2070, 30, true, false, P::DASH, S::STAND, {{4, 9, low, lowLayer, heavy}}},
        {2040, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 6, body, mid, heavy}}},
        {2050, 16, false, false, P::STAND, S::STAND, {}},
        {2060, 20, false, false, P::STAND, S::STAND, {}},
        // The rising kicks: their low kicks on motion frame 8 or 14, the heavy one's kick on
        // action frame 30, the EX one's on 23.
        {2110, 20, true, false, P::STAND_ATTACK, S::STAND, {{4, 6, body, mid, medium}}},
        {2120, 24, true, false, P::STAND_ATTACK, S::STAND, {{6, 8, body, mid, heavy}}},
        {2140, 40, true, false, P::STAND_ATTACK, S::STAND, {{8, 8, wide, mid, heavy}}},
        {2150, 34, true, false, P::STAND_ATTACK, S::STAND, {{6, 10, wide, mid, heavy}}},
        // The hidden-shot strike: its shot on motion frame 23.
        {2250, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The stance by strength: its start and hold guard, its end does not.
        {2310, 10, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2410, 10, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2510, 10, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2610, 10, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2320, 20, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2420, 20, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2520, 20, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2620, 20, false, false, P::GUARD, S::STAND, {}, nullptr, true},
        {2330, 12, false, false, P::STAND, S::STAND, {}},
        {2430, 12, false, false, P::STAND, S::STAND, {}},
        {2530, 12, false, false, P::STAND, S::STAND, {}},
        {2630, 12, false, false, P::STAND, S::STAND, {}},
        // The counter, plain and EX.
        {2710, 24, false, false, P::STAND_ATTACK, S::STAND, {{3, 6, wide, mid, heavy}}},
        {2720, 28, false, false, P::STAND_ATTACK, S::STAND, {{3, 8, wide, mid, heavy}}},
        // The thunder: the first stage fires on motion frame 4 (EX 9, chaining on action
        // frame 17), the second on 11.
        {2210, 20, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2230, 24, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2220, 24, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2240, 24, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The dragon super (its dragons on motion frames 24 and 58), also the fourth partner
        // attack (action frames 13 and 54).
        {3010, 70, true, false, P::APPEAL, S::STAND, {}},
        // The super dragon kick: held while its 60-frame pose lasts, then its kick, its shot on
        // motion frame 20 and its rise to the end.
        {3110, 80, true, false, P::STAND_ATTACK, S::STAND, {{10, 40, wide, mid, super}}},
        // The partner attacks: two strikes and the slowing kick.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, body, mid, heavy}}},
        {7310, 30, true, false, P::STAND_ATTACK, S::STAND, {{6, 8, body, mid, heavy}}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& belricFighterManifest() {
    static const FighterManifest manifest = unitManifestOf(
        belricMotionRows(), {7, 34, 35, 36, 37, 38, 39},
        {27, 47, 48, 57, 58, 59, 113, 114, 115, 116, 117, 118, 119, 255}, {27, 28, 29});
    return manifest;
}
