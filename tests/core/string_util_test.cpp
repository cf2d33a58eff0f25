// Widening, narrowing, case folding, replacement and JSON escaping.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/string_util.h"
#include "engine/core/utf.h"

namespace {

// Checks the string helpers against fixed inputs, with no state shared between tests. Widening
// turns each byte into the code unit of the same value, while narrowing turns units from 0x80 up
// into '?', so a round trip is lossless only for ASCII. Replacement and JSON escaping run from
// tables in which a row pairs an input with its exact output.
TEST(StringUtil, WideningZeroExtendsAndNarrowingMarksWideUnits) {
    EXPECT_EQ(widenAscii("Ab1\x7f\x80\xe9\xff"), u"Ab1\u007f\u0080\u00e9\u00ff");
    EXPECT_EQ(widenAscii(nullptr), u"");
    // The explicit length of 4 carries the embedded zero, at which a plain literal would end.
    EXPECT_EQ(widenBytes(std::string_view("a\0b\xfe", 4)), std::u16string(u"a\0b\u00fe", 4));
    EXPECT_EQ(narrowToAscii(std::u16string(u"az\0\u007f\u0080\u00e9\u3042", 7)),
              std::string("az\0\x7f???", 7));
}

TEST(StringUtil, LowerCaseChangesOnlyAsciiCapitals) {
    EXPECT_EQ(toLowerCase(u"ABC xyz @[`{ 019"), u"abc xyz @[`{ 019");
    EXPECT_EQ(toLowerCase(u"\u00c9\u0100\uff21.PNG"), u"\u00c9\u0100\uff21.png");
}

// In "aaa" the first two units match and become "b" and the last stays, hence "ba". Inserted text
// is not searched again, or the "abab" row would never end.
TEST(StringUtil, ReplaceAllScansLeftToRightWithoutRescanning) {
    struct Case {
        const char16_t* text;
        const char16_t* search;
        const char16_t* replacement;
        const char16_t* expected;
    } cases[] = {
        {u"a.b.c", u".", u"/", u"a/b/c"},
        {u"aaa", u"aa", u"b", u"ba"},
        {u"abab", u"ab", u"abab", u"abababab"},
        {u"xyz", u"", u"q", u"xyz"},
        {u"xyz", u"xyz", u"", u""},
        {u"", u"a", u"b", u""},
        {u"ab", u"abc", u"z", u"ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAll(c.text, c.search, c.replacement), c.expected)
            << utf16ToUtf8(c.expected);
}

TEST(StringUtil, JsonEscapingTable) {
    struct Case {
        char16_t unit;
        const char16_t* expected;
    } cases[] = {
        {0x00, u"\\u0000"}, {0x07, u"\\u0007"}, {0x08, u"\\b"},      {0x09, u"\\t"},
        {0x0A, u"\\n"},     {0x0B, u"\\u000B"}, {0x0C, u"\\f"},      {0x0D, u"\\r"},
        {0x0E, u"\\u000E"}, {0x1F, u"\\u001F"}, {u' ', u" "},        {u'"', u"\\\""},
        {u'\\', u"\\\\"},   {u'/', u"/"},       {0x7E, u"~"},        {0x7F, u"\\u007F"},
        {0x9F, u"\\u009F"}, {0xA0, u"\\u00A0"}, {0xA1, u"\u00a1"},   {0xAC, u"\u00ac"},
        {0xAD, u"\\u00AD"}, {0xAE, u"\u00ae"},  {0x3042, u"\u3042"}, {0xFFFF, u"\uffff"},
    };
    // Hex digits come out in upper case. 0xAD is escaped while its neighbours 0xAC and 0xAE pass
    // through.
    for (const Case& c : cases)
        EXPECT_EQ(escapeJsonString(&c.unit, 1), c.expected) << int(c.unit);
    EXPECT_EQ(escapeJsonString(u"say \"hi\"\n\tC:\\x"), u"say \\\"hi\\\"\\n\\tC:\\\\x");
    EXPECT_EQ(escapeJsonString(nullptr, 5), u"");
}

} // namespace
