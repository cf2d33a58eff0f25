// The frame-sound table: which common sound effect a frame event's sound number plays.
#pragma once

#include <cstdint>

// 0 to 8 give 1 to 9, 10 gives 10, 12 to 23 give 11 to 22, 100 to 234 give 23 to 157 and
// 238 to 398 give 158 to 318; every other number gives 0, no sound.
std::int32_t frameSoundEffectId(std::int32_t number);
