// The computer opponent's state inside every fighter, as plain data; set up at spawn for every
// fighter and run by fighter control (game/fighter). It holds the fields the common actions
// and the guard roll touch; the computer opponent's decision code adds the rest.
#pragma once

#include <cstdint>

struct CpuAiState {
    // flags bits.
    static constexpr std::uint8_t FLAG_MEASURED = 0x04;        // measured this step
    static constexpr std::uint8_t FLAG_SPECIAL_FIGHTER = 0x10; // may use the gauge attack
    static constexpr std::uint8_t FLAG_TRAIT_A = 0x20;
    static constexpr std::uint8_t FLAG_TRAIT_B = 0x40;

    float reactionChance = 0.0f; // difficulty factor; multiplies most random chances
    float levelFactor = 0.0f;    // level factor, 0.5 to 1.0
    // Steps until a special fighter may use the gauge attack again; counts down to -1.
    std::int16_t gaugeAttackCooldown = 0;
    // Set to 20 when the fighter lands from a pushed-away fall or gets up; counts down each
    // step and raises the guard roll while positive.
    std::int16_t hitTimer = 0;
    std::int16_t guardHold = 0; // steps during which the guard phase keeps trying to guard
    std::uint8_t guardRate = 0; // guard rate in percent
    std::uint8_t flags = 0;     // FLAG_* bits; spawning clears the byte
};
