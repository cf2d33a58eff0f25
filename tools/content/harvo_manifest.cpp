// Harvo's motions: his normals and his version of the common grab, the pistol, the dive, the
// dash and its follow-ups. Each motion whose routine counts frames in it runs longer than the
// highest frame the routine acts on; the strikes are active where the routines need contact
// (the punch before its chain window, the launcher's uppercut before its catch from frame 13,
// the rise's two hits inside the two shake windows), the reaches carry throw boxes and the holds
// hold points. The running grab, its throw chain and the grab super catch with throw boxes and
// hold the opponent through every motion they hold it in; the grab super's flurries punch every
// 8 frames; the partner attacks strike early enough for the third to launch from frame 7.
#include "tools/content/harvo_manifest.h"

#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr std::uint8_t HARVO_GROUND_THROW_CLASS = 0x10;
// The held opponent's pose and place before him while he holds it.
constexpr UnitHoldPoint HARVO_HOLD{5010, 1.2f, 0.0f};
// While the re-catch reaches for it, the opponent stands up at the reach's distance (0.8 ahead),
// in a pose its reach can catch again.
constexpr UnitHoldPoint HARVO_RECATCH_HOLD{110, 1.6f, 0.0f};

constexpr ManifestBox HARVO_REACH_NEAR{1.1f, 0.6f, 0.7f, 0.2f};
constexpr ManifestBox HARVO_REACH_LOW{1.2f, 0.15f, 0.8f, 0.15f};
constexpr ManifestBox HARVO_REACH_AIR{0.9f, 0.3f, 0.7f, 0.2f};
constexpr ManifestBox HARVO_REACH_BODY{0.9f, 0.5f, 0.7f, 0.45f};
constexpr ManifestBox HARVO_REACH_UP{0.8f, 0.9f, 0.6f, 0.6f};
constexpr ManifestBox HARVO_REACH_GRAB{0.8f, 0.5f, 0.5f, 0.3f};
constexpr ManifestBox HARVO_REACH_COMMAND_GRAB{0.9f, 0.5f, 0.6f, 0.4f};

constexpr ManifestBox HARVO_REACH_RUN{0.8f, 0.5f, 0.6f, 0.4f};
constexpr ManifestBox HARVO_REACH_FLURRY{0.9f, 0.6f, 0.6f, 0.3f};
// The flurries' punches, one at the start of each 8-frame window.
constexpr std::uint16_t HARVO_FLURRY_1_HITS[] = {1, 9, 17, 25, 33, 41, 49, 57, 65, 73};
constexpr std::uint16_t HARVO_FLURRY_2_HITS[] = {1,  9,  17, 25,  33,  41,  49,  57,  65,  73,
                                                 81, 89, 97, 105, 113, 121, 129, 137, 145, 153};

std::vector<UnitMotionRow> harvoMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const UnitHitStrength* throwing = &UNIT_HIT_THROW;
    const ManifestBox near = HARVO_REACH_NEAR;
    const ManifestBox body = HARVO_REACH_BODY;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t low = UNIT_LAYER_LOW;
    constexpr std::uint8_t grab = HARVO_GROUND_THROW_CLASS;
    constexpr UnitContact throwBox = UnitContact::THROW;
    // clang-format off
    return {
        // The standing normals slide to frames 12, 13 and 26; the crouching 3 to frame 15.
        {1020, 24, true, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{9, 5, near, mid, heavy}}},
        {1120, 24, false, false, P::CROUCH_ATTACK, S::CROUCH,
         {{6, 4, HARVO_REACH_LOW, low, medium}}},
        {1130, 32, true, false, P::CROUCH_ATTACK, S::CROUCH,
         {{9, 5, HARVO_REACH_LOW, low, heavy}}},
        {1220, 24, false, false, P::AIR_ATTACK, S::AIR, {{6, 6, HARVO_REACH_AIR, mid, medium}}},
        {1230, 28, false, false, P::AIR_ATTACK, S::AIR, {{8, 6, HARVO_REACH_AIR, mid, heavy}}},
        {1330, 32, true, false, P::STAND_ATTACK, S::STAND, {{14, 5, near, mid, heavy}}},
        // His grab: the reach, the throw (sliding from frame 45) and the miss.
        {1510, 10, false, false, P::GRAB, S::HOLDING,
         {{2, 3, HARVO_REACH_GRAB, grab, throwing, throwBox}}},
        {1520, 56, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {1530, 16, false, false, P::LANDING, S::HOLDING, {}},
        // The pistol: the gun twirls on frame 18, the shots leave on frames 12 and 21.
        {2010, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2020, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2030, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2040, 32, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The dive: the hang, the dive by variant (until it lands) and the two landings.
        {2110, 12, false, false, P::JUMP_TOP, S::AIR, {}},
        {2111, 12, false, false, P::JUMP_TOP, S::AIR, {}},
        {2120, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, medium}}},
        {2121, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, medium}}},
        {2122, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, heavy}}},
        {2123, 16, false, true, P::AIR_ATTACK, S::AIR, {{1, 15, HARVO_REACH_AIR, mid, heavy}}},
        {2130, 14, false, false, P::LANDING, S::STAND, {}},
        {2131, 14, false, false, P::LANDING, S::STAND, {}},
        // The dashes slide to frames 20, 22, 26 and 22 (the second dash 20) and take their
        // choice to frames 18, 20, 24, 20 (26).
        {2210, 24, true, false, P::DASH, S::STAND, {}},
        {2211, 26, true, false, P::DASH, S::STAND, {}},
        {2212, 30, true, false, P::DASH, S::STAND, {}},
        {2213, 26, true, false, P::DASH, S::STAND, {}},
        {2214, 30, true, false, P::DASH, S::STAND, {}},
        // The punch hits before its chain window (frames 7 to 14).
        {2220, 24, true, false, P::STAND_ATTACK, S::STAND, {{3, 4, near, mid, medium}}},
        // The command grab: the reach, the miss, the hold and its end.
        {2250, 20, false, false, P::GRAB, S::HOLDING,
         {{2, 4, HARVO_REACH_COMMAND_GRAB, grab, throwing, throwBox}}},
        {2251, 20, false, false, P::LANDING, S::HOLDING, {}},
        {2252, 30, false, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2253, 24, false, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        // The launcher: the uppercut (caught from frame 13), the rise with a hit in each shake
        // window (frames 7 to 14 and 29 to 36), the fall and the landing.
        {2260, 26, true, false, P::STAND_ATTACK, S::STAND, {{8, 5, body, mid, heavy}}},
        {2261, 40, true, false, P::AIR_ATTACK, S::AIR,
         {{6, 6, HARVO_REACH_UP, mid, medium}, {28, 6, HARVO_REACH_UP, mid, heavy}}},
        {2262, 10, false, true, P::FALL, S::AIR, {}},
        {2263, 12, false, false, P::LANDING, S::STAND, {}},
        // The running grab: the standing reach, the run starts, the run (up to 36 frames), the
        // catch (throwing from actionFrame 16), the miss and the throws (follow-up on frame 16).
        {2610, 20, false, false, P::GRAB, S::HOLDING,
         {{2, 4, HARVO_REACH_GRAB, grab, throwing, throwBox}}},
        {2611, 8, false, false, P::DASH, S::STAND, {}},
        {2612, 8, false, false, P::DASH, S::STAND, {}},
        {2613, 8, false, false, P::DASH, S::STAND, {}},
        {2614, 40, true, false, P::DASH, S::HOLDING,
         {{1, 38, HARVO_REACH_RUN, grab, throwing, throwBox}}},
        {2620, 20, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2621, 16, false, false, P::LANDING, S::HOLDING, {}},
        {2630, 24, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2631, 24, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2632, 24, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2633, 24, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        // The re-catch (approach over 10 frames, then the escape window) and its miss; the
        // follow-ups: the dash chain (to frame 32), the throw and its end, the launch (frame 22)
        // and the slide.
        {2700, 30, true, false, P::GRAB, S::HOLDING,
         {{1, 12, HARVO_REACH_RUN, grab, throwing, throwBox}}, &HARVO_RECATCH_HOLD},
        {2730, 16, false, false, P::LANDING, S::HOLDING, {}},
        {2740, 40, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2750, 30, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2751, 16, false, false, P::LANDING, S::STAND, {}},
        {2760, 30, true, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {2761, 20, true, false, P::DASH, S::STAND, {}},
        // The pistol super: the pose from frame 13, the shot's motion with the gun twirl on
        // frame 44 and the release on frame 66.
        {3010, 20, true, false, P::STAND_ATTACK, S::STAND, {}},
        {3020, 72, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The grab super: the reach (posed on frame 4), the miss, the catch, the two flurries
        // with their finishers and stages, the cannon and its recoil.
        {3110, 12, true, false, P::GRAB, S::HOLDING,
         {{1, 3, HARVO_REACH_GRAB, grab, throwing, throwBox}}, &HARVO_HOLD},
        {3120, 16, false, false, P::LANDING, S::HOLDING, {}},
        {3130, 16, false, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {3131, 80, true, false, P::STAND_ATTACK, S::HOLDING,
         unitRepeatedHits(HARVO_FLURRY_1_HITS, HARVO_REACH_FLURRY, UNIT_HIT_SUPER), &HARVO_HOLD},
        {3132, 24, true, false, P::STAND_ATTACK, S::HOLDING, {}, &HARVO_HOLD},
        {3140, 16, false, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {3141, 160, true, false, P::STAND_ATTACK, S::HOLDING,
         unitRepeatedHits(HARVO_FLURRY_2_HITS, HARVO_REACH_FLURRY, UNIT_HIT_SUPER), &HARVO_HOLD},
        {3142, 24, true, false, P::AIR_ATTACK, S::AIR, {}},
        {3143, 16, false, false, P::THROW, S::HOLDING, {}, &HARVO_HOLD},
        {3150, 70, true, false, P::STAND_ATTACK, S::HOLDING, {}, &HARVO_HOLD},
        {3160, 24, false, true, P::STAND_ATTACK, S::HOLDING, {}, &HARVO_HOLD},
        {3161, 16, false, false, P::LANDING, S::STAND, {}},
        // Called in as the partner (dropping in on the common fall, 740): the strike (sliding
        // to frame 13), the rush (sliding to frame 14) and attack 2's end, attack 3's strike,
        // launch, fall and landing.
        {7110, 20, true, false, P::STAND_ATTACK, S::STAND, {{4, 4, near, mid, medium}}},
        {7210, 20, true, false, P::DASH, S::STAND, {{3, 6, body, mid, medium}}},
        {7220, 16, false, false, P::STAND_ATTACK, S::STAND, {{1, 4, near, mid, heavy}}},
        {7320, 20, true, false, P::STAND_ATTACK, S::STAND, {{1, 5, body, mid, heavy}}},
        {7330, 24, true, false, P::AIR_ATTACK, S::AIR, {{2, 4, HARVO_REACH_UP, mid, heavy}}},
        {7340, 10, false, true, P::FALL, S::AIR, {}},
        {7350, 12, false, false, P::LANDING, S::STAND, {}},
    };
    // clang-format on
}

} // namespace

const FighterManifest& harvoFighterManifest() {
    static const FighterManifest manifest = unitManifestOf(
        harvoMotionRows(), {60, 61, 62}, {23, 27, 28, 47, 48, 58, 187, 188, 190, 253}, {32});
    return manifest;
}
