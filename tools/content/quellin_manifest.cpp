// Quellin's motions: the command normals, the kick-off and the chain's stages in their
// strengths, the finisher, the jump with its follow-ups, both supers with every step of the held
// sequence, and the partner attacks. Each motion runs longer than the highest frame its routine
// acts on (the chain's stages beyond their request windows); the special starts carry a
// locator-A box (where the start flash shows), the chain's first stage a locator-B box (the
// shift the next stage starts with), the rush a throw box and the catch a hold point.
#include "tools/content/quellin_manifest.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

constexpr std::uint8_t QUELLIN_GROUND_THROW_CLASS = 0x10;
// The held opponent's pose and place before her while the catch holds it.
constexpr UnitHoldPoint QUELLIN_CATCH_HOLD{5010, 1.0f, 0.0f};
constexpr ManifestBox QUELLIN_REACH_GRAB{0.8f, 0.5f, 0.5f, 0.3f};
// The start flash's point, toward the facing at chest height; the chain's shift forward.
constexpr ManifestBox QUELLIN_FLASH_POINT{0.4f, 0.7f, 0.05f, 0.05f};
constexpr ManifestBox QUELLIN_CHAIN_SHIFT_POINT{0.2f, 0.0f, 0.05f, 0.05f};

constexpr std::uint16_t QUELLIN_SPECIAL_STARTS[] = {2010, 2020, 2030, 2040, 2110,
                                                    2111, 2112, 2113, 2210};
constexpr std::uint16_t QUELLIN_CHAIN_FIRST_STAGE[] = {2110, 2111, 2112, 2113};
// The jump's take-off and fall open the special slot, whose hook starts the air follow-ups. The
// take-off is short, so that the fall (which opens the follow-ups from its frame 20) begins
// near the top of the jump.
constexpr std::uint16_t QUELLIN_JUMP_MOTIONS[] = {2210, 2220};
constexpr std::uint16_t QUELLIN_SPECIAL_SLOT_BIT = 0x20;

std::vector<UnitMotionRow> quellinMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    const UnitHitStrength* super = &UNIT_HIT_SUPER;
    const UnitHitStrength* throwing = &UNIT_HIT_THROW;
    const ManifestBox near = UNIT_REACH_NEAR;
    const ManifestBox body = UNIT_REACH_BODY;
    const ManifestBox wide = UNIT_REACH_WIDE;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t grab = QUELLIN_GROUND_THROW_CLASS;
    constexpr UnitContact throwBox = UnitContact::THROW;
    // clang-format off
    return {
        // The command normals: button 3 (steps to frame 17), forward + 2 (to 15), forward + 3
        // (slides on 12 to 23).
        {1030, 40, true, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {1320, 22, true, false, P::STAND_ATTACK, S::STAND, {{7, 5, near, mid, medium}}},
        {1330, 28, true, false, P::STAND_ATTACK, S::STAND, {{14, 6, wide, mid, heavy}}},
        // The kick-off by strength (moving to frames 16, 21, 35, 35) and the EX's follow-up
        // (the speed-up on frame 8).
        {2010, 24, true, false, P::DASH, S::STAND, {{4, 8, body, mid, medium}}},
        {2020, 28, true, false, P::DASH, S::STAND, {{8, 8, body, mid, medium}}},
        {2030, 40, true, false, P::DASH, S::STAND, {{20, 10, body, mid, heavy}}},
        {2040, 40, true, false, P::DASH, S::STAND, {{20, 10, wide, mid, heavy}}},
        {2041, 16, true, false, P::STAND_ATTACK, S::STAND, {{2, 5, near, mid, medium}}},
        // The chain: stage 1 (windows to 27, 29, 31, 39), stage 2 (to 27, 31, 33, 33), stage 3
        // (the EX's to 23), the finisher (cancels from frame 10).
        {2110, 32, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, medium}}},
        {2111, 34, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, medium}}},
        {2112, 36, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, heavy}}},
        {2113, 42, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        {2120, 30, true, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, medium}}},
        {2121, 34, true, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, medium}}},
        {2122, 36, true, false, P::STAND_ATTACK, S::STAND, {{6, 6, near, mid, heavy}}},
        {2123, 36, true, false, P::STAND_ATTACK, S::STAND, {{6, 6, wide, mid, heavy}}},
        {2130, 24, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, heavy}}},
        {2131, 24, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, near, mid, heavy}}},
        {2132, 26, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        {2133, 28, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        {2140, 28, true, false, P::STAND_ATTACK, S::STAND, {{3, 10, wide, mid, heavy}}},
        // The jump: the take-off, the fall (until landing), the dive and its loop, the slash, the
        // landing follow-up (slides to frame 19).
        {2210, 4, false, false, P::JUMP_RISE, S::AIR, {}},
        {2220, 8, false, true, P::FALL, S::AIR, {}},
        {2230, 8, false, true, P::AIR_ATTACK, S::AIR, {}},
        {2231, 8, false, true, P::AIR_ATTACK, S::AIR, {{1, 6, body, mid, medium}}},
        {2240, 24, false, false, P::AIR_ATTACK, S::AIR, {{6, 6, wide, mid, heavy}}},
        {2250, 24, true, false, P::DASH, S::STAND, {{4, 8, body, mid, medium}}},
        // The homing strike: the advance after its 60-frame pose, the second blow, the leap and
        // its loop, the final blow (still playing on action frame 61 after its pose), the fall
        // and the landing.
        {3010, 30, true, false, P::DASH, S::STAND, {{8, 14, wide, mid, super}}},
        {3020, 12, true, false, P::STAND_ATTACK, S::STAND, {{2, 4, wide, mid, super}}},
        {3030, 10, false, false, P::JUMP_RISE, S::AIR, {}},
        {3031, 8, false, true, P::JUMP_TOP, S::AIR, {}},
        {3040, 20, true, false, P::AIR_ATTACK, S::AIR, {{1, 6, wide, mid, super}}},
        {3050, 8, false, true, P::FALL, S::AIR, {}},
        {3060, 12, false, false, P::LANDING, S::STAND, {}},
        // The held sequence: the opening, the rush with its throw box, the catch, the miss, the
        // nine held steps (3134 until landing) and the release.
        {3110, 64, false, false, P::APPEAL, S::STAND, {}},
        {3111, 30, false, false, P::DASH, S::HOLDING,
         {{1, 28, QUELLIN_REACH_GRAB, grab, throwing, throwBox}}},
        {3112, 40, false, true, P::THROW, S::HOLDING, {}, &QUELLIN_CATCH_HOLD},
        {3120, 16, true, false, P::LANDING, S::STAND, {}},
        {3130, 20, false, false, P::STAND_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3131, 20, false, false, P::STAND_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3132, 20, false, false, P::AIR_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3133, 20, false, false, P::STAND_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3134, 16, false, true, P::AIR_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3135, 20, false, false, P::STAND_ATTACK, S::HOLDING, {{4, 4, near, mid, super}}},
        {3136, 20, false, false, P::DASH, S::HOLDING, {{4, 4, near, mid, super}}},
        {3137, 20, true, false, P::STAND_ATTACK, S::HOLDING, {{4, 4, wide, mid, super}}},
        {3140, 16, true, false, P::LANDING, S::STAND, {}},
        // The partner attacks: action 41's slide, the advance, the kick-off and its follow-up
        // (the caller's speed-up on frame 8), the drop in.
        {7110, 28, true, false, P::STAND_ATTACK, S::STAND, {{14, 6, wide, mid, heavy}}},
        {7210, 8, false, true, P::FALL, S::AIR, {}},
        {7220, 24, true, false, P::DASH, S::STAND, {{4, 10, body, mid, medium}}},
        {7310, 40, true, false, P::DASH, S::STAND, {{20, 10, body, mid, heavy}}},
        {7311, 16, true, false, P::STAND_ATTACK, S::STAND, {{2, 5, near, mid, medium}}},
    };
    // clang-format on
}

bool quellinListed(std::span<const std::uint16_t> ids, std::uint16_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

FighterManifest quellinManifest() {
    FighterManifest manifest = unitManifestOf(
        quellinMotionRows(), {}, {24, 27, 28, 31, 47, 48, 58, 59, 143, 144, 254}, {});
    for (ManifestMotion& motion : manifest.motions) {
        const bool flash = quellinListed(QUELLIN_SPECIAL_STARTS, motion.id);
        const bool shift = quellinListed(QUELLIN_CHAIN_FIRST_STAGE, motion.id);
        if (quellinListed(QUELLIN_JUMP_MOTIONS, motion.id)) {
            ManifestEvent cancel;
            cancel.kind = ManifestEventKind::CANCEL_MASK;
            cancel.cancelMask = QUELLIN_SPECIAL_SLOT_BIT;
            motion.events.push_back(cancel);
        }
        for (ManifestKey& key : motion.keys) {
            if (flash)
                key.locatorA.push_back(QUELLIN_FLASH_POINT);
            if (shift)
                key.locatorB.push_back(QUELLIN_CHAIN_SHIFT_POINT);
        }
    }
    return manifest;
}

} // namespace

const FighterManifest& quellinFighterManifest() {
    static const FighterManifest manifest = quellinManifest();
    return manifest;
}
