/*
 * Stateless arithmetic on integers, floats and vectors, in which the direction-to-angles
 * conversion builds on the atan2 wrapper while the other functions do not call one another.
 */
#include "engine/core/numeric.h"

#include <cmath>
#include <limits>

std::int32_t clampInt(std::int32_t value, std::int32_t bound1, std::int32_t bound2) {
    return clampBetween(value, bound1, bound2);
}

float clampFloat(float value, float bound1, float bound2) {
    // A NaN value fails both comparisons of either branch and comes back unchanged.
    if (bound2 > bound1)
        return value < bound1 ? bound1 : value > bound2 ? bound2 : value;
    return value < bound2 ? bound2 : value > bound1 ? bound1 : value;
}

void vec3Min(Vec3& a, const Vec3& b) {
    // A NaN component in b compares false, so a keeps its own.
    if (b.x < a.x)
        a.x = b.x;
    if (b.y < a.y)
        a.y = b.y;
    if (b.z < a.z)
        a.z = b.z;
}

void vec3Max(Vec3& a, const Vec3& b) {
    if (b.x > a.x)
        a.x = b.x;
    if (b.y > a.y)
        a.y = b.y;
    if (b.z > a.z)
        a.z = b.z;
}

float atan2Float(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

Vec3 directionToAngles(const Vec3& direction) {
    const float yaw = atan2Float(direction.x, direction.z);
    // The direction's length in the horizontal plane, measured along the yaw.
    const float horizontal = direction.z * std::cos(-yaw) - direction.x * std::sin(-yaw);
    // Negated so that an upward direction gives a negative pitch: (0, 1, 1) has yaw 0 and
    // horizontal length 1, so the pitch is -pi/4.
    const float pitch = -atan2Float(direction.y, horizontal);
    return Vec3{pitch, yaw, 0.0f};
}

void setPair(WordPair& pair, std::uint32_t first, std::uint32_t second) {
    pair.first = first;
    pair.second = second;
}

std::int32_t truncToInt32(float value) {
    // Tested first because NaN fails both range comparisons below and would reach the cast.
    if (std::isnan(value))
        return 0;
    constexpr float LIMIT = 2147483520.0f; // the largest float below 2^31
    if (value >= LIMIT)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -LIMIT)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
