// Small numeric helpers of the engine core.
#pragma once

#include <cstdint>

#include "engine/core/vec3.h"

// The value limited to the range between the bounds, which may come in either order: the one
// rule behind clampInt and the unsigned clamps of the game layer.
template <class T> constexpr T clampBetween(T value, T bound1, T bound2) {
    if (bound1 < bound2)
        return value < bound1 ? bound1 : value > bound2 ? bound2 : value;
    return value < bound2 ? bound2 : value > bound1 ? bound1 : value;
}

// The value limited to the range between the bounds, which may come in either order.
std::int32_t clampInt(std::int32_t value, std::int32_t bound1, std::int32_t bound2);
float clampFloat(float value, float bound1, float bound2);

// Truncation toward zero into the int32 range: values past it give its ends, NaN gives 0 (a
// plain cast of either is undefined).
std::int32_t truncToInt32(float value);

// Component-wise minimum or maximum written into a; on equal components a keeps its own.
void vec3Min(Vec3& a, const Vec3& b);
void vec3Max(Vec3& a, const Vec3& b);

// Angles in radians (pitch, yaw, 0) that turn the +z axis toward the direction.
Vec3 directionToAngles(const Vec3& direction);

// Double-precision atan2 rounded to float.
float atan2Float(float y, float x);

struct WordPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};
void setPair(WordPair& pair, std::uint32_t first, std::uint32_t second);
