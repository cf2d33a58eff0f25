// The computer opponent's state inside every fighter, as plain data; set up at spawn for every
// fighter and run by fighter control (game/fighter/cpu_*.cpp). Its measurements are rebuilt
// every step; the mode, the timers and the step counts carry over.
#pragma once

#include <cstdint>

#include "game/battle/control_summary.h"

struct CpuAiState {
    // flags bits.
    static constexpr std::uint8_t FLAG_MEASURED = 0x04;        // measured this step
    static constexpr std::uint8_t FLAG_SPECIAL_FIGHTER = 0x10; // may use the gauge attack
    static constexpr std::uint8_t FLAG_TRAIT_A = 0x20;
    static constexpr std::uint8_t FLAG_TRAIT_B = 0x40;

    // Decision modes.
    static constexpr std::uint8_t MODE_NEUTRAL = 0;
    static constexpr std::uint8_t MODE_PRESSING = 3;
    static constexpr std::uint8_t MODE_START = 7;

    std::uint32_t targetHandle = 0; // the fighter played against; 0 none
    float reactionChance = 0.0f;    // difficulty factor; multiplies most random chances
    float levelFactor = 0.0f;       // level factor, 0.5 to 1.0
    std::uint16_t idleSteps = 0;    // decision steps in a row without input
    std::uint16_t stepCount = 0;    // decision steps since set-up (0 again after a jump)
    // Steps until a special fighter may use the gauge attack again; counts down to -1.
    std::int16_t gaugeAttackCooldown = 0;
    std::int16_t modeTimer = 0; // steps until the next mode decision
    // Set to 20 when the fighter lands from a pushed-away fall or gets up; counts down each
    // decision step and raises the guard roll while positive.
    std::int16_t hitTimer = 0;
    std::int16_t guardHold = 0;     // steps during which the guard phase keeps trying to guard
    std::int16_t subTimer = 0;      // the current mode's delay
    std::uint8_t mode = 0;          // MODE_*
    std::uint8_t subState = 0;      // step of the current mode; cleared with every mode change
    std::uint8_t commandIssued = 0; // 1 when a press marked a motion command this step
    std::uint8_t guardRate = 0;     // guard rate in percent
    std::uint8_t flags = 0;         // FLAG_* bits; spawning clears the byte
    std::uint8_t difficulty = 0;    // 1 to 4 as read this step
    std::uint8_t level = 0;         // as read this step
    float halfWidth = 0.0f;         // body half width (tuning row)
    float height = 0.0f;            // body height (tuning row)
    float tuningD = 0.0f;           // the rush's reach scale (tuning row)
    float tuningE = 0.0f;
    float reach = 0.0f;          // attack reach; gaps are compared in multiples of it
    std::uint32_t situation = 0; // situation bits of this step
    float shotDistance = 0.0f;   // horizontal distance to the nearest incoming shot; 100 none
    float shotDx = 0.0f;
    float shotDy = 0.0f;
    // The fighter's own nearest set shot from the fighter (x in input-facing terms) and from the
    // target.
    float setShotDx = 0.0f;
    float setShotDy = 0.0f;
    float setShotTargetDx = 0.0f;
    float setShotTargetDy = 0.0f;
    float predictedX = 0.0f; // the fighter's position 5 steps ahead
    float predictedY = 0.0f;
    float predictedZ = 0.0f;
    float targetDx = 0.0f; // target ahead of the fighter (positive in front)
    float targetDy = 0.0f;
    float gap = 0.0f; // targetDx less both half widths, 0 when they touch or overlap
    ControlSummary controlSummary;
};
