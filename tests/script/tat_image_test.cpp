// The code buffer's growth and operands, the image layout against a golden image, and the
// checks that keep an inconsistent image from being indexed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/script/tat_image.h"
#include "tests/script/tat_fixtures.h"

namespace {

using tat_test::fromHex;

// Copies the size() bytes written so far, not the whole capacity, so reserved but unwritten room
// does not enter a comparison.
std::vector<std::uint8_t> bytesOf(const TatDataBuffer& b) {
    return std::vector<std::uint8_t>(b.data(), b.data() + b.size());
}

TEST(TatDataBuffer, GrowsInWholeKilobytesAndWritesBigEndianOperands) {
    TatDataBuffer buffer;
    EXPECT_EQ(buffer.lastOpcode(), TAT_NO_OPCODE);
    buffer.reserve(1);
    EXPECT_EQ(buffer.capacity(), 1024u);
    buffer.reserve(1025);
    EXPECT_EQ(buffer.capacity(), 2048u);
    EXPECT_EQ(buffer.size(), 0u) << "reserving writes nothing";

    buffer.seek(0);
    for (int i = 0; i < 10; ++i)
        buffer.writeByte(0xAA);
    // A jump operand is stored relative to the operand's own position: target 100 from offset 10
    // is 90, or 0000005A. The next one, written at 14 with target 14, is therefore 0.
    buffer.writeJumpOperand(100); // from offset 10
    buffer.writeJumpOperand(static_cast<std::int32_t>(buffer.offset()));
    buffer.writeU32BE(static_cast<std::uint32_t>(-2));
    buffer.writeOpcode(45);
    EXPECT_EQ(buffer.lastOpcode(), 45);
    const std::vector<std::uint8_t> bytes = bytesOf(buffer);
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 10, bytes.end()),
              fromHex("0000005A 00000000 FFFFFFFE 2D"));
    // Offset 18 is where the -2 begins: ten AA bytes and two jump operands of four bytes come
    // before it.
    buffer.seek(18);
    EXPECT_EQ(buffer.readU32BE(), 0xFFFFFFFEu);
    EXPECT_EQ(buffer.offset(), 22u);
    // One byte, the opcode at 22, is left, too few for four. The read gives 0 and moves the offset
    // to the end at 23 instead of past it.
    EXPECT_EQ(buffer.readU32BE(), 0u) << "past the written bytes";
    EXPECT_EQ(buffer.offset(), 23u);

    // Writing back inside keeps the high-water mark.
    buffer.seek(0);
    buffer.writeU32LE(0x01020304);
    EXPECT_EQ(buffer.size(), 23u);
    EXPECT_EQ(bytesOf(buffer)[0], 4u);

    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.lastOpcode(), TAT_NO_OPCODE);
}

TEST(TatDataBuffer, AWriteThatOutgrowsTheBlockAtLeastDoublesIt) {
    TatDataBuffer buffer;
    std::vector<std::size_t> capacities;
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 20000; ++i) {
        // The pattern i * 7 cut to a byte repeats after 256 steps, so bytes lost or shifted while
        // a block grows would show in the comparison below.
        buffer.writeByte(static_cast<std::uint8_t>(i * 7));
        expected.push_back(static_cast<std::uint8_t>(i * 7));
        if (capacities.empty() || capacities.back() != buffer.capacity())
            capacities.push_back(buffer.capacity());
    }
    // Doubling from 1024 takes five steps to hold 20000 bytes: 16384 is too small, 32768 is
    // enough.
    EXPECT_EQ(capacities, (std::vector<std::size_t>{1024, 2048, 4096, 8192, 16384, 32768}));
    EXPECT_EQ(bytesOf(buffer), expected);
}

// The script of one command KW without arguments.
void kwScript(TatScriptRecord& record) {
    record.sourcePath = u"/script/kw.txt";
    // ENTER 0 0 (9 bytes), PUSH_STRING 1 (5), RESOLVE (1), CALL 0 0 (3) and RET (1) make 19 bytes.
    // String 1 must be the command's name, and the length in kwSections() must agree with this
    // count.
    const std::vector<std::uint8_t> code =
        fromHex("2E 00000000 00000000 0E 00000001 2B 2C 0000 2D");
    record.code.writeBytes(code.data(), code.size());
}

TatImageSections kwSections() {
    TatImageSections s;
    s.strings = {u"", u"KW"};
    // The fields are the name's string index, the code offset and the code length; 19 covers all
    // the code kwScript() writes.
    s.functions = {{0, 0, 19}};
    return s;
}

TEST(TatImageLayout, TheKwScriptGivesTheGoldenImage) {
    TatScriptRecord record;
    kwScript(record);
    // The 59 seconds are there to be dropped: the golden image holds the time as "07:08", cut to
    // the minute and not rounded.
    ASSERT_TRUE(
        layoutTatImage(record, kwSections(), record.sourcePath, DateTime{2024, 5, 6, 7, 8, 59}));
    const std::vector<std::uint8_t> golden = tat_test::kwGoldenImage("2024.05.06 07:08");
    ASSERT_EQ(golden.size(), 240u);
    // The image ends at 240, which is also its code offset. The 19 code bytes stay in record.code
    // and are no part of these bytes.
    EXPECT_EQ(tatImageBytes(record), golden);

    const TatImage& image = *record.image;
    EXPECT_EQ(image.string(1), std::u16string_view(u"KW"));
    EXPECT_EQ(image.string(0), std::u16string_view(u""));
    EXPECT_FALSE(image.string(2));
    EXPECT_EQ(image.function(0)->codeLength, 19u);
    EXPECT_FALSE(image.function(1));
    EXPECT_FALSE(image.label(0));
    EXPECT_FALSE(image.globalName(0));
    EXPECT_FALSE(image.arrayCount(0));
    EXPECT_EQ(record.header.name(), u"kw.txt");
}

TEST(TatImageLayout, ArraysGlobalsLabelsAndALongNameAreLaidOutAndReadBack) {
    TatScriptRecord record;
    for (int i = 0; i < 40; ++i)
        record.code.writeByte(0);
    TatImageSections s;
    s.strings = {u"", u"g", u"L"};
    // An empty array stands between two filled ones, so reading back the third shows that an empty
    // one keeps its index and takes nothing from its neighbours.
    s.arrays = {{tatInt(1), tatInt(2)}, {}, {9}};
    s.functions = {{0, 0, 40}};
    s.globalNames = {1};
    s.labels = {{2, 12}};
    const std::u16string name32(32, u'n');
    ASSERT_TRUE(
        layoutTatImage(record, s, u"/deep/" + name32 + u"", DateTime{2025, 12, 31, 23, 59, 0}));
    EXPECT_EQ(record.header.name(), name32) << "32 units fill the field with no terminator";
    EXPECT_EQ(std::u16string_view(record.header.compileTime), u"2025.12.31 23:59");
    // The lengths of the tables and pools before them vary, so these three starts have to be
    // padded up to a multiple of 16.
    for (const std::uint32_t offset :
         {record.header.stringPool, record.header.arrayPool, record.header.codeOffset})
        EXPECT_EQ(offset % 16, 0u);
    const TatImage& image = *record.image;
    EXPECT_EQ(image.arrayCount(0), 2u);
    EXPECT_EQ(image.arrayCount(1), 0u);
    EXPECT_EQ(image.arrayElement(0, 1), tatInt(2));
    EXPECT_EQ(image.arrayElement(2, 0), 9u);
    // Array 1 exists but is empty and array 3 does not exist; both give no value, so a caller has
    // to test the result before using it.
    EXPECT_FALSE(image.arrayElement(1, 0));
    EXPECT_FALSE(image.arrayElement(3, 0));
    EXPECT_EQ(image.globalName(0), 1u);
    EXPECT_EQ(image.label(0)->codeOffset, 12u);
    EXPECT_EQ(image.string(image.label(0)->name), std::u16string_view(u"L"));
}

// One change to the golden image each, and bind must refuse it.
TEST(TatImageBind, RefusesWhatTheMachineCouldNotIndex) {
    TatScriptRecord source;
    kwScript(source);
    ASSERT_TRUE(layoutTatImage(source, kwSections(), u"kw.txt", DateTime{}));
    const std::vector<std::uint8_t> good = tatImageBytes(source);
    // Writes the value over four bytes, lowest byte first, as the image stores its numbers.
    const auto put = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"a table past the block", 44, 236},            // function table
        {"a table before the block", 36, 100},          // string table
        {"too many entries", 16, 1000},                 // string count
        {"a string without its zero unit", 188 + 8, 0}, // "KW" read from the pool's start
        {"a string past the pool", 188 + 8, 100},
        {"an odd string length", 188 + 12, 3},
        {"a function past the code", 204 + 8, 20},
        {"a function named by no string", 204, 2},
        {"a pool past the block", 60, 0x10000},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        put(bytes, c.at, c.value);
        TatScriptRecord record;
        // The record gets its full code before the bind, so the function's range fits and the
        // changed field is the one thing that can cause the refusal.
        kwScript(record);
        EXPECT_FALSE(bindTatImageBytes(record, bytes)) << c.what;
        EXPECT_FALSE(record.image) << c.what;
    }
    TatScriptRecord record;
    kwScript(record);
    // The unchanged bytes must bind; without this the refusals above could come from a fault
    // common to all the cases.
    ASSERT_TRUE(bindTatImageBytes(record, good));
    EXPECT_EQ(record.image->string(1), std::u16string_view(u"KW"));
    EXPECT_FALSE(
        bindTatImageBytes(record, std::vector<std::uint8_t>(good.begin(), good.begin() + 100)))
        << "shorter than a header";
}

} // namespace
