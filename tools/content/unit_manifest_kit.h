// What the character units' manifests are made of: the generated body's boxes in its three
// stances, the strength of a hit, an attack's window in a motion, and a motion made from a row
// of them (the body throughout, each attack's box and record on its frames, the cleared record
// between them). Boxes are in body widths and heights, as every manifest box is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/content/fighter_manifest.h"

// The strike layers of the generated fighters' boxes.
constexpr std::uint8_t UNIT_LAYER_MID = 0x01;
constexpr std::uint8_t UNIT_LAYER_LOW = 0x04;
constexpr std::uint8_t UNIT_STRIKE_LAYERS = 0x07;

// HOLDING is the standing body of a fighter reaching for or holding an opponent: it has no
// throw-hurt box, as the common grab's motions.
enum class UnitBodyStance : std::uint8_t { STAND, CROUCH, AIR, HOLDING };

// The hurt, push and throw-hurt boxes of one stance (an airborne body is never thrown, so its
// throw-hurt box is not written).
struct UnitBody {
    ManifestBox hurt, push, throwHurt;
};
struct UnitBodies {
    UnitBody standing, crouching, airborne;
};
// The body most units take; a slimmer or broader character gives its own.
inline constexpr UnitBodies UNIT_DEFAULT_BODIES{
    {{0.0f, 0.5f, 0.6f, 0.5f}, {0.0f, 0.4f, 0.5f, 0.4f}, {0.0f, 0.5f, 0.5f, 0.5f}},
    {{0.0f, 0.3f, 0.6f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}, {0.0f, 0.3f, 0.5f, 0.3f}},
    {{0.0f, 0.55f, 0.55f, 0.4f}, {0.0f, 0.55f, 0.45f, 0.35f}, {0.0f, 0.55f, 0.5f, 0.4f}}};

// How hard a hit is: hit-stop, stun, damage, knock-back and the attacker's gauge gain.
struct UnitHitStrength {
    std::uint8_t hitStrength;
    std::uint8_t hitStop;
    std::int16_t groundStun, guardStun, airStun;
    std::int16_t damage;
    float groundKnock, guardPush, airKnock;
    std::int16_t gaugeGain;
};
inline constexpr UnitHitStrength UNIT_HIT_MEDIUM{1, 10, 16, 13, 16, 700, 0.1f, 0.08f, 0.12f, 45};
inline constexpr UnitHitStrength UNIT_HIT_HEAVY{2, 12, 22, 16, 20, 1000, 0.12f, 0.1f, 0.14f, 60};
// One hit of a super's string.
inline constexpr UnitHitStrength UNIT_HIT_SUPER{2, 8, 30, 18, 30, 500, 0.04f, 0.06f, 0.06f, 0};
// A throw: its damage lands at the catch.
inline constexpr UnitHitStrength UNIT_HIT_THROW{0, 0, 0, 0, 0, 1000, 0.0f, 0.0f, 0.0f, 0};

// Reaches of an attack box, toward the facing.
inline constexpr ManifestBox UNIT_REACH_NEAR{1.1f, 0.6f, 0.7f, 0.2f};
inline constexpr ManifestBox UNIT_REACH_LOW{1.2f, 0.15f, 0.8f, 0.15f};
inline constexpr ManifestBox UNIT_REACH_BODY{0.9f, 0.5f, 0.7f, 0.45f};
inline constexpr ManifestBox UNIT_REACH_WIDE{1.3f, 0.55f, 1.0f, 0.45f};

// A strike hits; a throw box catches (hit kind 2, in the throw classes of its layers).
enum class UnitContact : std::uint8_t { STRIKE, THROW };

// One attack of a motion: its box and record over [start, start + frames). reaction is a
// strike's ground and air reaction (0: the common knock-back on the ground, 1 in the air).
struct UnitAttackWindow {
    std::uint16_t start;
    std::uint16_t frames;
    ManifestBox box;
    std::uint8_t layers;
    const UnitHitStrength* strength;
    UnitContact contact = UnitContact::STRIKE;
    std::uint8_t reaction = 0;
};

// Where a holding motion keeps the held opponent, over the whole motion: its pose, and its place
// in body widths toward the facing and body heights.
struct UnitHoldPoint {
    std::uint16_t holdAnime;
    float x;
    float y;
};

struct UnitMotionRow {
    std::uint16_t id;
    std::uint16_t frames;
    bool atLeast; // its routine counts frames in it: the frame count is a minimum
    bool loop;
    FigurePose pose;
    UnitBodyStance stance;
    std::vector<UnitAttackWindow> attacks;
    const UnitHoldPoint* hold = nullptr;
    // Guard boxes before the body over the whole motion, whose record guards the strike layers
    // (a counter stance).
    bool guards = false;
};

// Hits of one strength at each start, four frames each, each a new attack.
std::vector<UnitAttackWindow> unitRepeatedHits(std::span<const std::uint16_t> starts,
                                               const ManifestBox& box,
                                               const UnitHitStrength& strength);
// The record of a strike: hit kind 1 launching straight up in the air, a new attack; reaction
// as in UnitAttackWindow.
AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitHitStrength& strength,
                              std::uint8_t reaction = 0);
// The record of a throw box: hit kind 2 with the strength's damage, a new attack.
AttackRecord unitThrowRecord(std::uint8_t layers, const UnitHitStrength& strength);
// The body's boxes in a stance from startFrame, with the guard boxes of a counter stance.
ManifestKey unitBodyKey(const UnitBodies& bodies, UnitBodyStance stance, std::uint16_t startFrame,
                        bool guards = false);
ManifestMotion unitMotion(const UnitMotionRow& row, const UnitBodies& bodies = UNIT_DEFAULT_BODIES);
// The attribute of an attack that takes over opposing shots (a reflect).
constexpr std::uint8_t UNIT_REFLECTING_ATTRIBUTE = 5;
// Every attack record of the listed motions (those with a hit kind) made a reflecting one.
void unitMakeReflecting(FighterManifest& manifest, std::span<const std::uint16_t> motionIds);
// The listed common air motions (the jump, its top, the fall) added as the unit's own, with the
// attack-4 slot open wherever they open the air attacks: for a unit whose attack-4 hook has an
// air move. The motions stay sorted by id.
void unitOpenAirAttack4(FighterManifest& manifest, std::span<const std::uint16_t> commonMotionIds);
// The motions of the rows sorted by id, with the unit's shots, effects and preloads.
FighterManifest unitManifestOf(std::span<const UnitMotionRow> rows,
                               std::vector<std::int32_t> shotIds,
                               std::vector<std::int32_t> effectIds,
                               std::vector<std::int32_t> preloadAssets,
                               const UnitBodies& bodies = UNIT_DEFAULT_BODIES);
