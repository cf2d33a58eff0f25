// The computer opponent's think counter: one more for every think step of any fighter, an 8-bit
// value that wraps. Nothing reads it for a decision, but it is battle state: it is hashed with
// the battle and starts again at every battle set-up, so a battle run after another ends in the
// same state as the same battle run alone.
#pragma once

#include <cstdint>

std::uint8_t cpuThinkCounter();
void advanceCpuThinkCounter();
// Run with the object table's reset at battle set-up.
void resetCpuThinkCounter();
