// The transcoder, its per-character codecs, byte-order marks, the Shift-JIS table and the
// platform-seam conversions built on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/core/shift_jis_table.h"
#include "engine/core/text_encoding.h"
#include "engine/core/utf.h"

namespace {

using namespace std::string_literals;

// Checks text conversion at three levels: codecs for one character, the transcoder and wide entry
// points that handle whole strings, and the stricter platform conversions. Most tests are tables
// of raw bytes, compared as hex text so that a failure can be read. The transcoder keeps overlong
// forms and encoded surrogates, whereas utf8ToUtf16 replaces them, so the same bytes can have
// different expected results in different tests. The Shift-JIS tests also walk the lookup table
// itself, because a halving search works only on sorted keys.
const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The output starts with old contents, so a conversion that appended to it or left it untouched
// would fail the comparison.
std::string transcoded(TextEncoding from, const std::string& bytes, TextEncoding to) {
    std::string out = "stale";
    EXPECT_TRUE(transcodeBytes(from, bytes.data(), bytes.size(), to, out));
    return out;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char byte : bytes) {
        // Plain char may be signed, and a negative value would index outside the digits. As an
        // unsigned value 0xE3 gives the digits 14 and 3, "E3".
        const auto value = static_cast<std::uint8_t>(byte);
        text += digits[value >> 4];
        text += digits[value & 0xF];
        text += ' ';
    }
    return text;
}

// The enum values also index SAMPLE_IN_EACH_ENCODING, so a new encoding needs an entry here and a
// sample at the matching position there.
const TextEncoding ALL_ENCODINGS[] = {TEXT_ENCODING_UTF8,    TEXT_ENCODING_UTF16LE,
                                      TEXT_ENCODING_UTF16BE, TEXT_ENCODING_UTF32LE,
                                      TEXT_ENCODING_UTF32BE, TEXT_ENCODING_SHIFT_JIS};

// The used count tells a caller how far to advance, so it matters as much as the character. The
// bytes E3 41 42 show how unchecked continuation bytes are masked: 0x3000 from the lead, 0x40 from
// 0x41 and 2 from 0x42 give 0x3042.
TEST(Utf8Codec, DecodesEachLeadForm) {
    struct Case {
        std::string bytes;
        char32_t character;
        std::size_t used;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC2\xA9", 0xA9, 2},
        {"\xE3\x81\x82", 0x3042, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\x80", U'?', 1},     // a continuation byte as lead
        {"\xE3\x81", U'?', 2}, // cut off: every remaining byte is used
        {"\xF0\x9F", U'?', 2},
        {"\xE3\x41\x42", 0x3042, 3},   // continuation bytes are not checked
        {"\xC0\x80", 0, 2},            // overlong forms are kept
        {"\xED\xA0\x80", 0xD800, 3},   // so are encoded surrogates
        {"\xF4\x90\x80\x80", U'?', 4}, // above U+10FFFF
        {"\xF7\xBF\xBF\xBF", U'?', 4},
        {"\xF8\x88\x80\x80\x80", U'?', 1},     // 5-byte form
        {"\xFC\x84\x80\x80\x80\x80", U'?', 1}, // 6-byte form
        {"\xFF", U'?', 1},
    };
    for (const Case& c : cases) {
        const DecodedChar decoded = utf8DecodeChar(bytesOf(c.bytes), c.bytes.size());
        EXPECT_EQ(decoded.character, c.character) << hex(c.bytes);
        EXPECT_EQ(decoded.used, c.used) << hex(c.bytes);
    }
    // A null pointer is accepted with size 0. Zero bytes used is the one result that does not
    // advance, so a loop has to stop on the size.
    EXPECT_EQ(utf8DecodeChar(nullptr, 0).used, 0u);
}

// The rows sit on both sides of each change in length: 0x7F takes one byte and 0x80 two, 0x7FF two
// and 0x800 three, 0xFFFF three and 0x10000 four. From 0x110000 up the result is a single '?'.
TEST(Utf8Codec, EncodesShortestFormUpToTheLastCharacter) {
    struct Case {
        char32_t character;
        std::string bytes;
    } cases[] = {
        {0x00, "\0"s},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "?"},
        {0x200000, "?"},
        {0xFFFFFFFF, "?"},
    };
    for (const Case& c : cases) {
        // Four bytes hold the longest form. The array is not initialised, so only the returned
        // length may be read.
        std::uint8_t out[4];
        const std::size_t length = utf8EncodeChar(c.character, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), length), c.bytes)
            << std::hex << std::uint32_t(c.character);
    }
}

// Here the used count is in 16-bit units, not bytes. The pair D83D DE00 decodes as 0x3D shifted
// left by 10, which is 0xF400, plus 0x200 plus 0x10000, giving 0x1F600. A lone surrogate uses one
// unit, so the unit after it is still decoded on its own.
TEST(Utf16Codec, DecodesPairsAndReplacesLoneSurrogates) {
    struct Case {
        std::string bytes;
        bool bigEndian;
        char32_t character;
        std::size_t used;
    } cases[] = {
        {"A\0"s, false, U'A', 1},
        {"\0A"s, true, U'A', 1},
        {"\x3D\xD8\x00\xDE"s, false, 0x1F600, 2},
        {"\xD8\x3D\xDE\x00"s, true, 0x1F600, 2},
        {"\xFF\xDB\xFF\xDF", false, 0x10FFFF, 2},
        {"\x00\xDE\x41\x00"s, false, U'?', 1}, // lone low surrogate
        {"\x3D\xD8\x41\x00"s, false, U'?', 1}, // high without a low
        {"\x3D\xD8\x3D\xD8", false, U'?', 1},  // high followed by high
        {"\x3D\xD8", false, U'?', 1},          // high in the last unit
    };
    for (const Case& c : cases) {
        const DecodedChar decoded =
            utf16DecodeChar(bytesOf(c.bytes), c.bytes.size() / 2, c.bigEndian);
        EXPECT_EQ(decoded.character, c.character) << hex(c.bytes);
        EXPECT_EQ(decoded.used, c.used) << hex(c.bytes);
    }
}

TEST(Utf16Codec, EncodesInEitherByteOrder) {
    struct Case {
        char32_t character;
        std::string little;
        std::string big;
    } cases[] = {
        {U'A', "A\0"s, "\0A"s},
        {0xD800, "\0\xD8"s, "\xD8\0"s}, // written as it is
        {0xFFFF, "\xFF\xFF", "\xFF\xFF"},
        {0x1F600, "\x3D\xD8\x00\xDE"s, "\xD8\x3D\xDE\x00"s},
        {0x10FFFF, "\xFF\xDB\xFF\xDF", "\xDB\xFF\xDF\xFF"},
        {0x110000, "?\0"s, "\0?"s},
    };
    for (const Case& c : cases) {
        std::uint8_t little[4];
        std::uint8_t big[4];
        const std::size_t units = utf16EncodeChar(c.character, little, false);
        // Byte order must not change the number of units, so one count can size both strings
        // below.
        EXPECT_EQ(utf16EncodeChar(c.character, big, true), units);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(little), 2 * units), c.little);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(big), 2 * units), c.big);
    }
}

// Each row is decoded from its code and the character is then encoded again. Code 0x81CA shows why
// a separate third column is needed: it decodes to U+FFE2, which encodes to 0xEEF9.
TEST(ShiftJis, TellingRowsMapBothWays) {
    struct Row {
        std::uint16_t code;
        char32_t character;
        std::uint16_t encodesTo; // differs where the character has more than one code
    } rows[] = {
        {0x00, 0x0000, 0x00},     {0x5C, 0x005C, 0x5C},     {0x7E, 0x007E, 0x7E},
        {0xA1, 0xFF61, 0xA1},     {0xDF, 0xFF9F, 0xDF},     {0x8140, 0x3000, 0x8140},
        {0x815F, 0xFF3C, 0x815F}, {0x8160, 0xFF5E, 0x8160}, {0x817C, 0xFF0D, 0x817C},
        {0x8191, 0xFFE0, 0x8191}, {0x81CA, 0xFFE2, 0xEEF9}, {0x82A0, 0x3042, 0x82A0},
        {0x8740, 0x2460, 0x8740}, {0x8ABF, 0x6F22, 0x8ABF}, {0xFA40, 0x2170, 0xFA40},
        {0xFC4B, 0x9ED1, 0xFC4B},
    };
    for (const Row& row : rows) {
        // Codes above 0xFF are split into lead and trail, so 0x82A0 becomes 82 A0. For a
        // single-byte code the second array element is filled too, but the length of 1 keeps it
        // out of the input.
        const bool pair = row.code > 0xFF;
        const std::uint8_t bytes[2] = {std::uint8_t(pair ? row.code >> 8 : row.code),
                                       std::uint8_t(row.code & 0xFF)};
        const DecodedChar decoded = shiftJisToUnicode(bytes, pair ? 2 : 1);
        EXPECT_EQ(decoded.character, row.character) << std::hex << row.code;
        EXPECT_EQ(decoded.used, pair ? 2u : 1u) << std::hex << row.code;
        std::uint8_t out[2];
        const std::size_t length = unicodeToShiftJis(row.character, out);
        // Joins two output bytes back into one code, so that both lengths compare with the same
        // column.
        EXPECT_EQ(length == 2 ? out[0] << 8 | out[1] : out[0], row.encodesTo)
            << std::hex << row.code;
    }
}

// The winner is neither the lowest nor the highest code by rule: U+2160 takes its lower code,
// U+2116 its higher and U+2235 the middle one of three. It depends on where the halving lands, so
// changing the table's size or the choice of midpoint can change these results.
TEST(ShiftJis, SharedCharactersEncodeToTheCodeTheSearchMeets) {
    const std::pair<char32_t, std::uint16_t> cases[] = {
        {0x2160, 0x8754}, // also 0xFA4A
        {0x2116, 0xFA59}, // also 0x8782
        {0x2235, 0x879A}, // also 0x81E6 and 0xFA5B
    };
    for (const auto& [character, code] : cases) {
        std::uint8_t out[2];
        ASSERT_EQ(unicodeToShiftJis(character, out), 2u);
        EXPECT_EQ(out[0] << 8 | out[1], code) << std::hex << std::uint32_t(character);
    }
}

TEST(ShiftJis, UnmappedInputBecomesReplacement) {
    struct Case {
        std::string bytes;
        std::size_t used;
    } cases[] = {
        {"\x80", 1},     {"\xA0", 1},     {"\xFD", 1},     {"\xFF", 1}, // single bytes left out
        {"\x82", 1},                                                    // lead byte at the end
        {"\xF0\x40", 2}, {"\xF9\xFC", 2},                               // user-defined area
        {"\x85\x40", 2}, {"\x81\x7F", 2}, {"\x81\x30", 2},              // holes and bad trails
    };
    // An unmapped pair uses both bytes, so 81 30 also swallows the '0', while a lead byte at the
    // end uses only itself.
    for (const Case& c : cases) {
        const DecodedChar decoded = shiftJisToUnicode(bytesOf(c.bytes), c.bytes.size());
        EXPECT_EQ(decoded.character, U'?') << hex(c.bytes);
        EXPECT_EQ(decoded.used, c.used) << hex(c.bytes);
    }
    // U+13042 guards against cutting characters to 16 bits: it would become U+3042, which does
    // have a code, 0x82A0. The yen sign U+00A5 is likewise not folded to 0x5C.
    for (const char32_t character :
         {char32_t(0xE9), char32_t(0xA5), char32_t(0x1F600), char32_t(0x13042), char32_t(0xE000)}) {
        std::uint8_t out[2];
        ASSERT_EQ(unicodeToShiftJis(character, out), 1u);
        EXPECT_EQ(out[0], '?') << std::hex << std::uint32_t(character);
    }
}

// The table holds its pairs twice, once sorted by code and once by character. Both conversion
// directions need their own sorted keys.
TEST(ShiftJis, TableCopiesHoldTheSamePairsInSearchOrder) {
    const ShiftJisTable& table = shiftJisTable;
    std::set<std::pair<std::uint16_t, std::uint16_t>> byCode;
    std::set<std::pair<std::uint16_t, std::uint16_t>> byUnicode;
    std::size_t singleBytes = 0;
    std::size_t duplicated = 0;
    for (std::size_t i = 0; i < SHIFT_JIS_TABLE_SIZE; ++i) {
        if (i > 0) {
            // Codes must rise strictly, since a code has one meaning. Characters may repeat in the
            // other copy, so that check allows equality and the tie is ordered by code.
            ASSERT_LT(table.codeKeys[i - 1], table.codeKeys[i]);
            ASSERT_LE(table.unicodeKeys[i - 1], table.unicodeKeys[i]);
            if (table.unicodeKeys[i - 1] == table.unicodeKeys[i]) {
                ASSERT_LT(table.unicodeCodes[i - 1], table.unicodeCodes[i]);
            }
            // Counts a repeated character once, at its second entry. U+2235 has the codes 0x81E6,
            // 0x879A and 0xFA5B: it is counted at 0x879A, and at 0xFA5B the entry two back is
            // equal, so it is skipped. The test for i below 2 keeps that index from going below
            // zero.
            if (table.unicodeKeys[i - 1] == table.unicodeKeys[i] &&
                (i < 2 || table.unicodeKeys[i - 2] != table.unicodeKeys[i]))
                ++duplicated;
        }
        singleBytes += table.codeKeys[i] <= 0xFF;
        byCode.emplace(table.codeKeys[i], table.codeUnicode[i]);
        // The members are swapped back to code first, so that the two sets can be compared
        // directly.
        byUnicode.emplace(table.unicodeCodes[i], table.unicodeKeys[i]);
        const std::uint8_t lead = table.codeKeys[i] >> 8;
        EXPECT_FALSE(lead >= 0xF0 && lead <= 0xF9) << std::hex << table.codeKeys[i];
    }
    // These are the 128 codes from 0x00 to 0x7F and the 63 from 0xA1 to 0xDF.
    EXPECT_EQ(singleBytes, 191u);
    EXPECT_EQ(duplicated, 396u);
    EXPECT_EQ(byCode, byUnicode);
}

TEST(ShiftJis, HalvingSearchFindsEveryKey) {
    const ShiftJisTable& table = shiftJisTable;
    for (std::size_t i = 0; i < SHIFT_JIS_TABLE_SIZE; ++i) {
        // Codes are unique, so the search must return exactly this index. The character keys below
        // can repeat, so there only the key found is compared, not its position.
        ASSERT_EQ(halvingSearch(table.codeKeys, SHIFT_JIS_TABLE_SIZE, table.codeKeys[i]),
                  std::ptrdiff_t(i));
        const std::ptrdiff_t found =
            halvingSearch(table.unicodeKeys, SHIFT_JIS_TABLE_SIZE, table.unicodeKeys[i]);
        ASSERT_GE(found, 0);
        ASSERT_EQ(table.unicodeKeys[found], table.unicodeKeys[i]);
    }
    // Every length from empty up: even keys found at their index, odd keys missed.
    std::uint16_t keys[9];
    // With a count of 3 the keys are 2, 4 and 6: key 4 must give index 1 and key 5 must give -1.
    // Small counts reach the edge cases of the halving, including an empty array, and the probes
    // run from below the first key to beyond the last.
    for (std::size_t count = 0; count <= 9; ++count) {
        for (std::size_t i = 0; i < count; ++i)
            keys[i] = static_cast<std::uint16_t>(2 * i + 2);
        for (std::uint16_t key = 0; key <= 2 * count + 3; ++key) {
            const std::ptrdiff_t expected =
                key % 2 == 0 && key >= 2 && key <= 2 * count ? std::ptrdiff_t(key / 2 - 1) : -1;
            EXPECT_EQ(halvingSearch(keys, count, key), expected) << count << " " << key;
        }
    }
    // A signed comparison would place 0x8000 and 0xFFFF before 1 and miss the last key.
    const std::uint16_t high[] = {0x0001, 0x8000, 0xFFFF}; // unsigned order
    EXPECT_EQ(halvingSearch(high, 3, 0xFFFF), 2);
    EXPECT_EQ(compareUint16(0x0001, 0xFFFF), -1);
    EXPECT_EQ(compareUint16(0xFFFF, 0x0001), 1);
    EXPECT_EQ(compareUint16(0x8000, 0x8000), 0);
}

// "Aあ漢ｱ": text that every encoding can hold, written out in each.
const std::string SAMPLE_IN_EACH_ENCODING[] = {
    "A\xE3\x81\x82\xE6\xBC\xA2\xEF\xBD\xB1",
    "A\0\x42\x30\x22\x6F\x71\xFF"s,
    "\0A\x30\x42\x6F\x22\xFF\x71"s,
    "A\0\0\0\x42\x30\0\0\x22\x6F\0\0\x71\xFF\0\0"s,
    "\0\0\0A\0\0\x30\x42\0\0\x6F\x22\0\0\xFF\x71"s,
    "A\x82\xA0\x8A\xBF\xB1",
};

// Pairs of equal encodings are included, so decoding and encoding again must give back the same
// bytes. The sample mixes characters of one and two Shift-JIS bytes.
TEST(Transcode, EveryEncodingToEveryOther) {
    for (const TextEncoding from : ALL_ENCODINGS)
        for (const TextEncoding to : ALL_ENCODINGS)
            EXPECT_EQ(hex(transcoded(from, SAMPLE_IN_EACH_ENCODING[from], to)),
                      hex(SAMPLE_IN_EACH_ENCODING[to]))
                << from << " -> " << to;
}

TEST(Transcode, SupplementaryCharactersAcrossUnicodeForms) {
    const std::string emoji[] = {
        "\xF0\x9F\x98\x80",  "\x3D\xD8\x00\xDE"s, "\xD8\x3D\xDE\x00"s,
        "\x00\xF6\x01\x00"s, "\x00\x01\xF6\x00"s,
    };
    // The loop numbers are cast to encodings, which relies on the five Unicode forms having the
    // values 0 to 4 in the order of the array.
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to)
            EXPECT_EQ(hex(transcoded(TextEncoding(from), emoji[from], TextEncoding(to))),
                      hex(emoji[to]))
                << from << " -> " << to;
        // The whole character becomes one '?', even where it arrives as two UTF-16 units.
        EXPECT_EQ(transcoded(TextEncoding(from), emoji[from], TEXT_ENCODING_SHIFT_JIS), "?");
    }
}

TEST(Transcode, EmptyInputAndUnknownEncodings) {
    for (const TextEncoding from : ALL_ENCODINGS)
        for (const TextEncoding to : ALL_ENCODINGS)
            EXPECT_EQ(transcoded(from, "", to), "");
    std::string out = "stale";
    EXPECT_TRUE(transcodeBytes(TEXT_ENCODING_UTF8, nullptr, 0, TEXT_ENCODING_UTF16LE, out));
    EXPECT_EQ(out, "");
    // The value 6 is the first one past Shift-JIS. An unknown encoding on either side must fail
    // and still clear the output, so callers never see old text after a failure.
    for (const TextEncoding bad : {TextEncoding(6), TEXT_ENCODING_DETECT, TextEncoding(-1)}) {
        out = "stale";
        EXPECT_FALSE(transcodeBytes(bad, "A", 1, TEXT_ENCODING_UTF8, out));
        EXPECT_EQ(out, "");
        out = "stale";
        EXPECT_FALSE(transcodeBytes(TEXT_ENCODING_UTF8, "A", 1, bad, out));
        EXPECT_EQ(out, "");
    }
}

// Some literals are split because a hex escape takes in every hex digit after it, and 'A' is one.
// The 5-byte form gives five marks: its lead uses one byte, then each of the four continuation
// bytes is bad as a lead. Leftover bytes too few for a UTF-16 or UTF-32 unit are dropped without a
// mark, so "A\0B" gives only "A".
TEST(Transcode, BadInputBecomesReplacementAndDecodingGoesOn) {
    struct Case {
        const char* name;
        TextEncoding from;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"utf8 trailing lead", TEXT_ENCODING_UTF8, "A\xE3", "A?"},
        {"utf8 cut sequence", TEXT_ENCODING_UTF8, "A\xE3\x81", "A?"},
        {"utf8 stray continuation", TEXT_ENCODING_UTF8,
         "\x80"
         "A",
         "?A"},
        {"utf8 5-byte form", TEXT_ENCODING_UTF8,
         "\xF8\x88\x80\x80\x80"
         "A",
         "?????A"},
        {"utf8 6-byte form", TEXT_ENCODING_UTF8, "\xFC\x84\x80\x80\x80\x80", "??????"},
        {"utf8 above U+10FFFF", TEXT_ENCODING_UTF8,
         "\xF4\x90\x80\x80"
         "A",
         "?A"},
        {"utf8 encoded surrogates", TEXT_ENCODING_UTF8, "\xED\xA0\xBD", "\xED\xA0\xBD"},
        {"utf16 lone low", TEXT_ENCODING_UTF16LE, "\x00\xDE\x41\x00"s, "?A"},
        {"utf16 lone high", TEXT_ENCODING_UTF16LE, "\x3D\xD8\x41\x00"s, "?A"},
        {"utf16 high at end", TEXT_ENCODING_UTF16BE, "\0A\xD8\x3D"s, "A?"},
        {"utf16 odd byte", TEXT_ENCODING_UTF16LE, "A\0B"s, "A"},
        {"utf32 six bytes", TEXT_ENCODING_UTF32LE, "A\0\0\0B\0"s, "A"},
        {"utf32 above U+10FFFF", TEXT_ENCODING_UTF32LE, "\0\0\x11\0"s, "?"},
        {"utf32 all ones", TEXT_ENCODING_UTF32BE, "\xFF\xFF\xFF\xFF", "?"},
        {"utf32 surrogate", TEXT_ENCODING_UTF32BE, "\0\0\xD8\0"s, "\xED\xA0\x80"},
        {"sjis trailing lead", TEXT_ENCODING_SHIFT_JIS, "A\x82", "A?"},
        {"sjis user area", TEXT_ENCODING_SHIFT_JIS,
         "\xF0\x40"
         "A",
         "?A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hex(transcoded(c.from, c.bytes, TEXT_ENCODING_UTF8)), hex(c.utf8)) << c.name;
}

TEST(Transcode, SurrogateValuesPassThroughUnicodeForms) {
    // Two encoded surrogates decode separately; as UTF-16 they form a pair again.
    const std::string cesu = "\xED\xA0\xBD\xED\xB8\x80";
    // ED A0 BD decodes to D83D and ED B8 80 to DE00. Written as they are in UTF-16, they are the
    // same bytes as U+1F600.
    EXPECT_EQ(hex(transcoded(TEXT_ENCODING_UTF8, cesu, TEXT_ENCODING_UTF16LE)),
              hex("\x3D\xD8\x00\xDE"s));
    // UTF-32 has no pairs, so the two surrogates stay separate four-byte values.
    EXPECT_EQ(hex(transcoded(TEXT_ENCODING_UTF8, cesu, TEXT_ENCODING_UTF32BE)),
              hex("\0\0\xD8\x3D\0\0\xDE\0"s));
    EXPECT_EQ(transcoded(TEXT_ENCODING_UTF8, cesu, TEXT_ENCODING_SHIFT_JIS), "??");
}

TEST(TextEncoding, WideEntryPoints) {
    std::string bytes = "stale";
    // The length counts UTF-16 units: the last character takes two of the four.
    EXPECT_TRUE(encodeWide(bytes, u"A\u3042\U0001F600", 4, TEXT_ENCODING_UTF8));
    EXPECT_EQ(bytes, "A\xE3\x81\x82\xF0\x9F\x98\x80");
    // A low surrogate at the start and a high one at the end each become their own '?', and the
    // character between them survives.
    EXPECT_TRUE(encodeWide(bytes, u"\xDE00\x3042\xD83D", 3, TEXT_ENCODING_SHIFT_JIS));
    EXPECT_EQ(bytes, "?\x82\xA0?");
    EXPECT_TRUE(encodeWide(bytes, nullptr, 0, TEXT_ENCODING_UTF16LE));
    EXPECT_EQ(bytes, "");
    EXPECT_FALSE(encodeWide(bytes, u"A", 1, TEXT_ENCODING_DETECT));
    EXPECT_EQ(bytes, "");

    std::u16string wide = u"stale";
    EXPECT_TRUE(decodeToWide(wide, "\x82\xA0\x8A\xBF", 4, TEXT_ENCODING_SHIFT_JIS));
    EXPECT_EQ(wide, u"\u3042\u6F22");
    // Only skipByteOrderMark looks for a mark; here it is an ordinary character.
    EXPECT_TRUE(decodeToWide(wide, "\xFF\xFE\x41\x00", 4, TEXT_ENCODING_UTF16LE));
    EXPECT_EQ(wide, u"\uFEFFA");
    EXPECT_TRUE(decodeToWide(wide, "", 0, TEXT_ENCODING_UTF32BE));
    EXPECT_EQ(wide, u"");
    EXPECT_FALSE(decodeToWide(wide, "A", 1, TextEncoding(9)));
    EXPECT_EQ(wide, u"");

    EXPECT_EQ(utf8ToWide("A\xE3\x81\x82\xF0\x9F\x98\x80\xE3"), u"A\u3042\U0001F600?");
    EXPECT_EQ(utf8ToWide(""), u"");
}

// The encoding argument is both input and output. Detection falls back to UTF-8 when no complete
// mark is present, while UTF-8 and the two UTF-16 forms accept only their own mark and otherwise
// stay unchanged. Any other value in the table comes back as UTF-8 with nothing skipped, even when
// the bytes begin with a mark.
TEST(TextEncoding, SkipByteOrderMark) {
    struct Case {
        TextEncoding in;
        std::string bytes;
        TextEncoding out;
        std::size_t skipped;
    } cases[] = {
        {TEXT_ENCODING_DETECT, "\xFF\xFE\x41\x00"s, TEXT_ENCODING_UTF16LE, 2},
        {TEXT_ENCODING_DETECT, "\xFE\xFF\x00\x41"s, TEXT_ENCODING_UTF16BE, 2},
        {TEXT_ENCODING_DETECT, "\xFF\xFE", TEXT_ENCODING_UTF16LE, 2},
        {TEXT_ENCODING_DETECT,
         "\xEF\xBB\xBF"
         "A",
         TEXT_ENCODING_UTF8, 3},
        {TEXT_ENCODING_DETECT, "\xEF\xBB\xBF", TEXT_ENCODING_UTF8, 3},
        {TEXT_ENCODING_DETECT, "\xEF\xBB", TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_DETECT, "\xFF", TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_DETECT, "A", TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_DETECT, "", TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_UTF8,
         "\xEF\xBB\xBF"
         "A",
         TEXT_ENCODING_UTF8, 3},
        {TEXT_ENCODING_UTF8, "\xFF\xFE", TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_UTF16LE, "\xFF\xFE", TEXT_ENCODING_UTF16LE, 2},
        {TEXT_ENCODING_UTF16LE, "\xFE\xFF", TEXT_ENCODING_UTF16LE, 0},
        {TEXT_ENCODING_UTF16LE, "\xFF", TEXT_ENCODING_UTF16LE, 0},
        {TEXT_ENCODING_UTF16BE, "\xFE\xFF", TEXT_ENCODING_UTF16BE, 2},
        {TEXT_ENCODING_UTF16BE, "\xEF\xBB\xBF", TEXT_ENCODING_UTF16BE, 0},
        {TEXT_ENCODING_UTF32LE, "\xFF\xFE\0\0"s, TEXT_ENCODING_UTF8, 0},
        {TEXT_ENCODING_SHIFT_JIS, "\xEF\xBB\xBF", TEXT_ENCODING_UTF8, 0},
        {TextEncoding(7), "\xFF\xFE", TEXT_ENCODING_UTF8, 0},
    };
    for (const Case& c : cases) {
        // A copy is passed because the call may rewrite it, and the failure message still needs
        // the original value.
        TextEncoding encoding = c.in;
        const std::uint8_t* after = skipByteOrderMark(encoding, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(encoding, c.out) << c.in << " " << hex(c.bytes);
        EXPECT_EQ(after - bytesOf(c.bytes), std::ptrdiff_t(c.skipped)) << c.in << hex(c.bytes);
    }
    // Every mark written is the one detection recognises.
    for (const TextEncoding encoding : ALL_ENCODINGS) {
        const std::string mark = byteOrderMark(encoding);
        // Only the first three encodings have a mark. The comparison depends on the enum order,
        // with UTF-16BE as the last of them.
        EXPECT_EQ(mark.empty(), encoding > TEXT_ENCODING_UTF16BE) << encoding;
        if (mark.empty())
            continue;
        TextEncoding detected = TEXT_ENCODING_DETECT;
        EXPECT_EQ(skipByteOrderMark(detected, mark.data(), mark.size()),
                  bytesOf(mark) + mark.size());
        EXPECT_EQ(detected, encoding);
    }
    EXPECT_EQ(byteOrderMark(TEXT_ENCODING_DETECT), "");
}

// Unlike the transcoder, utf8ToUtf16 gives one '?' for each bad byte and does not let a bad lead
// swallow what follows. E3 41 42 therefore becomes "?AB" here, while utf8DecodeChar reads it as
// U+3042.
TEST(Utf, PlatformConversionsReplaceIllFormedInput) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"text", "A\xC2\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u"A\u00A9\u3042\U0001F600"},
        {"question mark", "?", u"?"},
        {"cut sequence", "\xE3\x81", u"??"},
        {"bad continuation", "\xE3\x41\x42", u"?AB"},
        {"overlong", "\xC0\x80", u"??"},
        {"overlong three bytes", "\xE0\x81\x81", u"???"},
        {"encoded surrogate", "\xED\xA0\x80", u"???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"????"},
        {"five-byte form", "\xF8\x88\x80\x80\x80", u"?????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(utf16ToUtf8(u"A\u3042\U0001F600"), "A\xE3\x81\x82\xF0\x9F\x98\x80");
    // Both surrogates are unpaired, because the 'A' stands between them, so each is replaced
    // separately.
    EXPECT_EQ(utf16ToUtf8(u"\xDE00"
                          "A\xD83D"),
              "?A?");
    EXPECT_EQ(utf16ToUtf8(u""), "");
}

} // namespace
