// The sine, cosine and arc tangent of battle logic: the same float results on every machine
// and build, so that both peers of a match compute the same angles. Whole degrees come from a
// table; other arguments go through one portable kernel; the C library's functions are never
// used.
#pragma once

#include <cstdint>

// Degrees to radians as battle code converts them (in float).
inline constexpr float BATTLE_DEGREES_TO_RADIANS = 0.017453292f;
inline constexpr float BATTLE_TWO_PI = 6.2831855f;

// Any whole number of degrees (wrapped into 0..359), from the table: the float nearest to the
// exact value.
float sinDegrees(std::int32_t degrees);
float cosDegrees(std::int32_t degrees);
// Radians, through the kernel.
float battleSin(float radians);
float battleCos(float radians);
// The angle of (x, y) in radians, in -pi..pi; 0 for (0, 0).
float battleAtan2(float y, float x);
