// One fighter as a character test records it after each logic step of a played battle: what the
// move routines change (action, motion, frames, flags, gauges, timers, unit words, holds,
// position, velocity, trail and tint, owned shots and effects), read back frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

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

// One row of a per-step expectation table: the step and the fields it checks (a field left
// empty is not checked); positions and speeds within 1e-4. Rows are written
// SnapExpect(12).action(80).motion(2010).at(1.5f, 0.0f).
struct SnapExpect {
    explicit SnapExpect(int forStep) : step(forStep) {}
    SnapExpect& present(bool v) { return set(exists, v); }
    SnapExpect& action(std::uint16_t v) { return set(actionId, v); }
    SnapExpect& motion(std::uint16_t v) { return set(motionId, v); }
    SnapExpect& motionFrame(std::uint16_t v) { return set(frame, v); }
    SnapExpect& inActionFrame(std::int16_t v) { return set(actionFrame, v); }
    SnapExpect& subStep(std::uint8_t v) { return set(actionStep, v); }
    SnapExpect& strength(std::uint8_t v) { return set(variant, v); }
    SnapExpect& counter(std::uint8_t v) { return set(counterFlags, v); }
    SnapExpect& hitState(std::uint8_t v) { return set(hitStateFlags, v); }
    SnapExpect& gauge(std::int16_t v) { return set(gauge1, v); }
    SnapExpect& timer(std::int16_t v) { return set(moveTimer, v); }
    SnapExpect& speed(float v) { return set(animationSpeed, v); }
    SnapExpect& atX(float v) { return set(x, v); }
    SnapExpect& atY(float v) { return set(y, v); }
    SnapExpect& at(float vx0, float vy0) { return atX(vx0).atY(vy0); }
    SnapExpect& moving(float vx0, float vy0) { return set(vx, vx0).set(vy, vy0); }

    int step;
    std::optional<bool> exists;
    std::optional<std::uint16_t> actionId;
    std::optional<std::uint16_t> motionId;
    std::optional<std::uint16_t> frame;
    std::optional<std::int16_t> actionFrame;
    std::optional<std::uint8_t> actionStep;
    std::optional<std::uint8_t> variant;
    std::optional<std::uint8_t> counterFlags;
    std::optional<std::uint8_t> hitStateFlags;
    std::optional<std::int16_t> gauge1;
    std::optional<std::int16_t> moveTimer;
    std::optional<float> animationSpeed;
    std::optional<float> x;
    std::optional<float> y;
    std::optional<float> vx;
    std::optional<float> vy;

private:
    template <typename T, typename V> SnapExpect& set(std::optional<T>& field, V value) {
        field = static_cast<T>(value);
        return *this;
    }
};

// Checks every row against the record of its step (snapAt(step), for steps 0 to stepCount - 1),
// each failure naming who, the step and the field; a row past the run fails once.
void expectSnapRows(const std::function<const FighterSnap&(int step)>& snapAt, int stepCount,
                    std::span<const SnapExpect> rows, const std::string& who);

} // namespace character_tests
