// Oswen's motions: the button-3 normals and the two command normals, the three arrow specials in
// their strengths, the two supers, the air motions that let her attack 4 start, and the partner
// attacks. Each motion runs
// longer than the highest frame its routine acts on. Only the melee moves (forward + button 2,
// the slide and the first partner attack) carry attack boxes; her other hits come from her shots.
#include "tools/content/oswen_manifest.h"

#include <vector>

#include "tools/content/unit_manifest_kit.h"

namespace {

// The body boxes (body widths and heights): standing, crouching and airborne.
constexpr UnitBodies OSWEN_BODIES{
    {{0.0f, 0.5f, 0.45f, 0.5f}, {0.0f, 0.4f, 0.4f, 0.4f}, {0.0f, 0.5f, 0.4f, 0.5f}},
    {{0.0f, 0.3f, 0.45f, 0.3f}, {0.0f, 0.3f, 0.4f, 0.3f}, {0.0f, 0.3f, 0.4f, 0.3f}},
    {{0.0f, 0.55f, 0.4f, 0.4f}, {0.0f, 0.55f, 0.35f, 0.35f}, {0.0f, 0.55f, 0.4f, 0.4f}}};

constexpr UnitHitStrength OSWEN_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr UnitHitStrength OSWEN_LOW_SLIDE{1, 10, 18, 14, 16, 800, 0.1f, 0.08f, 0.12f, 50};

constexpr ManifestBox OSWEN_REACH_KICK{0.9f, 0.55f, 0.6f, 0.2f};
constexpr ManifestBox OSWEN_REACH_SLIDE{0.9f, 0.12f, 0.7f, 0.12f};

// The common jump, its top and the fall (also the partner's entry): down + button 3 in the air
// is her attack-4 slot, so her versions of them open that slot beside the air attacks.
constexpr std::uint16_t OSWEN_AIR_MOTIONS[] = {720, 730, 740};

std::vector<UnitMotionRow> oswenMotionRows() {
    using P = FigurePose;
    using S = UnitBodyStance;
    constexpr std::uint8_t mid = UNIT_LAYER_MID;
    constexpr std::uint8_t low = UNIT_LAYER_LOW;
    // clang-format off
    return {
        // Button 3 standing (the shot on frame 10), forward + button 2 (the step over frames
        // 14 to 19 strikes), crouching (frame 34), in the air (frame 16) and down in the air
        // (frame 14), the slide (frames 5 to 28, low).
        {1031, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {1320, 28, true, false, P::STAND_ATTACK, S::STAND,
         {{14, 6, OSWEN_REACH_KICK, mid, &OSWEN_MEDIUM}}},
        {1130, 44, true, false, P::CROUCH_ATTACK, S::CROUCH, {}},
        {1230, 30, true, false, P::AIR_ATTACK, S::AIR, {}},
        {1330, 34, true, false, P::CROUCH_ATTACK, S::CROUCH,
         {{5, 24, OSWEN_REACH_SLIDE, low, &OSWEN_LOW_SLIDE}}},
        {1340, 24, true, false, P::AIR_ATTACK, S::AIR, {}},
        // The straight arrow: frames 16, 16, 14; the EX version 10 and 34.
        {2010, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2020, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2030, 28, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2040, 46, true, false, P::STAND_ATTACK, S::STAND, {}},
        // The rising arrows: frames 15, 13, 11, 11.
        {2110, 28, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2120, 28, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2130, 28, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2140, 28, true, false, P::APPEAL, S::STAND, {}},
        // The burst: frame 17, the EX version 11.
        {2210, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {2220, 24, true, false, P::APPEAL, S::STAND, {}},
        // The spiral super (frames 15 and 62; also the fourth partner attack) and the maelstrom
        // (frames 19 and 53).
        {3010, 80, true, false, P::CHARGE, S::STAND, {}},
        {3110, 70, true, false, P::CHARGE, S::STAND, {}},
        // The partner attacks: the slide, the burst (frame 17), the support's three parts (the
        // middle one outlasts its 120 frames of gauge).
        {7111, 34, true, false, P::CROUCH_ATTACK, S::CROUCH,
         {{5, 24, OSWEN_REACH_SLIDE, low, &OSWEN_LOW_SLIDE}}},
        {7210, 30, true, false, P::STAND_ATTACK, S::STAND, {}},
        {7310, 20, false, false, P::APPEAL, S::STAND, {}},
        {7320, 124, true, false, P::CHARGE, S::STAND, {}},
        {7330, 16, false, false, P::STAND, S::STAND, {}},
    };
    // clang-format on
}

FighterManifest buildOswenManifest() {
    FighterManifest manifest =
        unitManifestOf(oswenMotionRows(), {17, 18, 20, 23, 25, 26},
                       {31, 47, 48, 58, 61, 91, 125, 129, 132, 137}, {}, OSWEN_BODIES);
    unitOpenAirAttack4(manifest, OSWEN_AIR_MOTIONS);
    return manifest;
}

} // namespace

const FighterManifest& oswenFighterManifest() {
    static const FighterManifest manifest = buildOswenManifest();
    return manifest;
}
