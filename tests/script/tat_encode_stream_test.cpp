// The source reader: the lenient UTF-8 decoding as one table of sources, byte-order marks
// wherever they stand, sequences cut off by the end, the push-back stack, closing and the
// operations this reader refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/tat_encode_stream.h"
#include "tests/script/tat_sources.h"

namespace tat_encode_stream_test {

using tat_test::HeldSources;

// The characters of a source up to the end of the input (at most 64).
std::vector<int> charactersOf(TatEncodeStream& stream) {
    std::vector<int> characters;
    // The count is tested before the read, so at most 64 characters are taken. A stream that never
    // reported its end would fail the comparison instead of hanging the test.
    for (int c; characters.size() < 64 && (c = stream.getChar()) != TAT_END_OF_INPUT;)
        characters.push_back(c);
    return characters;
}

TEST(TatEncodeStream, DecodesEachSourceTheLenientWay) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> characters;
    };
    // The lone bytes keep their low seven bits: BC & 7F is 3C, FE & 7F is 7E. After a lead, a byte
    // gives its low six bits whatever it is: C3 then "A" (41) is 3 << 6 | 1, or C1, and F8 88 80
    // 80 80 is 8 << 18, or 200000. A sequence cut off by the end gives no character, not even for
    // its lead. A literal is split where a hexadecimal digit follows a \x escape, which would
    // otherwise swallow it.
    const Case cases[] = {
        {"empty", "", {}},
        {"byte-order marks at the start and in the middle",
         "\xEF\xBB\xBF"
         "a\xEF\xBB\xBF"
         "b",
         {'a', 'b'}},
        {"nothing but a mark", "\xEF\xBB\xBF", {}},
        {"a lone BC is a \"<\"", "\xBC", {0x3C}},
        {"a lone 80 is zero", "\x80", {0}},
        {"FE stands alone", "\xFE\xFF", {0x7E, 0x7F}},
        {"overlong C0 80", std::string("\xC0\x80", 2), {0}},
        {"the euro sign", "\xE2\x82\xAC", {0x20AC}},
        {"above the basic plane, whole", "\xF0\x9F\x98\x80", {0x1F600}},
        {"following bytes are not checked",
         "\xC3"
         "A",
         {0xC1}},
        {"six bytes fill 31 bits", "\xFD\xBF\xBF\xBF\xBF\xBF", {0x7FFFFFFF}},
        {"five bytes", "\xF8\x88\x80\x80\x80", {0x200000}},
        {"cut off by the end", "a\xE2\x82", {'a'}},
        {"a cut-off lead alone", "ab\xF0", {'a', 'b'}},
    };
    HeldSources held;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one path, so the bytes put last must be the ones the new stream opens.
        held.put(u"/s/a.txt", c.bytes);
        TatEncodeStream stream;
        ASSERT_TRUE(stream.open(u"/s/a.txt"));
        EXPECT_EQ(charactersOf(stream), c.characters);
        EXPECT_TRUE(stream.isEof());
        EXPECT_EQ(stream.getChar(), TAT_END_OF_INPUT) << "the end stays the end";
    }
}

TEST(TatEncodeStream, ACharacterAboveTheBasicPlaneKeepsItsLow16BitsInATokenText) {
    HeldSources held;
    tat_test::LexedSource source(held, "\xF0\x9F\x98\x80");
    source.lexer.next(false);
    // 0x1F600 & 0xFFFF is 0xF600: the token holds one unit, not the surrogate pair D83D DE00 that
    // UTF-16 would use.
    EXPECT_EQ(source.lexer.tokenText(), std::u16string(1, char16_t(0xF600)));
}

TEST(TatEncodeStream, PushedBackCharactersComeBackLastInFirstOut) {
    HeldSources held;
    held.put(u"/s/a.txt", "x\xE2\x82");
    TatEncodeStream stream;
    ASSERT_TRUE(stream.open(u"/s/a.txt"));
    EXPECT_FALSE(stream.isEof());
    EXPECT_EQ(stream.getChar(), 'x');
    EXPECT_EQ(stream.getChar(), TAT_END_OF_INPUT) << "the cut-off E2 82 ends the input";
    EXPECT_TRUE(stream.isEof());
    EXPECT_TRUE(stream.atEnd());
    EXPECT_FALSE(stream.hasData());

    // Pushed in the reverse of the order wanted back. The end marker can be pushed like a
    // character; it lies under 'b' and 'a' and is read third.
    stream.ungetChar(TAT_END_OF_INPUT);
    stream.ungetChar('b');
    stream.ungetChar('a');
    EXPECT_FALSE(stream.isEof()) << "characters are pushed back";
    EXPECT_EQ(stream.getChar(), 'a');
    EXPECT_EQ(stream.getChar(), 'b');
    // What is left on the stack is the end marker itself. It still counts as pushed back, so
    // isEof() stays false until getChar() has taken it.
    EXPECT_FALSE(stream.isEof());
    EXPECT_EQ(stream.getChar(), TAT_END_OF_INPUT);
    EXPECT_TRUE(stream.isEof());
}

TEST(TatEncodeStream, CloseEmptiesTheStreamAndAMissingPathDoesNotOpen) {
    HeldSources held;
    held.put(u"/s/a.txt", "abc");
    TatEncodeStream stream;
    ASSERT_TRUE(stream.open(u"/s/a.txt"));
    EXPECT_EQ(stream.path(), u"/s/a.txt");
    EXPECT_EQ(stream.size(), 3u);
    EXPECT_TRUE(stream.hasData());
    EXPECT_EQ(stream.getChar(), 'a');
    // Left unread on purpose: close() has to drop the push-back stack as well as the bytes, or
    // this z would be the next character read.
    stream.ungetChar('z');

    stream.close();
    EXPECT_TRUE(stream.path().empty());
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_FALSE(stream.hasData());
    EXPECT_TRUE(stream.isEof());
    EXPECT_EQ(stream.getChar(), TAT_END_OF_INPUT) << "the pushed-back z went with the data";

    ASSERT_TRUE(stream.open(u"/s/a.txt"));
    EXPECT_EQ(stream.getChar(), 'a') << "a new open reads from the start";
    // The stream is still open on a.txt with "bc" unread, so this shows that a failed open gives
    // up the old source too.
    EXPECT_FALSE(stream.open(u"/s/missing.txt"));
    EXPECT_TRUE(stream.path().empty()) << "a failed open leaves the stream closed";
    EXPECT_EQ(stream.getChar(), TAT_END_OF_INPUT);
}

TEST(TatEncodeStream, TheWritingOperationsRefuseAndTheFirstCloses) {
    HeldSources held;
    held.put(u"/s/a.txt", "abc");
    TatEncodeStream stream;
    ASSERT_TRUE(stream.open(u"/s/a.txt"));
    EXPECT_FALSE(stream.putChar('a'));
    EXPECT_TRUE(stream.hasData()) << "the one-argument refusal changes nothing";
    // Unlike putChar(), this refusal is not free of effects: it returns false and also closes the
    // source being read.
    EXPECT_FALSE(stream.openForWriting(u"/s/a.txt", 0));
    EXPECT_FALSE(stream.hasData());
    EXPECT_TRUE(stream.path().empty());
}

TEST(TatEncodeStream, TheDefaultReaderReadsTheFileSystemAndNullPutsItBack) {
    // The reader is shared by the whole program, so this first check also needs earlier tests to
    // have put the default back when their HeldSources ended.
    EXPECT_EQ(tatSourceReader(), &readTatSourceFromFileSystem);
    {
        HeldSources held;
        EXPECT_EQ(tatSourceReader(), &tat_test::readHeldSource);
    }
    EXPECT_EQ(tatSourceReader(), &readTatSourceFromFileSystem);
}

} // namespace tat_encode_stream_test
