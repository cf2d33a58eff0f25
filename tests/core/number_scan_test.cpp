// The decimal number scanner over wide units and over bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/number_scan.h"
#include "engine/core/string_util.h"

namespace {

// Feeds short texts to the wide and the byte number scanner and checks the two flags, the integer
// and the float they return. A table row pairs a text with its Expected, and expectScan widens the
// text and runs both scanners, so one row covers both forms. The test of the unit limit calls the
// scanners directly because it has to choose the length argument itself. The last test goes
// through parseInt and parseFloat, which take a whole string. No state is shared, so the tests can
// run in any order.
struct Expected {
    std::uint8_t isFloat;
    std::uint8_t isInteger;
    std::int32_t intValue;
    float floatValue;
};

// Runs the text through both scanners; the byte form must agree with the wide one.
void expectScan(const std::string& text, const Expected& expected) {
    const std::u16string wide = widenBytes(text);
    const NumberScanResult results[] = {
        parseNumber(wide.data(), static_cast<std::int32_t>(wide.size())),
        parseNumberBytes(text.data(), static_cast<std::int32_t>(text.size())),
    };
    for (const NumberScanResult& r : results) {
        EXPECT_EQ(r.isFloat, expected.isFloat) << '"' << text << '"';
        EXPECT_EQ(r.isInteger, expected.isInteger) << '"' << text << '"';
        EXPECT_EQ(r.intValue, expected.intValue) << '"' << text << '"';
        // NaN is unequal to itself, so an expected NaN needs its own check. The equality used
        // otherwise is exact, with no tolerance, but it treats 0.0f and -0.0f as equal, so the
        // "-0" row does not pin down the sign of zero.
        if (std::isnan(expected.floatValue))
            EXPECT_TRUE(std::isnan(r.floatValue)) << '"' << text << '"';
        else
            EXPECT_EQ(r.floatValue, expected.floatValue) << '"' << text << '"';
    }
}

constexpr float INF = std::numeric_limits<float>::infinity();

// A digit must come first, or directly after one minus; otherwise both flags and both values stay
// zero, as for ".5", "+1" and " 1". An unfinished fraction or exponent is left out: "7." and "1e+"
// remain the integers 7 and 1, while "7.e1" has a complete exponent and is the float 70. The
// integer of a float is cut toward zero, so "-2.75" gives -2.
TEST(NumberScan, FormsOfNumbers) {
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        {"0", {0, 1, 0, 0.0f}},
        {"-0", {0, 1, 0, 0.0f}},
        {"42", {0, 1, 42, 42.0f}},
        {"-12", {0, 1, -12, -12.0f}},
        {"7.", {0, 1, 7, 7.0f}},
        {"12px", {0, 1, 12, 12.0f}},
        {"1e", {0, 1, 1, 1.0f}},
        {"1e+", {0, 1, 1, 1.0f}},
        {"7.0", {1, 0, 7, 7.0f}},
        {"1.5e2", {1, 0, 150, 150.0f}},
        {"1e-2", {1, 0, 0, 1.0f / 100.0f}},
        {"1E+3", {1, 0, 1000, 1000.0f}},
        {"7.e1", {1, 0, 70, 70.0f}},
        {"-2.75", {1, 0, -2, -2.75f}},
        {"-0.5", {1, 0, 0, -0.5f}},
        {"3.25.7", {1, 0, 3, 3.25f}},
        {"0.1", {1, 0, 0, 1.0f / 10.0f}},
        {"2.5e-1x", {1, 0, 0, 2.5f / 10.0f}},
        {"", {0, 0, 0, 0.0f}},
        {"-", {0, 0, 0, 0.0f}},
        {".5", {0, 0, 0, 0.0f}},
        {"+1", {0, 0, 0, 0.0f}},
        {"abc", {0, 0, 0, 0.0f}},
        {"--1", {0, 0, 0, 0.0f}},
        {" 1", {0, 0, 0, 0.0f}},
    };
    for (const Case& c : cases)
        expectScan(c.text, c.expected);
}

// Plain integers wrap where floats saturate. 4294967297 is 2^32 + 1, so its low 32 bits are 1, and
// -2147483649 is one below the smallest 32-bit value and wraps to 2147483647.
TEST(NumberScan, DigitLimitsAndWrapping) {
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        // The low 32 bits of the integer; the float is the 64-bit value in single precision.
        {"4294967297", {0, 1, 1, 4294967297.0f}},
        {"-2147483649", {0, 1, 2147483647, -2147483649.0f}},
        // Only the first 18 integer digits count; the rest are dropped without scaling.
        {"12345678901234567890",
         {0, 1, static_cast<std::int32_t>(123456789012345678LL & 0xFFFFFFFF),
          123456789012345678.0f}},
        // Only the first 9 fraction digits count.
        {"0.1234567891234", {1, 0, 0, 123456789.0f / 1000000000.0f}},
        // Truncation of floats saturates at the 32-bit range.
        {"3e9", {1, 0, INT32_MAX, 3e9f}},
        {"-5e9", {1, 0, INT32_MIN, -5e9f}},
    };
    for (const Case& c : cases)
        expectScan(c.text, c.expected);
}

// 2e38 still fits a float, whose largest value is about 3.4e38, while 1e39 becomes infinity. A
// zero mantissa has to stay zero under a huge exponent, because zero times infinity would be NaN.
TEST(NumberScan, ExponentsStayBoundedAndNeverMakeNan) {
    struct Case {
        const char* text;
        Expected expected;
    } cases[] = {
        {"1e18", {1, 0, INT32_MAX, 1e18f}},
        {"1e20", {1, 0, INT32_MAX, 1e20f}},
        {"1e-20", {1, 0, 0, 1e-20f}},
        {"2e38", {1, 0, INT32_MAX, 2e38f}},
        {"1e39", {1, 0, INT32_MAX, INF}},
        {"-1e999999999999", {1, 0, INT32_MIN, -INF}},
        {"1e999999999999", {1, 0, INT32_MAX, INF}},
        {"1e-999999999999", {1, 0, 0, 0.0f}},
        {"0e999999999999", {1, 0, 0, 0.0f}},
        {"0.0e99999999999999999999999999999999999999", {1, 0, 0, 0.0f}},
    };
    for (const Case& c : cases)
        expectScan(c.text, c.expected);
}

TEST(NumberScan, LooksAtMost128Units) {
    // The exponent's last digit is unit 128 (counted) or unit 129 (not counted).
    const std::string atLimit = "1e" + std::string(125, '0') + "2";
    const std::string pastLimit = "1e" + std::string(126, '0') + "2";
    const std::u16string widePastLimit = widenBytes(pastLimit);
    // If the final 2 is counted the exponent is 2 and the result 100; if not, only zeros are seen
    // and the result is 1. A negative length sets no limit of its own, so the 128 units still
    // apply.
    struct Case {
        const char* name;
        NumberScanResult result;
        float expected;
    } cases[] = {
        {"at the limit", parseNumberBytes(atLimit.data(), 1000), 100.0f},
        {"negative length", parseNumberBytes(atLimit.data(), -1), 100.0f},
        {"past the limit", parseNumberBytes(pastLimit.data(), 1000), 1.0f},
        {"wide, past the limit", parseNumber(widePastLimit.data(), -7), 1.0f},
        {"wide, exact length", parseNumber(widePastLimit.data(), 129), 1.0f},
        {"a shorter length ends the scan", parseNumberBytes("12345", 3), 123.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.floatValue, c.expected) << c.name;
    // A length of zero reads nothing, even with digits at the pointer, and a null text gives an
    // empty result whatever the length says.
    EXPECT_EQ(parseNumberBytes("12345", 0).isInteger, 0);
    EXPECT_EQ(parseNumberBytes(nullptr, 5).isInteger, 0);
    EXPECT_EQ(parseNumber(nullptr, -1).isFloat, 0);
}

TEST(NumberScan, WholeStringHelpers) {
    EXPECT_EQ(parseInt(u"-17"), -17);
    EXPECT_EQ(parseInt(u"9.99"), 9);
    EXPECT_EQ(parseInt(u"x"), 0);
    EXPECT_EQ(parseInt(u""), 0);
    EXPECT_EQ(parseFloat(u"0.25"), 0.25f);
    EXPECT_EQ(parseFloat(u"3"), 3.0f);
    EXPECT_EQ(parseFloat(u"no"), 0.0f);
    // The scan ends inside the 200 ones, so the point is not reached, and only the first 18 digits
    // count.
    EXPECT_EQ(parseFloat(std::u16string(200, u'1') + u".5"), 111111111111111111.0f);
}

} // namespace
