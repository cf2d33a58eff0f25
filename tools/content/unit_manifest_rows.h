// The shapes the character units' manifests are written in: a motion as one row (frame count,
// pose, stance and the attacks it makes), the body boxes of each stance, and how hard an attack
// hits. unitManifestMotion turns a row into the motion with its body keys and attack records.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/fighter_manifest.h"

// The hurt, push and throw-hurt boxes of one stance (an airborne body has no throw-hurt box).
struct UnitBody {
    ManifestBox hurt, push, throwHurt;
};
enum class UnitStance : std::uint8_t { STAND, CROUCH, AIR };
struct UnitBodies {
    UnitBody standing, crouching, airborne;
};

// How hard a hit is: hit-stop, stun, damage and knock-back.
struct UnitStrength {
    std::uint8_t hitStrength;
    std::uint8_t hitStop;
    std::int16_t groundStun, guardStun, airStun;
    std::int16_t damage;
    float groundKnock, guardPush, airKnock;
    std::int16_t gaugeGain;
};

// One attack of a motion: its box and record over [start, start + frames).
struct UnitAttack {
    std::uint16_t start;
    std::uint16_t frames;
    ManifestBox box;
    std::uint8_t layers;
    const UnitStrength* strength;
};

struct UnitMotionRow {
    std::uint16_t id;
    std::uint16_t frames;
    bool atLeast; // its routine counts frames in it
    bool loop;
    FigurePose pose;
    UnitStance stance;
    std::vector<UnitAttack> attacks;
};

// The strike layers of a generated attack.
constexpr std::uint8_t UNIT_LAYER_MID = 0x01;
constexpr std::uint8_t UNIT_LAYER_LOW = 0x04;

// A strike's record: hit kind 1, a new attack, the ground reaction 0 and air reaction 1, both
// angles straight up, damage and alternative damage alike, combo start scale 90, hit type 1;
// the own boxes throwable.
AttackRecord unitStrikeRecord(std::uint8_t layers, const UnitStrength& strength);
// The stance's body boxes from startFrame.
ManifestKey unitBodyKey(const UnitBodies& bodies, UnitStance stance, std::uint16_t startFrame);
// The body boxes throughout; each attack's box and record on its frames, the cleared record
// (throwable) between them.
ManifestMotion unitManifestMotion(const UnitBodies& bodies, const UnitMotionRow& row);
