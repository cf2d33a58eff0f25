// Pimsy's motions: the lunge, the slide, the hop, the crouching slide and the angled shot with
// its hold and recovery poses; her specials (the first motions each with a locator point where
// its effect or object starts; the reflectors with a reflecting attack, the captures with throw
// boxes) and every stage of her supers; and her partner attacks. Each motion runs longer than
// the highest frame its routine acts on.
#include "tools/content/pimsy_manifest.h"

#include <algorithm>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr UnitHitStrength PIMSY_LIGHT{0, 8, 12, 10, 14, 500, 0.08f, 0.06f, 0.1f, 30};
constexpr UnitHitStrength PIMSY_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr UnitHitStrength PIMSY_HEAVY{2, 12, 22, 16, 20, 900, 0.12f, 0.1f, 0.14f, 60};

// The capture's throw boxes reach a body width ahead, on the ground throw class; the caught
// fighter is held, for the frame it takes her to seal it, where the common throw holds it.
constexpr ManifestBox PIMSY_REACH_GRAB{0.9f, 0.5f, 0.6f, 0.45f};
constexpr std::uint8_t PIMSY_GROUND_THROW_CLASS = 0x10;
constexpr UnitHoldPoint PIMSY_HOLD{5010, 1.2f, 0.0f};
// The reflector's motions: their attack takes shots over (attribute 5).
constexpr std::uint16_t PIMSY_REFLECTING_MOTIONS[] = {2110, 2120, 2130, 2140, 7210};

// The special starts' locator point: ahead of her at chest height.
constexpr ManifestBox PIMSY_SPECIAL_LOCATOR{0.8f, 0.6f, 0.05f, 0.05f};
constexpr std::uint16_t PIMSY_SPECIAL_STARTS[] = {2010, 2020, 2110, 2120, 2130,
                                                  2140, 2210, 2211, 2212, 2213};

std::vector<UnitMotionRow> pimsyMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* light = &PIMSY_LIGHT;
    const UnitHitStrength* medium = &PIMSY_MEDIUM;
    const UnitHitStrength* heavy = &PIMSY_HEAVY;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t low = UNIT_LAYER_LOW;
    const UnitHitStrength* throwing = &UNIT_HIT_THROW;
    const ManifestBox grab = PIMSY_REACH_GRAB;
    constexpr std::uint8_t throwBand = PIMSY_GROUND_THROW_CLASS;
    constexpr UnitContact toThrow = UnitContact::THROW;
    // clang-format off
    return {
        // The normals: the lunge (to frame 8), the slide (frames 8 to 22), the crouching slide
        // (frames 8 to 14), the hop (frames 3 to 23, falling after), the angled shot (fired on
        // frame 12) with its hold and recovery.
        {1020, 24, true, false, P::STAND_ATTACK, S::STAND, {{5, 4, near, mid, light}}},
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{9, 6, body, mid, medium}}},
        {1130, 32, true, false, P::CROUCH_ATTACK, S::CROUCH, {{8, 6, wide, low, heavy}}},
        {1320, 30, true, false, P::AIR_ATTACK, S::AIR, {{10, 8, body, mid, medium}}},
        {1330, 20, true, false, P::STAND_ATTACK, S::STAND, {}},
        {1331, 16, false, true, P::STAND_ATTACK, S::STAND, {}},
        {1332, 12, false, false, P::STAND, S::STAND, {}},
        // The icicle corn (its corn on frame 9).
        {2010, 24, true, false, P::APPEAL, S::STAND, {}},
        {2020, 24, true, false, P::APPEAL, S::STAND, {}},
        // The reflector's slides (to frame 23, 33, 43 and 35), each with its reflecting attack
        // over its contact window and the frames that send a shot back level.
        {2110, 48, true, false, P::DASH, S::STAND, {{6, 8, body, mid, light}}},
        {2120, 48, true, false, P::DASH, S::STAND, {{16, 8, body, mid, medium}}},
        {2130, 48, true, false, P::DASH, S::STAND, {{26, 8, body, mid, heavy}}},
        {2140, 48, true, false, P::DASH, S::STAND, {{18, 8, body, mid, heavy}}},
        // The capture special: the reach with its throw boxes (the effect on frame 5), the
        // missed catch, the sealing, the burst (actionFrame 49 and 50) and the recovery.
        {2210, 30, true, false, P::GRAB, S::HOLDING, {{3, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {2211, 30, true, false, P::GRAB, S::HOLDING, {{3, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {2212, 30, true, false, P::GRAB, S::HOLDING, {{3, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {2213, 30, true, false, P::GRAB, S::HOLDING, {{3, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {2220, 24, false, false, P::STAND, S::STAND, {}},
        {2230, 30, false, false, P::THROW, S::HOLDING, {}},
        {2240, 60, true, false, P::THROW, S::HOLDING, {}},
        {2250, 30, false, false, P::STAND, S::STAND, {}},
        // Ice on ice: the pause on frame 12, the pose on frame 16; the wait (to its actionFrame
        // 60) and the recovery.
        {3010, 40, true, false, P::APPEAL, S::STAND, {}},
        {3020, 64, true, false, P::APPEAL, S::STAND, {}},
        {3030, 24, false, false, P::STAND, S::STAND, {}},
        // The capture super: the two forms' reaches with their throw boxes from the frame after
        // the pause (frame 2, frame 4) over the held pose, so that a catch comes once the hold
        // is hers; the missed catch, the sealings, the first form's approach and its series (the
        // burst on actionFrame 270), the second form's wait and heavy burst (actionFrame 60), and
        // the endings.
        {3110, 40, true, false, P::GRAB, S::HOLDING, {{3, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {3111, 40, true, false, P::GRAB, S::HOLDING, {{5, 6, grab, throwBand, throwing, toThrow}}, &PIMSY_HOLD},
        {3120, 16, false, true, P::STAND, S::STAND, {}},
        {3121, 20, false, false, P::STAND, S::STAND, {}},
        {3130, 30, false, false, P::THROW, S::HOLDING, {}},
        {3131, 30, false, false, P::THROW, S::HOLDING, {}},
        {3140, 40, false, false, P::THROW, S::HOLDING, {}},
        {3141, 30, false, false, P::THROW, S::HOLDING, {}},
        {3150, 60, false, true, P::THROW, S::HOLDING, {}},
        {3151, 40, false, true, P::THROW, S::HOLDING, {}},
        {3160, 280, true, false, P::BURST, S::HOLDING, {}},
        {3161, 70, true, false, P::BURST, S::HOLDING, {}},
        {3170, 30, false, false, P::STAND, S::STAND, {}},
        {3171, 30, false, false, P::STAND, S::STAND, {}},
        // The partner attacks: the slide (frames 8 to 14), the reflector (its slide on frames
        // 24 to 43 with the reflecting attack over it), the EX icicle corn (frame 9).
        {7110, 24, true, false, P::DASH, S::STAND, {{8, 6, near, mid, heavy}}},
        {7210, 48, true, false, P::DASH, S::STAND, {{24, 10, body, mid, heavy}}},
        {7310, 24, true, false, P::APPEAL, S::STAND, {}},
        // The pre-fight dialogue's motions: its poses, its opening stance (7530) and the motions
        // its scripts end in.
        {7510, 60, true, false, P::APPEAL, S::STAND, {}},
        {7520, 60, true, false, P::APPEAL, S::STAND, {}},
        {7530, 60, true, false, P::STAND, S::STAND, {}},
        {7540, 60, true, false, P::APPEAL, S::STAND, {}},
        {7550, 60, true, false, P::APPEAL, S::STAND, {}},
        {7560, 60, true, false, P::APPEAL, S::STAND, {}},
        {7570, 60, true, false, P::APPEAL, S::STAND, {}},
        {7580, 60, true, false, P::APPEAL, S::STAND, {}},
        {7590, 60, true, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

FighterManifest pimsyManifest() {
    FighterManifest manifest =
        unitManifestOf(pimsyMotionRows(), {7, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59},
                       {35,  47,  48,  58,  59,  145, 146, 147, 148, 149, 150, 151,
                        152, 153, 154, 155, 157, 158, 159, 160, 161, 162, 255},
                       {22});
    for (ManifestMotion& motion : manifest.motions)
        if (std::find(std::begin(PIMSY_SPECIAL_STARTS), std::end(PIMSY_SPECIAL_STARTS),
                      motion.id) != std::end(PIMSY_SPECIAL_STARTS))
            for (ManifestKey& key : motion.keys)
                key.locatorA.push_back(PIMSY_SPECIAL_LOCATOR);
    unitMakeReflecting(manifest, PIMSY_REFLECTING_MOTIONS);
    return manifest;
}

} // namespace

const FighterManifest& pimsyFighterManifest() {
    static const FighterManifest manifest = pimsyManifest();
    return manifest;
}
