// Dorn's motions: the forward attack, the crouching attacks, the second and third chain hits
// with their level-4 forms, the down-forward special, the reflects, the air special's hover,
// dive, landing and rise, the three supers' stages, the partner attacks and the partner entry.
// Each motion runs longer than the highest frame its routine acts on (the forward attack its hop
// to action frame 33, the chain hits their steps, the supers their strikes after the held
// poses); every attack carries its box and record, and the reflects' attacks take shots over. His
// chains open the attack buttons on contact: the chain hits from their attack on, the common
// normals (taken from the common manifest) beside their own contact cancels.
// His special-start flash sits at half his height or above his feet, so no motion needs a
// locator box.
#include "tools/content/dorn_manifest.h"

#include <algorithm>
#include <span>
#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

// The reflects: the back special plain and EX, and the second partner attack.
constexpr std::uint16_t DORN_REFLECTING_MOTIONS[] = {2210, 2240, 7210};
// His chains: on contact the three attack buttons (beside the specials and supers) may start
// the next hit, from the common normals and the crouching attacks on, through the chain hits
// (at the third the hook takes buttons 1 and 2 and starts nothing).
constexpr std::uint16_t DORN_CHAIN_CANCEL = 0x6700;
constexpr std::uint16_t DORN_CHAIN_ATTACK_BITS = 0x0700;
constexpr std::uint16_t DORN_CHAINED_COMMON_MOTIONS[] = {1010, 1020, 1030};
// The common fall, taken as it stands (the partner entry and the fall after the rise set it).
constexpr std::uint16_t DORN_COMMON_MOTIONS[] = {740};
// The rising follow-ups: once their hit cancels open (a body contact), the specials and the
// supers (the buffered air super among them) may start.
constexpr std::uint16_t DORN_RISE_CANCEL = 0x6000;
constexpr std::uint16_t DORN_RISE_MOTIONS[] = {2140, 2160};
constexpr std::uint16_t DORN_CHAIN_MOTIONS[] = {1110, 1120, 2010, 2020, 2030, 2040, 2050,
                                                2060, 2310, 2320, 2330, 2340, 2350, 2360};

bool dornListed(std::span<const std::uint16_t> ids, std::uint16_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The chain hits' motions below level 4 and at level 4 (300 higher), with their lengths and
// attacks.
void addChainHits(std::vector<UnitMotionRow>& rows) {
    using P = FigurePose;
    using S = UnitBodyStance;
    const UnitHitStrength* medium = &UNIT_HIT_MEDIUM;
    const UnitHitStrength* heavy = &UNIT_HIT_HEAVY;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    // clang-format off
    const UnitMotionRow chain[] = {
        // Button 1's second and third hits (steps on action frames 4 to 9 and 5 to 7).
        {2010, 25, true, false, P::STAND_ATTACK, S::STAND, {{5, 5, UNIT_REACH_NEAR, mid, medium}}},
        {2020, 25, true, false, P::STAND_ATTACK, S::STAND, {{5, 6, UNIT_REACH_BODY, mid, heavy}}},
        // Button 2's (steps on 6 to 24 and the leap on 18 to 32).
        {2030, 25, true, false, P::STAND_ATTACK, S::STAND, {{8, 6, UNIT_REACH_NEAR, mid, medium}}},
        {2040, 33, true, false, P::STAND_ATTACK, S::STAND, {{18, 8, UNIT_REACH_WIDE, mid, heavy}}},
        // Button 3's (steps on 17 to 26 and on motion frames 1 to 13).
        {2050, 27, true, false, P::STAND_ATTACK, S::STAND, {{17, 6, UNIT_REACH_WIDE, mid, medium}}},
        {2060, 14, true, false, P::STAND_ATTACK, S::STAND, {{3, 8, UNIT_REACH_WIDE, mid, heavy}}},
    };
    // clang-format on
    for (const UnitMotionRow& row : chain) {
        rows.push_back(row);
        UnitMotionRow levelFour = row;
        levelFour.id = static_cast<std::uint16_t>(row.id + 300);
        rows.push_back(levelFour);
    }
}

std::vector<UnitMotionRow> dornMotionRows() {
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
    std::vector<UnitMotionRow> rows = {
        // The crouching attacks (the third steps on action frames 1 to 8).
        {1110, 12, true, false, P::CROUCH_ATTACK, S::CROUCH, {{3, 4, low, lowLayer, medium}}},
        {1120, 14, true, false, P::CROUCH_ATTACK, S::CROUCH, {{4, 5, low, lowLayer, medium}}},
        {1130, 18, true, false, P::CROUCH_ATTACK, S::CROUCH, {{5, 6, low, lowLayer, heavy}}},
        // The forward attack's hop to action frame 33.
        {1310, 36, true, false, P::AIR_ATTACK, S::AIR, {{14, 10, body, mid, heavy}}},
        // The down-forward special: its steps on 4 to 18 (EX 6 to 21).
        {1340, 24, true, false, P::DASH, S::STAND, {{6, 10, body, mid, heavy}}},
        {2070, 28, true, false, P::DASH, S::STAND, {{7, 12, body, mid, heavy}}},
        // The air special: the hover, the dive (until the ground), the landing (20 frames
        // before the crouch), the rise plain and EX, the EX dive.
        {2110, 12, false, true, P::JUMP_TOP, S::AIR, {}},
        {2120, 12, false, true, P::AIR_ATTACK, S::AIR, {{1, 10, body, mid, medium}}},
        {2130, 20, true, false, P::LANDING, S::CROUCH, {}},
        {2140, 20, true, false, P::AIR_ATTACK, S::AIR, {{2, 10, wide, mid, heavy}}},
        {2150, 12, false, true, P::AIR_ATTACK, S::AIR, {{1, 10, body, mid, heavy}}},
        {2160, 20, true, false, P::AIR_ATTACK, S::AIR, {{2, 12, wide, mid, heavy}}},
        // The reflects, plain and EX: their attack over the window that takes shots over.
        {2210, 30, false, false, P::GUARD, S::STAND, {{4, 20, wide, mid, medium}}},
        {2240, 34, false, false, P::GUARD, S::STAND, {{4, 24, wide, mid, medium}}},
        // Super 197 (and the fourth partner attack): held, then its strike on 34 to 49.
        {3010, 52, true, false, P::APPEAL, S::STAND, {{34, 16, wide, mid, super}}},
        {3020, 52, true, false, P::APPEAL, S::STAND, {{34, 16, wide, mid, super}}},
        // Super 208: its run after the held pose (steps to 51 and on), the grab, the rise, the
        // pause in the air, the slam plain and from the air, the landing and the miss.
        {3110, 56, true, false, P::DASH, S::STAND, {{8, 44, body, mid, super}}},
        {3120, 16, false, false, P::GRAB, S::STAND, {{1, 8, body, mid, super}}},
        {3130, 16, false, false, P::JUMP_RISE, S::AIR, {}},
        {3140, 12, false, false, P::JUMP_TOP, S::AIR, {}},
        {3150, 12, false, true, P::AIR_ATTACK, S::AIR, {{1, 10, body, mid, super}}},
        {3180, 12, false, true, P::AIR_ATTACK, S::AIR, {{1, 10, body, mid, super}}},
        {3160, 24, false, false, P::LANDING, S::STAND, {}},
        {3170, 24, false, false, P::STAND, S::STAND, {}},
        // The partner attacks: the strike in place, the reflect, the dive, its landing and rise.
        {7110, 30, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 36, false, false, P::GUARD, S::STAND, {{4, 24, wide, mid, medium}}},
        {7320, 12, false, true, P::AIR_ATTACK, S::AIR, {{1, 10, body, mid, heavy}}},
        {7330, 12, false, false, P::LANDING, S::CROUCH, {}},
        {7340, 20, false, false, P::AIR_ATTACK, S::AIR, {{2, 10, wide, mid, heavy}}},
    };
    // clang-format on
    addChainHits(rows);
    return rows;
}

FighterManifest dornManifest() {
    FighterManifest manifest = unitManifestOf(
        dornMotionRows(), {49}, {24, 47, 48, 58, 59, 171, 172, 175, 176, 177, 178}, {25, 21});
    unitMakeReflecting(manifest, DORN_REFLECTING_MOTIONS);
    // His chain hits and rises open their cancels from their attack's first frame.
    for (ManifestMotion& motion : manifest.motions) {
        const bool chain = dornListed(DORN_CHAIN_MOTIONS, motion.id);
        if (!chain && !dornListed(DORN_RISE_MOTIONS, motion.id))
            continue;
        for (const ManifestAttackKey& attack : motion.attacks)
            if (attack.record.hitKind != 0) {
                ManifestEvent cancel;
                cancel.startFrame = attack.startFrame;
                cancel.kind = ManifestEventKind::CANCEL_MASK;
                cancel.cancelMask = chain ? DORN_CHAIN_CANCEL : DORN_RISE_CANCEL;
                motion.events.push_back(cancel);
                break;
            }
    }
    // The common normals with the attack buttons added to their contact cancels, and the fall.
    for (const ManifestMotion& common : commonFighterManifest().motions) {
        if (dornListed(DORN_COMMON_MOTIONS, common.id)) {
            manifest.motions.push_back(common);
        } else if (dornListed(DORN_CHAINED_COMMON_MOTIONS, common.id)) {
            ManifestMotion motion = common;
            for (ManifestEvent& event : motion.events)
                if (event.kind == ManifestEventKind::CANCEL_MASK && event.cancelMask != 0)
                    event.cancelMask |= DORN_CHAIN_ATTACK_BITS;
            manifest.motions.push_back(motion);
        }
    }
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    return manifest;
}

} // namespace

const FighterManifest& dornFighterManifest() {
    static const FighterManifest manifest = dornManifest();
    return manifest;
}
