// Vaskor's motions: the command normals, the three specials in their strengths, what follows
// the rush, the two supers and the partner attacks. Each motion runs at least as long as the
// highest frame its routine tests; the attacks are active where the routines need contact (the
// rush hits or is guarded over its run, the grab super's hit lands once its freeze is over so
// that the catch can follow, the supers hit several times).
#include "tools/content/vaskor_manifest.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "tools/content/unit_manifest_rows.h"

namespace {

// The strike layers of his attacks.
constexpr std::uint8_t VASKOR_LAYER_MID = UNIT_LAYER_MID;
constexpr std::uint8_t VASKOR_LAYER_LOW = UNIT_LAYER_LOW;

// The body boxes (body widths and heights): standing, crouching and airborne.
constexpr UnitBodies VASKOR_BODIES{
    {{0.0f, 0.5f, 0.6f, 0.5f}, {0.0f, 0.4f, 0.5f, 0.4f}, {0.0f, 0.5f, 0.5f, 0.5f}},
    {{0.0f, 0.3f, 0.6f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}},
    {{0.0f, 0.55f, 0.55f, 0.4f}, {0.0f, 0.55f, 0.45f, 0.35f}, {0.0f, 0.55f, 0.5f, 0.4f}}};

// How hard his hits are.
constexpr UnitStrength VASKOR_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
constexpr UnitStrength VASKOR_HEAVY{2, 12, 22, 16, 20, 1000, 0.12f, 0.1f, 0.14f, 60};
constexpr UnitStrength VASKOR_SUPER_HIT{2, 8, 30, 18, 30, 500, 0.04f, 0.06f, 0.06f, 0};

constexpr ManifestBox VASKOR_REACH_NEAR{1.1f, 0.6f, 0.7f, 0.2f};
constexpr ManifestBox VASKOR_REACH_LOW{1.2f, 0.15f, 0.8f, 0.15f};
constexpr ManifestBox VASKOR_REACH_BODY{0.9f, 0.5f, 0.7f, 0.45f};
constexpr ManifestBox VASKOR_REACH_WIDE{1.3f, 0.55f, 1.0f, 0.45f};

// The beating's and the rush super's hits, each a new attack.
std::vector<UnitAttack> vaskorRepeatedHits(std::initializer_list<std::uint16_t> starts) {
    std::vector<UnitAttack> hits;
    for (std::uint16_t start : starts)
        hits.push_back({start, 4, VASKOR_REACH_WIDE, VASKOR_LAYER_MID, &VASKOR_SUPER_HIT});
    return hits;
}

std::vector<UnitMotionRow> vaskorMotionRows() {
    using P = FigurePose;
    using S = UnitStance;
    const UnitStrength* medium = &VASKOR_MEDIUM;
    const UnitStrength* heavy = &VASKOR_HEAVY;
    const ManifestBox near = VASKOR_REACH_NEAR;
    const ManifestBox body = VASKOR_REACH_BODY;
    const ManifestBox wide = VASKOR_REACH_WIDE;
    constexpr std::uint8_t mid = VASKOR_LAYER_MID;
    // clang-format off
    return {
        // The command normals: forward + 1, down-forward + 3 (low), back + 3.
        {1310, 28, false, false, P::STAND_ATTACK, S::STAND, {{6, 4, near, mid, medium}}},
        {1320, 30, false, false, P::CROUCH_ATTACK, S::CROUCH,
         {{7, 4, VASKOR_REACH_LOW, VASKOR_LAYER_LOW, heavy}}},
        {1330, 32, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        // Down, neutral, down: the dust on action frame 5 with the strike.
        {2010, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, medium}}},
        {2020, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, heavy}}},
        {2030, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 5, body, mid, heavy}}},
        {2040, 40, false, false, P::STAND_ATTACK, S::STAND, {{5, 6, wide, mid, heavy}}},
        // The roar: the button versions strike as they step forward (to action frame 37; the
        // effect of button 3 until frame 50); the EX version's danger is its shot (frame 12).
        {2110, 38, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, medium}}},
        {2120, 38, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, heavy}}},
        {2130, 51, true, false, P::STAND_ATTACK, S::STAND, {{12, 4, near, mid, heavy}}},
        {2140, 40, true, false, P::APPEAL, S::STAND, {}},
        // The rush: one attack over the run, then its recovery.
        {2220, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, medium}}},
        {2230, 16, false, false, P::LANDING, S::STAND, {}},
        {2240, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        {2250, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        {2260, 30, false, false, P::DASH, S::STAND, {{2, 26, body, mid, heavy}}},
        // The EX rush's rise (a second hit; slowing from action frame 20 for 14 frames) and its
        // hop back, which lasts until it lands.
        {2270, 36, true, false, P::AIR_ATTACK, S::AIR, {{2, 8, body, mid, heavy}}},
        {2290, 20, false, true, P::BACK_DASH, S::AIR, {}},
        // The grab super: its hit from the end of its 30-frame freeze (so that a guard is
        // possible) to the end of the lunge (action frame 65 after the freeze).
        {3010, 68, true, false, P::GRAB, S::STAND, {{30, 36, body, mid, &VASKOR_SUPER_HIT}}},
        // The beating (steps to action frame 102) and the rush super (its slowing to frame
        // 110), each a string of hits; the rush super is also the fourth partner attack.
        {3020, 106, true, false, P::STAND_ATTACK, S::STAND,
         vaskorRepeatedHits({10, 28, 46, 84, 98})},
        {3110, 112, true, false, P::DASH, S::STAND, vaskorRepeatedHits({6, 24, 42, 60, 78, 96})},
        // The partner attacks: a strike, a run (26 frames), and the third in its two forms.
        {7110, 36, false, false, P::STAND_ATTACK, S::STAND, {{8, 5, near, mid, heavy}}},
        {7210, 40, true, false, P::DASH, S::STAND, {{2, 24, body, mid, heavy}}},
        {7310, 36, false, false, P::STAND_ATTACK, S::STAND, {{10, 5, wide, mid, heavy}}},
        {7320, 36, false, false, P::STAND_ATTACK, S::STAND, {{10, 5, wide, mid, heavy}}},
    };
    // clang-format on
}

FighterManifest buildVaskorManifest() {
    FighterManifest manifest;
    for (const UnitMotionRow& row : vaskorMotionRows())
        manifest.motions.push_back(unitManifestMotion(VASKOR_BODIES, row));
    std::sort(manifest.motions.begin(), manifest.motions.end(),
              [](const ManifestMotion& a, const ManifestMotion& b) { return a.id < b.id; });
    manifest.shotIds = {65};
    manifest.effectIds = {27, 38, 47, 48, 57, 58, 163, 164, 165};
    manifest.preloadAssets = {};
    return manifest;
}

} // namespace

const FighterManifest& vaskorFighterManifest() {
    static const FighterManifest manifest = buildVaskorManifest();
    return manifest;
}
