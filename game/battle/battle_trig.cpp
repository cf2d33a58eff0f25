// The battle trigonometry: a whole-degree table built at compile time and float kernels for
// other arguments, both made of IEEE additions, multiplications and divisions only.
#include "game/battle/battle_trig.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// ---- The whole-degree table ----------------------------------------------------------------
// Built by the compiler in double precision (its constant evaluation rounds every operation as
// IEEE does) and rounded once to float. The series are evaluated on 0..45 degrees only, where
// they converge fast and keep their relative accuracy; the other degrees come from the
// symmetries, so 0, 90, 180 and 270 degrees are exact and no entry is a negative zero.

constexpr double TRIG_PI_DOUBLE = 3.14159265358979323846;

constexpr double trigSeriesSin(double r) {
    double term = r;
    double sum = r;
    for (int n = 1; n < 14; ++n) {
        term = -term * r * r / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr double trigSeriesCos(double r) {
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 14; ++n) {
        term = -term * r * r / static_cast<double>((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// The sine of m degrees, m in 0..90.
constexpr double trigQuarterSin(int m) {
    if (m <= 45) {
        return trigSeriesSin(static_cast<double>(m) * (TRIG_PI_DOUBLE / 180.0));
    }
    return trigSeriesCos(static_cast<double>(90 - m) * (TRIG_PI_DOUBLE / 180.0));
}

constexpr std::array<float, 360> trigBuildSineTable() {
    std::array<float, 360> table{};
    for (int d = 0; d < 360; ++d) {
        const int quadrant = d / 90;
        const int m = d % 90;
        double value = 0.0;
        switch (quadrant) {
        case 0:
            value = trigQuarterSin(m);
            break;
        case 1:
            value = trigQuarterSin(90 - m);
            break;
        case 2:
            value = -trigQuarterSin(m);
            break;
        default:
            value = -trigQuarterSin(90 - m);
            break;
        }
        table[static_cast<std::size_t>(d)] = value == 0.0 ? 0.0f : static_cast<float>(value);
    }
    return table;
}

constexpr std::array<float, 360> TRIG_SINE_TABLE = trigBuildSineTable();

static_assert(TRIG_SINE_TABLE[0] == 0.0f && TRIG_SINE_TABLE[90] == 1.0f);
static_assert(TRIG_SINE_TABLE[180] == 0.0f && TRIG_SINE_TABLE[270] == -1.0f);
static_assert(TRIG_SINE_TABLE[30] == 0.5f && TRIG_SINE_TABLE[210] == -0.5f);

std::size_t trigWrapDegrees(std::int32_t degrees) {
    std::int32_t wrapped = degrees % 360;
    if (wrapped < 0) {
        wrapped += 360;
    }
    return static_cast<std::size_t>(wrapped);
}

// ---- The sine and cosine kernel --------------------------------------------------------------
// Range reduction: x = k * pi/2 + r with |r| <= pi/4 (a little more after rounding), done in
// double with the two-part pi/2 (the high part has 33 significant bits, so k * high is exact
// for |k| < 2^20). For |x| up to 2^20 * pi/2 the reduced argument is off by less than 1e-9
// radian, far below a float ulp of the result. Larger arguments are still reduced the same
// way (deterministically) but the float argument itself is then coarser than the period.
//
// The polynomials are the classic minimax fits for single precision on |r| <= pi/4:
//   sin r = r + r^3 (s1 + s2 r^2 + s3 r^4),  cos r = 1 - r^2/2 + r^4 (c1 + c2 r^2 + c3 r^4),
// evaluated in float. Error against a double reference over |x| <= 1000 (measured 9.2e-8):
// at most 1.2e-7 absolute, and within 2 float ulps of the result for |x| <= pi/4.

constexpr double TRIG_PIO2_HIGH = 1.57079632673412561417e+00;
constexpr double TRIG_PIO2_LOW = 6.07710050650619224932e-11;
constexpr double TRIG_INV_PIO2 = 6.36619772367581382433e-01;

constexpr float TRIG_S1 = -1.6666654611e-1f;
constexpr float TRIG_S2 = 8.3321608736e-3f;
constexpr float TRIG_S3 = -1.9515295891e-4f;
constexpr float TRIG_C1 = 4.166664568298827e-2f;
constexpr float TRIG_C2 = -1.388731625493765e-3f;
constexpr float TRIG_C3 = 2.443315711809948e-5f;

bool trigIsFinite(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) != 0x7f800000u;
}

constexpr double TRIG_TWO_POW_52 = 4503599627370496.0;

// Every double at or beyond 2^52 is a whole number already; below, the integer conversion is
// exact and defined.
double trigRoundToWhole(double v) {
    if (v >= TRIG_TWO_POW_52 || v <= -TRIG_TWO_POW_52) {
        return v;
    }
    const double shifted = v < 0.0 ? v - 0.5 : v + 0.5;
    return static_cast<double>(static_cast<std::int64_t>(shifted));
}

double trigFloorWhole(double v) {
    if (v >= TRIG_TWO_POW_52 || v <= -TRIG_TWO_POW_52) {
        return v;
    }
    const auto whole = static_cast<double>(static_cast<std::int64_t>(v));
    return whole > v ? whole - 1.0 : whole;
}

struct TrigReduced {
    float r;
    std::uint32_t quadrant;
};

TrigReduced trigReduce(float x) {
    const double xd = static_cast<double>(x);
    const double k = trigRoundToWhole(xd * TRIG_INV_PIO2);
    double r = (xd - k * TRIG_PIO2_HIGH) - k * TRIG_PIO2_LOW;
    // Only far beyond 2^20 * pi/2 can the rounding push r out of its interval; the clamp keeps
    // the polynomials within the range they were fitted for.
    r = r > 0.8 ? 0.8 : (r < -0.8 ? -0.8 : r);
    const double quadrant = k - 4.0 * trigFloorWhole(k * 0.25);
    return TrigReduced{static_cast<float>(r), static_cast<std::uint32_t>(quadrant) & 3u};
}

float trigKernelSin(float r) {
    const float z = r * r;
    return r + r * z * (TRIG_S1 + z * (TRIG_S2 + z * TRIG_S3));
}

float trigKernelCos(float r) {
    const float z = r * r;
    return (1.0f - 0.5f * z) + z * z * (TRIG_C1 + z * (TRIG_C2 + z * TRIG_C3));
}

// The sine (phase 0) or cosine (phase 1) of x.
float trigSinCos(float x, std::uint32_t phase) {
    if (!trigIsFinite(x)) {
        return x - x;
    }
    const TrigReduced reduced = trigReduce(x);
    switch ((reduced.quadrant + phase) & 3u) {
    case 0:
        return trigKernelSin(reduced.r);
    case 1:
        return trigKernelCos(reduced.r);
    case 2:
        return -trigKernelSin(reduced.r);
    default:
        return -trigKernelCos(reduced.r);
    }
}

// ---- The arc tangent kernel ------------------------------------------------------------------
// The ratio t = min/max of |y| and |x| lies in 0..1; above tan(pi/8) the identity
// atan t = pi/4 + atan((t - 1)/(t + 1)) brings it into |u| <= tan(pi/8), where the classic
// single-precision minimax polynomial u + u^3 (a1 + a2 u^2 + a3 u^4 + a4 u^6) is used. The
// octant and quadrant are then restored with pi/2 and pi split in a high and a low float.
// Error against a double reference, the ratio's rounding included (measured 3.2 ulps and
// 3.0e-7): at most 3.5 float ulps of the result, which is at most 3.2e-7 radian near +-pi.

constexpr float TRIG_A1 = -3.33329491539e-1f;
constexpr float TRIG_A2 = 1.99777106478e-1f;
constexpr float TRIG_A3 = -1.38776856032e-1f;
constexpr float TRIG_A4 = 8.05374449538e-2f;
constexpr float TRIG_TAN_PI_8 = 0.4142135623730950f;
constexpr float TRIG_PIO4 = 0.78539816339744831f;
constexpr float TRIG_PIO2_HIGH_F = 1.5707963705062866f;
constexpr float TRIG_PIO2_LOW_F = -4.3711388286737929e-8f;
constexpr float TRIG_PI_HIGH_F = 3.1415927410125732f;
constexpr float TRIG_PI_LOW_F = -8.7422776573475858e-8f;

float trigKernelAtan(float u) {
    const float z = u * u;
    return u + u * z * (TRIG_A1 + z * (TRIG_A2 + z * (TRIG_A3 + z * TRIG_A4)));
}

} // namespace

float sinDegrees(std::int32_t degrees) {
    return TRIG_SINE_TABLE[trigWrapDegrees(degrees)];
}

float cosDegrees(std::int32_t degrees) {
    return TRIG_SINE_TABLE[(trigWrapDegrees(degrees) + 90u) % 360u];
}

float battleSin(float radians) {
    return trigSinCos(radians, 0u);
}

float battleCos(float radians) {
    return trigSinCos(radians, 1u);
}

float battleAtan2(float y, float x) {
    if (y != y || x != x) {
        return y + x;
    }
    const float ay = y < 0.0f ? -y : y;
    const float ax = x < 0.0f ? -x : x;
    if (ay == 0.0f && ax == 0.0f) {
        return x < 0.0f ? TRIG_PI_HIGH_F : 0.0f;
    }
    // Both infinite (or equal) is the diagonal; otherwise min/max is finite and in 0..1.
    const bool steep = ay > ax;
    float t = 1.0f;
    if (ay != ax) {
        t = steep ? ax / ay : ay / ax;
    }
    float angle = 0.0f;
    if (t > TRIG_TAN_PI_8) {
        angle = TRIG_PIO4 + trigKernelAtan((t - 1.0f) / (t + 1.0f));
    } else {
        angle = trigKernelAtan(t);
    }
    if (steep) {
        angle = (TRIG_PIO2_HIGH_F - angle) + TRIG_PIO2_LOW_F;
    }
    if (x < 0.0f) {
        angle = (TRIG_PI_HIGH_F - angle) + TRIG_PI_LOW_F;
    }
    return y < 0.0f ? -angle : angle;
}
