// The OBJ and MTL character source: bytes, joined Shift-JIS pairs and pushed-back characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/obj_text_source.h"

namespace {

// Checks the text source at two levels: getChar delivers single bytes or joined double-byte
// characters, and nextToken groups the same text into words, numbers, slashes and line ends.
// Characters and tokens can both be pushed back, and they come out again before the rest of the
// text. readAll and tokensOf drain a fresh source so that a table can compare whole sequences. The
// later tests mix the two levels on one source, where each call goes on from where the last one
// stopped.
std::vector<std::int32_t> readAll(const std::string& text) {
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::vector<std::int32_t> chars;
    for (std::int32_t c; (c = source.getChar()) != -1;)
        chars.push_back(c);
    // The end has to be repeatable: asking again after -1 gives -1 again.
    EXPECT_EQ(source.getChar(), -1);
    return chars;
}

// A lead byte forms the high half of the character and its trail the low half, so 0x81 0x40
// becomes 0x8140. The rows test both ends of the two lead ranges and the bytes just outside them,
// which stay single. A lead with no byte after it is joined with a zero trail, so 0x88 gives
// 0x8800.
TEST(ObjTextSource, JoinsShiftJisLeadBytesWithTheirTrail) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::int32_t> chars;
    } cases[] = {
        {"plain bytes", "v 1\r\n", {'v', ' ', '1', '\r', '\n'}},
        {"lead 0x81 and 0x9F", "\x81\x40\x9F\xFC", {0x8140, 0x9FFC}},
        {"lead 0xE0 and 0xFC", "\xE0\x41\xFC\x80", {0xE041, 0xFC80}},
        {"not leads", "\x80\xA0\xDF\xFD\xFF", {0x80, 0xA0, 0xDF, 0xFD, 0xFF}},
        {"lead as the last byte", "a\x88", {'a', 0x8800}},
        {"empty", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.chars) << c.name;
}

TEST(ObjTextSource, PushedBackCharactersComeFirstLastInFirstOut) {
    const std::string text = "ab";
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(source.getChar(), 'a');
    source.pushBack('x');
    source.pushBack(0x8140);
    EXPECT_EQ(source.getChar(), 0x8140);
    EXPECT_EQ(source.getChar(), 'x');
    EXPECT_EQ(source.getChar(), 'b');
    EXPECT_EQ(source.getChar(), -1);
    // Reaching the end does not close the source; a character pushed back then is still delivered,
    // followed by -1 again.
    source.pushBack('z');
    EXPECT_EQ(source.getChar(), 'z');
    EXPECT_EQ(source.getChar(), -1);
}

struct TokenCase {
    const char* name;
    std::string text;
    std::vector<ObjToken> tokens; // up to and including the end of the text
};

std::vector<ObjToken> tokensOf(const std::string& text) {
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    std::vector<ObjToken> tokens;
    // The bound turns a source that never reports its end into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 100; ++guard) {
        tokens.push_back(source.nextToken());
        if (tokens.back().kind == OBJ_TOKEN_END)
            break;
    }
    return tokens;
}

const ObjToken END{OBJ_TOKEN_END, ""};
// The token text is "\n" whatever closed the line, be it LF, CR LF or a comment.
const ObjToken LINE{OBJ_TOKEN_LINE_END, "\n"};
const ObjToken SLASH{OBJ_TOKEN_SLASH, "/"};
ObjToken word(const char* text) {
    return {OBJ_TOKEN_WORD, text};
}
ObjToken integer(const char* text) {
    return {OBJ_TOKEN_INTEGER, text};
}
// The text keeps the spelling of the number except for the exponent letter, which comes out in
// upper case: "3e2" is expected as "3E2".
ObjToken decimal(const char* text) {
    return {OBJ_TOKEN_DECIMAL, text};
}

// A point cannot begin a number, so ".5" yields the integer 5, but after a minus it is kept, as in
// "-.25". A minus alone still counts as an integer token. A comment gives a line end only if a
// newline follows it.
TEST(ObjTextSource, ScansLineOrientedTokens) {
    // The row with a zero byte passes the length 7, since a string built from the literal alone
    // would stop at that byte. The double-byte row splits its literal because the "a" would
    // otherwise be read as part of the hex escape.
    const TokenCase cases[] = {
        {"numbers",
         "v 1.5 -2 3e2",
         {word("v"), decimal("1.5"), integer("-2"), decimal("3E2"), END}},
        {"signed exponent", "1.0e-3 2E+1", {decimal("1.0E-3"), decimal("2E+1"), END}},
        {"a point starts nothing", ".5", {integer("5"), END}},
        {"face slashes",
         "f 1/2/3",
         {word("f"), integer("1"), SLASH, integer("2"), SLASH, integer("3"), END}},
        {"comment ends its line",
         "v 1 2 3 # note\nx",
         {word("v"), integer("1"), integer("2"), integer("3"), LINE, word("x"), END}},
        {"comment at the end of the text", "v # note", {word("v"), END}},
        {"CR LF is one line end", "a\r\nb", {word("a"), LINE, word("b"), END}},
        {"a lone CR is none", "a\rb", {word("a"), word("b"), END}},
        {"words with digits and underscores", "map_Kd _x2", {word("map_Kd"), word("_x2"), END}},
        {"blanks and zero bytes skipped", std::string("\t a \0 b", 7), {word("a"), word("b"), END}},
        {"a minus keeps the line end", "-\n", {integer("-"), LINE, END}},
        {"minus point", "-.25", {decimal("-.25"), END}},
        {"double-byte characters start nothing",
         "\x88\x9F"
         "a",
         {word("a"), END}},
        {"empty", "", {END}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(tokensOf(c.text), c.tokens) << c.name;
}

TEST(ObjTextSource, PushedBackTokensComeFirstUntilCleared) {
    const std::string text = "a b";
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(source.nextToken(), word("a"));
    source.pushBack(OBJ_TOKEN_SLASH, "/");
    source.pushBack(word("z"));
    EXPECT_EQ(source.nextToken(), word("z"));
    EXPECT_EQ(source.nextToken(), SLASH);
    source.pushBack(LINE);
    // Only the pushed-back tokens are dropped; the position in the text stays, so "b" is next.
    source.clearQueue();
    EXPECT_EQ(source.nextToken(), word("b"));
    EXPECT_EQ(source.nextToken(), END);
    EXPECT_EQ(source.nextToken(), END);
}

TEST(ObjTextSource, SkipLineAndSkipToLineEnd) {
    const std::string text = "x 1 / 2\ny\rz";
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // The newline is consumed too, otherwise the next token would be a line end and not "y".
    source.skipToLineEnd();
    EXPECT_EQ(source.nextToken(), word("y"));
    // A lone CR ends the line here and is reported as 10, although nextToken treats it as a blank.
    EXPECT_EQ(source.skipLine(), 10);
    EXPECT_EQ(source.getChar(), 'z'); // the character after a lone CR is kept
    EXPECT_EQ(source.skipLine(), -1);
    source.skipToLineEnd(); // at the end: returns
    EXPECT_EQ(source.nextToken(), END);
}

// Reading stops after the requested count, so the 4 of the full line is left for the next token. A
// line end met early is consumed and the remaining slots become zero. A word takes up a slot
// without writing it, and the end of the text leaves the remaining slots as they were.
TEST(ObjTextSource, ReadFloatsFillsSlotsAndZeroesAfterTheLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<float> values; // the slots after readFloats(3) over {7, 7, 7}
        ObjToken next;
    } cases[] = {
        {"short line", "vt 0.5\nq", {0.5f, 0.0f, 0.0f}, word("q")},
        {"full line", "vt 1 -2 3e1 4\n", {1.0f, -2.0f, 30.0f}, integer("4")},
        {"a word uses its slot", "vt 1 x 2\n", {1.0f, 7.0f, 2.0f}, LINE},
        {"text ends", "vt 1", {1.0f, 7.0f, 7.0f}, END},
    };
    for (const Case& c : cases) {
        ObjTextSource source(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(source.nextToken(), word("vt")) << c.name;
        // The sevens tell an untouched slot from one set to zero.
        std::vector<float> values{7.0f, 7.0f, 7.0f};
        source.readFloats(values.data(), values.size());
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(source.nextToken(), c.next) << c.name;
    }
}

TEST(ObjTextSource, KeepsADoubleByteCharacterOfANameWhole) {
    const std::string text = "g \x88\x9F\x82\xA0\n";
    ObjTextSource source(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(source.nextToken(), word("g"));
    // Names with such characters have to be read by character, as nextToken would skip them. The
    // blank after "g" does not show up here.
    EXPECT_EQ(source.nextChar(), 0x889F);
    EXPECT_EQ(source.getChar(), 0x82A0);
    EXPECT_EQ(source.nextToken(), LINE);
}

} // namespace
