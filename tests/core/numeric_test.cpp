// Clamps, vector minimum and maximum, and direction angles.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include <numbers>

#include "engine/core/numeric.h"

namespace {

// Checks the small math helpers against fixed values: clamping, float to integer truncation,
// componentwise vector minimum and maximum, and the angles of a direction.
TEST(Numeric, ClampsAcceptBoundsInEitherOrder) {
    struct Case {
        int value, bound1, bound2, expected;
    } cases[] = {{10, 8, 2, 8}, {1, 8, 2, 2}, {5, 8, 2, 5},
                 {10, 2, 8, 8}, {1, 2, 8, 2}, {4, 4, 4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(clampInt(c.value, c.bound1, c.bound2), c.expected)
            << c.value << " in " << c.bound1 << ".." << c.bound2;
    EXPECT_EQ(clampFloat(-1.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(clampFloat(2.0f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(clampFloat(0.25f, 1.0f, 0.0f), 0.25f);
}

// Floats just below 2^31 lie 128 apart. 2147483520 is the last of them and already gives
// INT32_MAX; the next one down, 2147483392, converts exactly. NaN gives 0.
TEST(Numeric, TruncationKeepsToTheInt32Range) {
    struct Case {
        float value;
        std::int32_t expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {2147483520.0f, INT32_MAX},
        {-2147483520.0f, INT32_MIN},
        {2147483392.0f, 2147483392},
        {inf, INT32_MAX},
        {-inf, INT32_MIN},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(truncToInt32(c.value), c.expected);
    }
}

TEST(Numeric, Vec3MinMaxWriteIntoTheFirst) {
    Vec3 a{1, 5, -2};
    vec3Min(a, Vec3{2, 3, -2});
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 3);
    EXPECT_EQ(a.z, -2);
    vec3Max(a, Vec3{4, 0, 7});
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, 3);
    EXPECT_EQ(a.z, 7);
}

// +z is the zero direction. Turning toward +x raises y, and pointing up makes x negative, so (0,
// 1, 1) gives x = -pi/4; z stays 0.
TEST(Numeric, DirectionToAngles) {
    const float pi = std::numbers::pi_v<float>;
    Vec3 forward = directionToAngles({0, 0, 1});
    EXPECT_FLOAT_EQ(forward.x, 0.0f);
    EXPECT_FLOAT_EQ(forward.y, 0.0f);
    EXPECT_FLOAT_EQ(forward.z, 0.0f);
    EXPECT_FLOAT_EQ(directionToAngles({1, 0, 0}).y, pi / 2);
    Vec3 up = directionToAngles({0, 1, 1});
    EXPECT_FLOAT_EQ(up.x, -pi / 4);
    EXPECT_FLOAT_EQ(up.y, 0.0f);
    // The signs of both arguments choose the quadrant; an arctangent of the quotient -1 alone
    // would give -pi/4.
    EXPECT_FLOAT_EQ(atan2Float(1.0f, -1.0f), 3 * pi / 4);
}

} // namespace
