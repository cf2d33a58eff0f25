// The printf engine (wide and narrow forms, the 2047-unit cut) and the byte-size text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/format.h"
#include "engine/core/string_util.h"

namespace {

// Runs the C library's snprintf over an 8192-byte buffer and trims the text to the length it
// reports, which leaves out the terminator. That length is what the whole text would need, so
// texts made here must stay below 8192 characters.
std::string cFormat(const char* format, auto... args) {
    std::string out(8192, '\0');
    const int length = std::snprintf(out.data(), out.size(), format, args...);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Numeric conversions agree with the C library, in both the narrow and the wide engine.
template <class Value> void expectLikeCLibrary(const char* format, Value value) {
    const std::string expected = cFormat(format, value);
    EXPECT_EQ(formatNarrow(format, value), expected) << format;
    EXPECT_EQ(formatString(widenAscii(format).c_str(), value), widenAscii(expected.c_str()))
        << format;
}

TEST(FormatString, IntegersFollowPrintfRules) {
    const char* formats[] = {"%d",   "%i",    "%5d|",  "%-5d|", "%05d",  "%+d",   "% d",
                             "%+5d", "%.3d",  "%8.3d", "%.0d",  "%-08d", "%u",    "%o",
                             "%#o",  "%#.0o", "%x",    "%#x",   "%X",    "%#08X", "%hhd",
                             "%hhu", "%hd",   "%hu",   "%#.5x", "%+u",   "% x",   "%%%d%%"};
    // 300 and 70000 are there for the short sizes: %hhd keeps the low 8 bits of 300 and prints 44,
    // and %hd keeps the low 16 bits of 70000 and prints 4464.
    const int values[] = {0, 1, -1, 42, -42, 255, 300, 70000, INT32_MAX, INT32_MIN};
    for (const char* format : formats) {
        for (const int value : values)
            expectLikeCLibrary(format, value);
    }
}

TEST(FormatString, WideIntegersFollowPrintfRules) {
    const char* formats[] = {"%lld", "%llu", "%llx", "%#llo", "%ld",     "%lu",
                             "%jd",  "%zu",  "%td",  "%Lx",   "%20lld|", "%-+20lld|"};
    // The modifiers are all fed a long long, so each must take the full 64 bits. 1LL << 40 has its
    // low 32 bits clear, and a conversion that read only those would print 0.
    const long long values[] = {0, -1, 1LL << 40, INT64_MAX, INT64_MIN};
    for (const char* format : formats) {
        for (const long long value : values)
            expectLikeCLibrary(format, value);
    }
}

TEST(FormatString, FloatsFollowPrintfRules) {
    const char* formats[] = {"%f",    "%.0f",  "%#.0f",  "%.2f",   "%+08.2f", "%-10.1f|", "% f",
                             "%F",    "%e",    "%.0e",   "%#.0e",  "%.3E",    "%012.4e",  "%g",
                             "%G",    "%#g",   "%.0g",   "%#.0g",  "%.10g",   "%#.3g",    "%-+9g|",
                             "%a",    "%A",    "%.3a",   "%.0a",   "%#.0a",   "%015a",    "%.20f",
                             "%.17g", "%.40e", "%10.3g", "%.300f", "%Lf"};
    // The values sit where rounding or notation changes. 0.5, 1.5 and 2.5 are exact ties, which
    // %.0f takes to the even 0, 2 and 2; 1e-4 and 1e-5 lie on either side of the point where %g
    // turns to an exponent; 5e-324 is the smallest subnormal. Doubles above 2^52 are 1 apart, so
    // the last literal is held as 4503599627370498.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             0.5,
                             2.5,
                             -2.5,
                             1.5,
                             0.1,
                             1e-5,
                             1e-4,
                             123456.0,
                             1234567.0,
                             999999.5,
                             1e300,
                             -1e-300,
                             5e-324,
                             3.14159265358979,
                             1e16,
                             0.000123456,
                             9.9999999,
                             4503599627370497.5};
    for (const char* format : formats) {
        // The long double case needs its own cast: variadic arguments keep their type, and the C
        // library reads %Lf as a long double. For 999999.5 six significant digits round up to
        // 1.00000e+06, so that text is written out instead of being taken from the C library.
        for (const double value : values) {
            // The C library drops the kept zeros here when rounding carries into the exponent.
            if (std::string_view(format) == "%#g" && value == 999999.5)
                EXPECT_EQ(formatString(u"%#g", value), u"1.00000e+06");
            else if (std::string_view(format) == "%Lf")
                expectLikeCLibrary(format, static_cast<long double>(value));
            else
                expectLikeCLibrary(format, value);
        }
    }
}

TEST(FormatString, NonFiniteValuesAreWords) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected words are written out, since C libraries may print a sign for a negative NaN
    // and this engine does not. The letter case follows the conversion, and '0' does not fill the
    // field with zeros, so %06.1f gives three spaces before inf.
    struct Case {
        const char16_t* format;
        double value;
        const char16_t* expected;
    } cases[] = {
        {u"%f", inf, u"inf"},        {u"%f", -inf, u"-inf"},      {u"%+e", inf, u"+inf"},
        {u"%06.1f", inf, u"   inf"}, {u"%-5g|", -inf, u"-inf |"}, {u"%F", inf, u"INF"},
        {u"%E", -inf, u"-INF"},      {u"%a", inf, u"inf"},        {u"%A", inf, u"INF"},
        {u"%f", nan, u"nan"},        {u"%f", -nan, u"nan"},       {u"%G", nan, u"NAN"},
        {u"% g", nan, u" nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatString(c.format, c.value), c.expected) << c.value;
}

TEST(FormatString, WideAndNarrowTextArguments) {
    // The wide engine: s and ls wide, hs and S narrow; c and lc wide, hc and C narrow.
    EXPECT_EQ(formatString(u"[%s|%ls|%hs|%S]", u"w\u3042", u"x", "n", "m"), u"[w\u3042|x|n|m]");
    EXPECT_EQ(formatString(u"%c%lc%hc%C", u'\u3042', u'b', 'c', 'd'), u"\u3042bcd");
    // Narrow text is widened from unsigned bytes: 0xE9 becomes U+00E9. With sign extension it
    // would come out as U+FFE9.
    EXPECT_EQ(formatString(u"%hs|%C", "\xe9\xff", '\xe9'), u"\u00e9\u00ff|\u00e9");
    // The narrow engine: s and hs narrow, ls and S wide (narrowed, '?' above 127).
    EXPECT_EQ(formatNarrow("[%s|%hs|%ls|%S]", "a", "b", u"c\u00e9", u"d"), "[a|b|c?|d]");
    EXPECT_EQ(formatNarrow("%c%hc%lc%C", 'a', 'b', u'\u3042', u'd'), "ab?d");
    // Width, precision and justification count units.
    EXPECT_EQ(formatString(u"[%5s|%-5s|%.2s|%5.1hs]", u"ab", u"ab", u"abc", "xyz"),
              u"[   ab|ab   |ab|    x]");
    EXPECT_EQ(formatString(u"[%3c|%-3c]", u'x', u'y'), u"[  x|y  ]");
    // Precision bounds the read: the text need not be terminated.
    const char16_t unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(formatString(u"%.3s", unterminated), u"abc");
}

TEST(FormatString, NullTextPointerAndCount) {
    EXPECT_EQ(formatString(u"%s %hs", static_cast<const char16_t*>(nullptr),
                           static_cast<const char*>(nullptr)),
              u"(null) (null)");
    // A null text stands for the six characters of (null) and then obeys width and precision like
    // other text: width 8 puts two spaces before it and precision 3 leaves (nu.
    EXPECT_EQ(formatNarrow("%8s|%.3s", static_cast<const char*>(nullptr),
                           static_cast<const char*>(nullptr)),
              "  (null)|(nu");
    int count = 77;
    // %n uses up its pointer argument but writes nothing through it, so count keeps 77 and %d
    // still gets the 5.
    EXPECT_EQ(formatString(u"ab%ncd%d", &count, 5), u"abcd5");
    EXPECT_EQ(count, 77);
    // %p prints 16 uppercase hex digits with leading zeros and no prefix. A wider field is filled
    // with spaces, so width 20 puts four before a null pointer.
    EXPECT_EQ(formatString(u"%p", reinterpret_cast<void*>(std::uintptr_t{0xabc})),
              u"0000000000000ABC");
    EXPECT_EQ(formatNarrow("[%20p]", static_cast<void*>(nullptr)), "[    0000000000000000]");
    EXPECT_EQ(formatNarrow("[%-18p]", reinterpret_cast<void*>(std::uintptr_t{0xFFFFFFFFFFFFFFFF})),
              "[FFFFFFFFFFFFFFFF  ]");
}

TEST(FormatString, SizedIntegerModifiers) {
    EXPECT_EQ(formatString(u"%I64d %I64x", std::int64_t{-5000000000}, std::uint64_t{1} << 36),
              u"-5000000000 1000000000");
    EXPECT_EQ(formatString(u"%I32d %I32u", std::int32_t{-7}, std::uint32_t{4000000000u}),
              u"-7 4000000000");
    EXPECT_EQ(formatString(u"%Id %Iu", std::ptrdiff_t{-9}, std::size_t{1} << 40),
              u"-9 1099511627776");
    EXPECT_EQ(formatString(u"%zu %td %jd", std::size_t{3}, std::ptrdiff_t{-4}, std::intmax_t{5}),
              u"3 -4 5");
}

TEST(FormatString, StarWidthAndPrecision) {
    EXPECT_EQ(formatString(u"[%*d]", 5, 42), u"[   42]");
    EXPECT_EQ(formatString(u"[%*d]", -5, 42), u"[42   ]");
    EXPECT_EQ(formatString(u"[%.*f]", 2, 3.14159), u"[3.14]");
    // A negative star precision counts as none given, so the default of six digits applies, while
    // a negative star width, as above, means left alignment.
    EXPECT_EQ(formatString(u"[%.*f]", -1, 3.5), u"[3.500000]");
    EXPECT_EQ(formatString(u"[%*.*s]", 6, 2, u"abcdef"), u"[    ab]");
}

TEST(FormatString, UnknownAndUnfinishedConversionsAreCopied) {
    // An unknown conversion is copied with its percent sign and takes no argument, so the 3 goes
    // to the %d after it.
    EXPECT_EQ(formatString(u"a%yb%d", 3), u"a%yb3");
    EXPECT_EQ(formatString(u"50%"), u"50%");
    EXPECT_EQ(formatString(u"x%-5"), u"x%-5");
    EXPECT_EQ(formatString(u"%\u3042%d", 1), u"%\u30421");
    EXPECT_EQ(formatString(nullptr), u"");
}

TEST(FormatString, OutputIsCutAt2047Units) {
    const std::u16string longWide(3000, u'w');
    const std::string longNarrow(3000, 'n');
    // Each expected text is the full, uncut one; the loop cuts it to the limit. With %2100s the
    // text would start after 2097 spaces, so only spaces are left; with %.2100e the cut falls
    // among the digits and the exponent is lost.
    struct Case {
        const char* name;
        std::u16string actual;
        std::u16string expected;
    } cases[] = {
        {"literal format", formatString(longWide.c_str()), longWide},
        {"wide text", formatString(u"<%s>", longWide.c_str()), u"<" + longWide + u">"},
        {"narrow text", formatString(u"%hs", longNarrow.c_str()), widenAscii(longNarrow.c_str())},
        {"right-aligned text", formatString(u"%2100s", u"end"),
         std::u16string(2097, u' ') + u"end"},
        {"text longer than a wide field", formatString(u"%2500s", longWide.c_str()), longWide},
        {"integer width", formatString(u"%3000d", 7), std::u16string(2999, u' ') + u"7"},
        {"integer precision", formatString(u"%.3000d", 7), std::u16string(2999, u'0') + u"7"},
        {"float precision", formatString(u"%.3000f", 0.5),
         u"0." + std::u16string(1, u'5') + std::u16string(2999, u'0')},
        {"float field wider than its digits", formatString(u"%3000.2500f", 1.0),
         widenAscii(cFormat("%3000.2500f", 1.0).c_str())},
        {"exponent after many digits", formatString(u"%.2100e", 1.0),
         widenAscii(cFormat("%.2100e", 1.0).c_str())},
    };
    for (const Case& c : cases) {
        // Guards the cases themselves: a text within the limit would pass without testing the cut.
        ASSERT_GT(c.expected.size(), FORMAT_MAX_UNITS) << c.name;
        EXPECT_EQ(c.actual, c.expected.substr(0, FORMAT_MAX_UNITS)) << c.name;
    }
    EXPECT_EQ(formatString(u"%s", std::u16string(2047, u'x').c_str()).size(), 2047u);
    EXPECT_EQ(formatNarrow("%s!", longNarrow.c_str()), longNarrow.substr(0, FORMAT_MAX_UNITS));
}

TEST(FormatByteSize, SwitchesUnitsAndForms) {
    // From KB on, one decimal is shown below 101 units and none after that: 103423 / 1024 is
    // 100.999 and rounds to 101.0KB, while 103424 is exactly 101KB. The form without decimals
    // drops the fraction, so 1048575 stays 1023KB and does not turn into 1024KB. GB is the last
    // unit, which gives 17179869183GB for the largest count.
    struct Case {
        std::uint64_t count;
        const char16_t* expected;
    } cases[] = {
        {0, u"0bytes"},
        {512, u"512bytes"},
        {1023, u"1023bytes"},
        {1024, u"1.0KB"},
        {1536, u"1.5KB"},
        {103423, u"101.0KB"},
        {103424, u"101KB"},
        {1048575, u"1023KB"},
        {1048576, u"1.0MB"},
        {105906175, u"101.0MB"},
        {105906176, u"101MB"},
        {1073741824, u"1.0GB"},
        {4294967295u, u"4.0GB"},
        {108447924223ull, u"101.0GB"},
        {108447924224ull, u"101GB"},
        {UINT64_MAX, u"17179869183GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatByteSize(c.count), c.expected) << c.count;
}

} // namespace
