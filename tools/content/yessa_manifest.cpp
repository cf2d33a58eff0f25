// Yessa's motions: the wall cling, drop and wall jump, her normals, the dash with its stop and
// follow-ups, the half-circle strikes with the jump cancel, the leaps, the warp, the throws, the
// back-flips, the dives, the supers' stages, the partner's warp and attacks, and the pre-fight
// dialogue's 7510. Each motion runs longer than the highest frame its routine acts on (the
// follow-ups and slides their windows, the half-circle strike its jump window to frame 27, the
// warp its flash on 14, the throws their frame 8, the back-flips their take-off, the grab
// combination's slides, the partner's arrival its 24 frames). Her normals, every striking
// motion, the rush and the dive of the grab supers (so that the hit pass records the caught
// fighter) and the grab combination's motions carry attack boxes. Her start flash has no
// locator, so it sits 1.0 above her feet.
#include "tools/content/yessa_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

// The common jump, its top and the fall: air down + button 1 is her attack-4 slot.
constexpr std::uint16_t YESSA_AIR_MOTIONS[] = {720, 730, 740};

std::vector<UnitMotionRow> yessaMotionRows() {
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
    // clang-format off
    return {
        // The wall cling (held until she leaves it) and the drop.
        {980, 70, true, true, P::JUMP_TOP, S::AIR, {}},
        {991, 8, false, true, P::FALL, S::AIR, {}},
        // Her own normals: forward + 3 (its slide on 13 to 26) and air down + 1 (held until
        // landing). The jump's 720, 730 and 740 (the wall jump's motions, the partner entry's
        // glide) are the common ones with her attack-4 slot opened (air down + 1 is in it);
        // standing 2's 1020, standing 3's 1030 and air 2's 1220 are the common ones, long
        // enough for her routines.
        {1330, 30, true, false, P::STAND_ATTACK, S::STAND, {{13, 6, near, mid, heavy}}},
        {1340, 20, false, true, P::AIR_ATTACK, S::AIR, {{3, 14, low, mid, medium}}},
        // The dash: start-up, the dash strike, the stop, the follow-ups (slides to 30 and 33).
        {2010, 6, false, false, P::DASH, S::STAND, {}},
        {2020, 40, false, true, P::DASH, S::STAND, {{1, 30, body, mid, medium}}},
        {2040, 16, false, false, P::DASH, S::STAND, {}},
        {2050, 34, true, false, P::STAND_ATTACK, S::STAND, {{4, 8, near, mid, heavy}}},
        {2060, 38, true, false, P::AIR_ATTACK, S::STAND, {{12, 10, body, mid, heavy}}},
        // The half-circle strikes (the button-3 and EX ones with the jump window to 27) and the
        // cancel's jump.
        {2210, 34, true, false, P::STAND_ATTACK, S::STAND, {{7, 8, near, mid, medium}}},
        {2220, 24, false, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, medium}}},
        {2230, 32, true, false, P::STAND_ATTACK, S::STAND, {{13, 10, near, mid, heavy}}},
        {2240, 32, true, false, P::STAND_ATTACK, S::STAND, {{13, 10, near, mid, heavy}}},
        {2250, 20, false, false, P::JUMP_RISE, S::AIR, {}},
        // The leaps: crouch, the jump (the EX ones' flight).
        {2310, 8, false, false, P::CROUCH, S::CROUCH, {}},
        {2311, 14, true, false, P::CROUCH, S::CROUCH, {}},
        {2320, 20, false, true, P::JUMP_RISE, S::AIR, {{2, 8, body, mid, medium}}},
        {2321, 20, false, true, P::AIR_ATTACK, S::AIR, {{2, 12, body, mid, heavy}}},
        {2330, 8, false, false, P::CROUCH, S::CROUCH, {}},
        {2331, 14, true, false, P::CROUCH, S::CROUCH, {}},
        {2340, 20, false, true, P::JUMP_RISE, S::AIR, {{2, 8, body, mid, medium}}},
        {2341, 20, false, true, P::AIR_ATTACK, S::AIR, {{2, 12, body, mid, heavy}}},
        // The warp: sinking (the flash on 14), emerging standing or in the air.
        {2410, 18, true, false, P::CROUCH, S::CROUCH, {}},
        {2420, 20, false, false, P::STAND_ATTACK, S::STAND, {{2, 6, near, mid, medium}}},
        {2520, 20, false, false, P::AIR_ATTACK, S::AIR, {{2, 6, body, mid, medium}}},
        // The throws of shot 63 (frame 8; the air one hangs to 12).
        {2610, 16, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2630, 12, true, false, P::STAND_ATTACK, S::AIR, {}},
        // The back-flips (take-off on 7 to 10).
        {2710, 16, true, false, P::AIR_ATTACK, S::AIR, {{5, 6, body, mid, medium}}},
        {2720, 16, true, false, P::AIR_ATTACK, S::AIR, {{5, 6, body, mid, medium}}},
        {2730, 16, true, false, P::AIR_ATTACK, S::AIR, {{5, 6, body, mid, heavy}}},
        {2740, 16, true, false, P::AIR_ATTACK, S::AIR, {{5, 8, body, mid, heavy}}},
        // The dives: the start, the dive by strength (held until the ground), the landings.
        {2810, 6, false, false, P::AIR_ATTACK, S::AIR, {}},
        {2820, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, low, mid, medium}}},
        {2821, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, low, mid, heavy}}},
        {2822, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, low, mid, heavy}}},
        {2830, 12, false, false, P::LANDING, S::CROUCH, {}},
        {2831, 12, false, false, P::LANDING, S::CROUCH, {}},
        // The rush super: opening (the rush from frame 5), the rush strike, the miss and its
        // stop (slide to 8), the combination (slides to 18 and 20, the finish's jump from 10).
        {3010, 12, true, false, P::APPEAL, S::STAND, {}},
        {3011, 12, false, true, P::DASH, S::STAND, {{1, 12, wide, mid, super}}},
        {3012, 10, false, true, P::DASH, S::STAND, {}},
        {3020, 12, true, false, P::STAND, S::STAND, {}},
        {3030, 22, true, false, P::STAND_ATTACK, S::STAND, {{2, 4, wide, mid, super}, {10, 4, wide, mid, super}}},
        {3040, 24, true, false, P::STAND_ATTACK, S::STAND, {{8, 4, wide, mid, super}, {14, 4, wide, mid, super}}},
        {3050, 16, false, true, P::JUMP_RISE, S::AIR, {{2, 4, wide, mid, super}}},
        {3060, 24, true, false, P::AIR_ATTACK, S::AIR, {{3, 5, wide, mid, super}}},
        // The dive super: opening, the dive (caught: 3112), the empty landing, the combination.
        {3110, 12, false, false, P::AIR_ATTACK, S::AIR, {}},
        {3111, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, wide, mid, super}}},
        {3112, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, wide, mid, super}}},
        {3120, 12, true, false, P::LANDING, S::CROUCH, {}},
        {3130, 22, true, false, P::STAND_ATTACK, S::STAND, {{2, 4, wide, mid, super}, {10, 4, wide, mid, super}}},
        {3140, 24, true, false, P::STAND_ATTACK, S::STAND, {{8, 4, wide, mid, super}, {14, 4, wide, mid, super}}},
        {3150, 16, false, true, P::JUMP_RISE, S::AIR, {{2, 4, wide, mid, super}}},
        {3160, 24, true, false, P::AIR_ATTACK, S::AIR, {{3, 5, wide, mid, super}}},
        // The scattering supers (the throw on 8; the air one also partner attack 4).
        {3310, 20, false, false, P::STAND_ATTACK, S::STAND, {}},
        {3320, 20, true, false, P::AIR_ATTACK, S::AIR, {}},
        // The partner's warp out (24 frames) and her attacks (the slide to 20, the dash to 30,
        // the dive held until the ground).
        {7040, 28, true, false, P::STAND, S::STAND, {}},
        {7050, 28, true, false, P::JUMP_TOP, S::AIR, {}},
        {7051, 28, true, false, P::JUMP_TOP, S::AIR, {}},
        {7110, 24, true, false, P::STAND_ATTACK, S::STAND, {{6, 8, near, mid, heavy}}},
        {7210, 34, true, false, P::DASH, S::STAND, {{7, 14, body, mid, heavy}}},
        {7310, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 8, low, mid, heavy}}},
        // The pre-fight dialogue.
        {7510, 60, true, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

FighterManifest buildYessaManifest() {
    FighterManifest manifest =
        unitManifestOf(yessaMotionRows(), {63, 64},
                       {27, 28, 35, 47, 48, 58, 192, 193, 194, 195, 196, 197, 198}, {});
    unitOpenAirAttack4(manifest, YESSA_AIR_MOTIONS);
    return manifest;
}

} // namespace

const FighterManifest& yessaFighterManifest() {
    static const FighterManifest manifest = buildYessaManifest();
    return manifest;
}
