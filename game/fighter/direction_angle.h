// The angle of a held direction, which the walk and the computer opponent read.
#pragma once

#include <cstdint>

// The angle the direction bits (0x1e000) of a game word point at, counter-clockwise from
// right: 0, pi/4 up-right, pi/2 up, ..., 7pi/4 down-right. Any other combination (nothing
// held, or opposite bits) gives NO_DIRECTION_ANGLE.
float directionToAngle(std::uint32_t word);
inline constexpr float NO_DIRECTION_ANGLE = -6.2831855f;
