// One fighter as a character test records it after each logic step of a played battle: what the
// move routines change (action, motion, frames, flags, gauges, timers, unit words, holds,
// position, velocity, trail and tint, owned shots and effects), read back frame by frame.
#pragma once

#include <cstdint>

#include "game/battle/character.h"

// In a namespace of its own, so that argument-dependent lookup never sets it against the
// snapshot functions other character tests keep in theirs.
namespace character_tests {

struct FighterSnap {
    bool exists = false; // false: no fighter, every other field its default
    std::uint16_t actionId = 0;
    std::uint16_t motionId = 0;
    std::uint16_t frame = 0; // the motion's frame counter after the step
    std::int16_t actionFrame = 0;
    std::uint8_t actionStep = 0;
    std::uint8_t variant = 0;
    std::uint8_t facingFlags = 0;
    std::uint8_t fighterFlags = 0;
    std::uint8_t hitStateFlags = 0;
    std::uint8_t counterFlags = 0;
    std::uint8_t eventFlags = 0;
    std::uint8_t throwEscapeButton = 0;
    std::int16_t moveTimer = 0;
    std::int16_t gauge1 = 0;
    std::int16_t hp = 0;
    std::int16_t landingRecovery = 0;
    std::int16_t stopCount = 0; // the larger of the two hit-stop counters
    std::int32_t words[4] = {}; // unit words 0 to 3
    std::uint32_t handle = 0;
    std::uint32_t throwTarget = 0;
    std::uint32_t grabTarget = 0;
    float animationSpeed = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    std::uint8_t trailOn = 0; // the display's first after-image trail
    float trailColour[4] = {};
    std::uint8_t tintKind = 0;
    std::uint32_t ownedShots[LCharacter::OWNED_SHOT_COUNT] = {};
    std::uint32_t ownedEffects[2] = {}; // owned-effect list entries 0 and 1
    bool effectFading[2] = {};          // the effect of that entry is fading out
    bool facesLeft() const { return (facingFlags & LCharacter::FACING_LEFT) != 0; }
};

// The record of f after the step; a default record (exists false) for null.
FighterSnap snapOf(const LCharacter* f);

} // namespace character_tests
