// What the character units' manifests share: the generated fighters' bodies by stance, the
// strike record of an attack's strength, and one motion built from a row of attacks (the body
// boxes throughout, each attack's box and record on its frames, the cleared record between).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/fighter_manifest.h"

// The strike layers and the throw class of the generated fighters' boxes.
constexpr std::uint8_t UNIT_MANIFEST_LAYER_MID = 0x01;
constexpr std::uint8_t UNIT_MANIFEST_LAYER_LOW = 0x04;
constexpr std::uint8_t UNIT_MANIFEST_STRIKE_LAYERS = 0x07;

// How hard a hit is: hit-stop, stun, damage and knock-back.
struct UnitStrength {
    std::uint8_t hitStrength;
    std::uint8_t hitStop;
    std::int16_t groundStun, guardStun, airStun;
    std::int16_t damage;
    float groundKnock, guardPush, airKnock;
    std::int16_t gaugeGain;
};

// One attack of a motion: its box and record over [start, start + frames). reaction is the
// ground and air reaction of the hit (0: the common knock-back, 1 in the air).
struct UnitAttack {
    std::uint16_t start;
    std::uint16_t frames;
    ManifestBox box;
    std::uint8_t layers;
    const UnitStrength* strength;
    std::uint8_t reaction = 0;
};

enum class UnitStance : std::uint8_t { STAND, CROUCH, AIR };

struct UnitMotionRow {
    std::uint16_t id;
    std::uint16_t frames;
    bool atLeast; // its routine counts frames in it
    bool loop;
    FigurePose pose;
    UnitStance stance;
    std::vector<UnitAttack> attacks;
    // Guard boxes over the whole motion, with a record guarding the strike layers.
    bool guards = false;
};

// The strike record of an attack of those layers and that strength.
AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitStrength& strength,
                              std::uint8_t reaction);
// The motion of the row.
ManifestMotion unitManifestMotion(const UnitMotionRow& row);
// The manifest of the rows (sorted by id) with the unit's shots, effects and preloads.
FighterManifest unitManifestOf(const std::vector<UnitMotionRow>& rows,
                               std::vector<std::int32_t> shotIds,
                               std::vector<std::int32_t> effectIds,
                               std::vector<std::int32_t> preloadAssets);
