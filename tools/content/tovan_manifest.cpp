// Tovan's motions: the sliding attack and the command normals, the wave, the rising special,
// the dash and the air dive in their strengths, the two supers with the strike's finish, and the
// partner attacks. Each motion runs longer than the highest frame its routine acts on; the
// special starts carry a locator-A box (where the start flash shows), and the strike super's
// last frame a locator-B box, whose shift its finish cancels.
#include "tools/content/tovan_manifest.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

// The start flash's point, toward the facing at chest height; the strike's end point.
constexpr ManifestBox TOVAN_FLASH_POINT{0.4f, 0.7f, 0.05f, 0.05f};
constexpr ManifestBox TOVAN_STRIKE_END_POINT{0.3f, 0.0f, 0.05f, 0.05f};
constexpr std::uint16_t TOVAN_STRIKE_MOTION = 3010;

constexpr std::uint16_t TOVAN_SPECIAL_STARTS[] = {2010, 2020, 2030, 2040, 2110, 2120,
                                                  2130, 2140, 2210, 2220, 2230, 2240};

std::vector<UnitMotionRow> tovanMotionRows() {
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
        // The sliding attack (it slides on action frames 2 to 8) and the command normals.
        {1020, 24, true, false, P::STAND_ATTACK, S::STAND, {{3, 6, low, lowLayer, medium}}},
        {1131, 28, false, false, P::CROUCH_ATTACK, S::CROUCH, {{6, 4, low, lowLayer, heavy}}},
        {1320, 28, false, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1330, 30, false, false, P::STAND_ATTACK, S::STAND, {{7, 5, near, mid, heavy}}},
        // The wave: fired on motion frame 10, 8, 6 and 6.
        {2010, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2020, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2030, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2040, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The rising special: its rise (to the end of the motion), the fall and the landings.
        {2110, 20, true, false, P::AIR_ATTACK, S::AIR, {{4, 10, body, mid, medium}}},
        {2120, 22, true, false, P::AIR_ATTACK, S::AIR, {{5, 10, body, mid, heavy}}},
        {2130, 24, true, false, P::AIR_ATTACK, S::AIR, {{6, 10, body, mid, heavy}}},
        {2140, 24, true, false, P::AIR_ATTACK, S::AIR, {{4, 12, wide, mid, heavy}}},
        {2150, 8, false, true, P::FALL, S::AIR, {}},
        {2151, 12, false, false, P::LANDING, S::STAND, {}},
        {2152, 14, false, false, P::LANDING, S::STAND, {}},
        // The dash: its run from word 5 to its last frame 28, 32, 38 or 30.
        {2210, 30, true, false, P::DASH, S::STAND, {{3, 24, body, mid, medium}}},
        {2220, 34, true, false, P::DASH, S::STAND, {{7, 24, body, mid, heavy}}},
        {2230, 40, true, false, P::DASH, S::STAND, {{13, 24, body, mid, heavy}}},
        {2240, 32, true, false, P::DASH, S::STAND, {{3, 26, wide, mid, heavy}}},
        // The air dive: the hang, the straight dive in a loop, the landing.
        {2310, 8, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2311, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, body, mid, medium}}},
        {2312, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, body, mid, heavy}}},
        {2313, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, body, mid, heavy}}},
        {2320, 12, false, false, P::LANDING, S::STAND, {}},
        {2350, 8, true, false, P::AIR_ATTACK, S::AIR, {}},
        {2351, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 7, wide, mid, heavy}}},
        {2360, 14, false, false, P::LANDING, S::STAND, {}},
        // The strike super: held while the pause lasts, its strike on motion frames 66 to 77;
        // the miss and the finish (its shake and effect on action frame 25).
        {3010, 80, true, false, P::STAND_ATTACK, S::STAND, {{66, 12, wide, mid, super}}},
        {3020, 20, false, false, P::STAND, S::STAND, {}},
        {3030, 40, true, false, P::STAND_ATTACK, S::STAND, {{10, 16, wide, mid, heavy}}},
        // The dragon super (its shot on action frame 55, hittable again from motion frame 105),
        // also the fourth partner attack.
        {3110, 110, true, false, P::APPEAL, S::STAND, {}},
        // The partner attacks: a strike, the wave (motion frame 8), the rising special.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {7310, 24, true, false, P::AIR_ATTACK, S::AIR, {{6, 10, body, mid, heavy}}},
        // The pre-fight dialogue's motion.
        {7510, 60, true, false, P::APPEAL, S::STAND, {}},
    };
    // clang-format on
}

bool isSpecialStart(std::uint16_t id) {
    return std::find(std::begin(TOVAN_SPECIAL_STARTS), std::end(TOVAN_SPECIAL_STARTS), id) !=
           std::end(TOVAN_SPECIAL_STARTS);
}

FighterManifest tovanManifest() {
    FighterManifest manifest = unitManifestOf(
        tovanMotionRows(), {14, 15, 47},
        {23, 24, 27, 28, 31, 38, 47, 48, 58, 59, 120, 121, 122, 123, 124, 251}, {30, 31});
    for (ManifestMotion& motion : manifest.motions) {
        if (isSpecialStart(motion.id))
            for (ManifestKey& key : motion.keys)
                key.locatorA.push_back(TOVAN_FLASH_POINT);
        if (motion.id == TOVAN_STRIKE_MOTION) {
            ManifestKey last = unitBodyKey(UNIT_DEFAULT_BODIES, UnitBodyStance::STAND,
                                           static_cast<std::uint16_t>(motion.frames - 1));
            last.locatorB.push_back(TOVAN_STRIKE_END_POINT);
            motion.keys.push_back(last);
        }
    }
    return manifest;
}

} // namespace

const FighterManifest& tovanFighterManifest() {
    static const FighterManifest manifest = tovanManifest();
    return manifest;
}
