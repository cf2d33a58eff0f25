// Shared test values and expectations: pi, vectors and colours compared within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "engine/core/vec3.h"

inline constexpr float PI = std::numbers::pi_v<float>;

// Red, green and blue in 0..1.
using RgbF = std::array<float, 3>;

inline void expectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A colour read back against the one computed, each channel within tolerance.
inline void expectNear(const RgbF& got, const RgbF& want, float tolerance, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
}
