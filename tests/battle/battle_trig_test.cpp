// The battle trigonometry against double-precision references: the whole-degree table, the
// sine and cosine kernel and the arc tangent, within the errors their file states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/battle/battle_trig.h"

namespace {

// Compares the battle trigonometry with the double-precision standard library. Two measures are
// used: the count of floats between two results, for the degree table and small arguments, and the
// absolute error against a bound scaled to the size of the reference. The table is checked degree
// by degree, the kernel and the arc tangent over dense sweeps, and exact values are demanded on
// the axes, where the reference itself is slightly off.
constexpr double TRIG_TEST_PI = 3.14159265358979323846;

// How many floats lie between a and b (0 when equal, also for +0 and -0).
std::int64_t trigTestUlpDistance(float a, float b) {
    // Turns the sign-and-magnitude bits into integers that rise with the value. The smallest
    // positive float gives 1, +0 and -0 both give 0, and the smallest negative gives -1, so
    // subtracting two of them counts floats even across zero.
    auto ordered = [](float v) {
        std::int32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        // Widened to 64 bits because the distance between a large negative and a large positive
        // float doesn't fit in 32.
        return bits < 0 ? static_cast<std::int64_t>(INT32_MIN) - bits
                        : static_cast<std::int64_t>(bits);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

bool trigTestIsNegativeZero(float v) {
    // The comparison accepts both zeros; only the sign bit tells them apart.
    return v == 0.0f && std::signbit(v);
}

// The largest float ulp at or below the magnitude of v (the ulp that an error bound relative to
// the result refers to).
double trigTestUlpOf(double v) {
    const float f = static_cast<float>(std::fabs(v));
    // The target 2f + 1 lies above f even when f is 0, so the step goes upwards. For 1 it is about
    // 1.19e-7, for 0 the smallest denormal.
    return static_cast<double>(std::nextafter(f, 2.0f * f + 1.0f) - f);
}

TEST(BattleTrigTest, WholeDegreesMatchTheRoundedReferenceFromMinus360To720) {
    for (std::int32_t d = -360; d <= 720; ++d) {
        const double radians = static_cast<double>(d) * TRIG_TEST_PI / 180.0;
        const auto sinRef = static_cast<float>(std::sin(radians));
        const auto cosRef = static_cast<float>(std::cos(radians));
        // Multiples of 90 degrees have exact answers the double reference misses by a tiny bit.
        const bool quarter = d % 90 == 0;
        // At 180 degrees the double sine is about 1.2e-16 instead of 0, more than 600 million
        // floats away, so a distance check would fail on a correct table.
        // QuarterTurnsAreExactAndQuadrantsHaveTheirSigns covers these angles.
        if (!quarter) {
            EXPECT_LE(trigTestUlpDistance(sinDegrees(d), sinRef), 1) << "sin " << d;
            EXPECT_LE(trigTestUlpDistance(cosDegrees(d), cosRef), 1) << "cos " << d;
        }
        EXPECT_FALSE(trigTestIsNegativeZero(sinDegrees(d))) << d;
        EXPECT_FALSE(trigTestIsNegativeZero(cosDegrees(d))) << d;
    }
}

TEST(BattleTrigTest, QuarterTurnsAreExactAndQuadrantsHaveTheirSigns) {
    struct Case {
        std::int32_t degrees;
        float sin;
        float cos;
    };
    // The cosine of 30 degrees has no exact float, so it is compared with the table's own sine of
    // 60 degrees.
    const Case exact[] = {{0, 0.0f, 1.0f},    {90, 1.0f, 0.0f},    {180, 0.0f, -1.0f},
                          {270, -1.0f, 0.0f}, {360, 0.0f, 1.0f},   {-90, -1.0f, 0.0f},
                          {450, 1.0f, 0.0f},  {-180, 0.0f, -1.0f}, {30, 0.5f, sinDegrees(60)}};
    for (const Case& c : exact) {
        EXPECT_EQ(sinDegrees(c.degrees), c.sin) << c.degrees;
        EXPECT_EQ(cosDegrees(c.degrees), c.cos) << c.degrees;
    }
    struct Signs {
        std::int32_t degrees;
        int sinSign;
        int cosSign;
    };
    // No axis angle belongs here: a zero result would count as negative in the checks below.
    const Signs quadrants[] = {{45, 1, 1}, {135, 1, -1}, {225, -1, -1}, {315, -1, 1},
                               {1, 1, 1},  {179, 1, -1}, {181, -1, -1}, {359, -1, 1}};
    for (const Signs& q : quadrants) {
        EXPECT_EQ(sinDegrees(q.degrees) > 0.0f ? 1 : -1, q.sinSign) << q.degrees;
        EXPECT_EQ(cosDegrees(q.degrees) > 0.0f ? 1 : -1, q.cosSign) << q.degrees;
    }
}

TEST(BattleTrigTest, KernelSineAndCosineStayWithinTheStatedError) {
    // Two float ulps of the result's magnitude or 1.2e-7 absolute, whichever is larger.
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i) {
        // Covers -1000 to 1000 radians. Each x comes from the integer, so no rounding error builds
        // up along the sweep.
        const float x = static_cast<float>(i) * 0.005f;
        // Uses the rounded float x, not i * 0.005, so the rounding of the argument isn't charged
        // to the kernel.
        const double sinRef = std::sin(static_cast<double>(x));
        const double cosRef = std::cos(static_cast<double>(x));
        const double sinErr = std::fabs(static_cast<double>(battleSin(x)) - sinRef);
        const double cosErr = std::fabs(static_cast<double>(battleCos(x)) - cosRef);
        const double sinBound = std::fmax(2.0 * trigTestUlpOf(sinRef), 1.2e-7);
        const double cosBound = std::fmax(2.0 * trigTestUlpOf(cosRef), 1.2e-7);
        ASSERT_LE(sinErr, sinBound) << "sin " << x;
        ASSERT_LE(cosErr, cosBound) << "cos " << x;
        worst = std::fmax(worst, std::fmax(sinErr, cosErr));
    }
    // Stricter than the bound for a single point where the reference rounds to 1, since two ulps
    // there are about 2.4e-7.
    EXPECT_LT(worst, 1.2e-7);
    // Small arguments keep their relative accuracy.
    for (const float x : {1e-30f, -3e-8f, 1e-4f, -0.01f}) {
        // The absolute bound above would accept 0 as the sine of 1e-30; counting floats does not.
        EXPECT_LE(trigTestUlpDistance(battleSin(x), static_cast<float>(std::sin(x))), 2) << x;
        EXPECT_EQ(battleCos(x), static_cast<float>(std::cos(x))) << x;
    }
}

TEST(BattleTrigTest, KernelAgreesWithTheTableAtWholeDegrees) {
    for (std::int32_t d = -360; d <= 360; ++d) {
        const float radians = static_cast<float>(d) * BATTLE_DEGREES_TO_RADIANS;
        // Near 360 degrees the argument is about 6.28, where floats lie about 4.8e-7 apart.
        // Rounding the argument can therefore move the result by more than the kernel's own error,
        // hence the wider tolerance.
        EXPECT_NEAR(battleSin(radians), sinDegrees(d), 3e-7f) << d;
        EXPECT_NEAR(battleCos(radians), cosDegrees(d), 3e-7f) << d;
    }
}

TEST(BattleTrigTest, KernelAnswersNaNForNonFiniteArgumentsAndStaysBoundedForHugeOnes) {
    const float inf = INFINITY;
    EXPECT_TRUE(std::isnan(battleSin(inf)));
    EXPECT_TRUE(std::isnan(battleCos(-inf)));
    EXPECT_TRUE(std::isnan(battleSin(NAN)));
    for (const float x : {1e7f, -3e12f, 1e20f, 3.4e38f, -3.4e38f}) {
        // Only the range is checked, as neighbouring floats of the largest values lie many turns
        // apart. A NaN fails too, because it compares false.
        EXPECT_LE(std::fabs(battleSin(x)), 1.0f) << x;
        EXPECT_LE(std::fabs(battleCos(x)), 1.0f) << x;
    }
}

TEST(BattleTrigTest, Atan2OfAxesDiagonalsAndOtherPointsIsWithinTheStatedError) {
    // At most 3.5 float ulps of the result.
    struct Point {
        float y;
        float x;
    };
    // The ratios 0.41 and 0.42, and 2.41 and 2.42, lie on either side of the tangents of 22.5 and
    // 67.5 degrees. The 1e30 and 1e-30 pairs would overflow or underflow a float if squared.
    const Point points[] = {
        {0.0f, 1.0f},       {1.0f, 0.0f},      {0.0f, -1.0f},    {-1.0f, 0.0f},   {1.0f, 1.0f},
        {1.0f, -1.0f},      {-1.0f, -1.0f},    {-1.0f, 1.0f},    {0.5f, 2.0f},    {2.0f, 0.5f},
        {-3.0f, 7.0f},      {7.0f, -3.0f},     {0.41f, 1.0f},    {0.42f, 1.0f},   {2.41f, 1.0f},
        {2.42f, 1.0f},      {1e-6f, 1.0f},     {1.0f, 1e-6f},    {-1e-3f, -1.0f}, {123.0f, -0.25f},
        {1e30f, 3e29f},     {-5e-30f, 4e-30f}, {0.0f, 5.0f},     {-2.0f, 0.0f},   {650.0f, 1280.f},
        {-360.0f, -640.0f}, {0.999f, 1.001f},  {1.001f, 0.999f},
    };
    for (const Point& p : points) {
        const double ref = std::atan2(static_cast<double>(p.y), static_cast<double>(p.x));
        const double err = std::fabs(static_cast<double>(battleAtan2(p.y, p.x)) - ref);
        EXPECT_LE(err, 3.5 * trigTestUlpOf(ref)) << p.y << ", " << p.x;
    }
    // The origin has no angle; the answer is fixed at 0.
    EXPECT_EQ(battleAtan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(battleAtan2(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(battleAtan2(1.0f, 1.0f), static_cast<float>(TRIG_TEST_PI / 4.0));
    EXPECT_EQ(battleAtan2(1.0f, 0.0f), static_cast<float>(TRIG_TEST_PI / 2.0));
    EXPECT_EQ(battleAtan2(0.0f, -1.0f), static_cast<float>(TRIG_TEST_PI));
}

TEST(BattleTrigTest, Atan2SweepAroundTheCircleStaysWithinTheStatedError) {
    for (int i = 0; i < 36000; ++i) {
        // Steps of a hundredth of a degree, from -pi to just below pi.
        const double a = static_cast<double>(i) * TRIG_TEST_PI / 18000.0 - TRIG_TEST_PI;
        for (const double radius : {1e-3, 1.0, 750.0}) {
            const auto y = static_cast<float>(radius * std::sin(a));
            const auto x = static_cast<float>(radius * std::cos(a));
            // Taken from the rounded x and y, since rounding them has already moved the point
            // slightly off angle a.
            const double ref = std::atan2(static_cast<double>(y), static_cast<double>(x));
            const double err = std::fabs(static_cast<double>(battleAtan2(y, x)) - ref);
            ASSERT_LE(err, 3.5 * trigTestUlpOf(ref)) << y << ", " << x;
        }
    }
}

} // namespace
