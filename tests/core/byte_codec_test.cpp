// CRC-16, base64 and RZ blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "engine/core/base64.h"
#include "engine/core/crc16.h"
#include "engine/core/rz_block.h"
#include "tests/support/small_heaps.h"
#include "tests/support/text_bytes.h"

namespace {

// Checks the byte-level codecs against fixed values, round trips and malformed input: a CRC,
// base64 in wide and narrow form, RZ blocks and text transcoding. An RZ block is the letters RZ, a
// four-byte big-endian unpacked size and then a zlib stream, and several tests rely on that layout
// to edit or skip the header. Tests that create memory blocks use the ByteCodecTest fixture for
// its heaps, while the CRC needs none.
TEST(Crc16, KnownValues) {
    // No input leaves the starting value 0xFFFF untouched.
    EXPECT_EQ(crc16Ccitt("", 0), 0xFFFF);
    EXPECT_EQ(crc16Ccitt("abc", 3), 0x514A);
    EXPECT_EQ(crc16Ccitt("123456789", 9), 0x29B1);
    // Even lengths take the two-bytes-a-step path only.
    EXPECT_EQ(crc16Ccitt("ab", 2), 0x69F0);
    EXPECT_EQ(crc16Ccitt("12345678", 8), 0xA12B);
    std::uint8_t all[256];
    // Every byte value from 0 to 255 passes through once, so an error for a single value shows in
    // the sum.
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(crc16Ccitt(all, 256), 0x3FBD);
}

// A new fixture object is made for each test, so no test sees blocks or heap use left by another.
class ByteCodecTest : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST_F(ByteCodecTest, Base64EncodePadsTheLastGroup) {
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        const std::size_t n = std::strlen(c.bytes);
        std::u16string wide = base64EncodeWide(c.bytes, n);
        EXPECT_EQ(std::string(wide.begin(), wide.end()), c.text);
        // The result is compared as a C string, so the computed size has to include the
        // terminating zero, even for empty input.
        std::vector<char> narrow(base64EncodedSize(n));
        base64Encode(c.bytes, n, narrow.data());
        EXPECT_STREQ(narrow.data(), c.text);
    }
}

// The length must be a multiple of four and padding may stand only at the end of the last group.
// The unit U+0100 has to be refused as a whole; cutting it to its low byte would lose the
// difference.
TEST_F(ByteCodecTest, Base64WideDecodeRules) {
    struct Case {
        const char16_t* text;
        bool valid;
        const char* bytes;
    } cases[] = {
        {u"", true, ""},           {u"Zm8=", true, "fo"},
        {u"Zg==", true, "f"},      {u"Zm9vYmFy", true, "foobar"},
        {u"Zm8", false, ""},       {u"Zg==Zm9v", false, ""},
        {u"=m9v", false, ""},      {u"Z=9v", false, ""},
        {u"Zm=v", false, ""},      {u"Zm9*", false, ""},
        {u"Zm9\u0100", false, ""},
    };
    for (const Case& c : cases) {
        const std::size_t n = std::char_traits<char16_t>::length(c.text);
        RRef<RMemBlock> block = base64DecodeWide(c.text, n);
        ASSERT_EQ(bool(block), c.valid) << std::string(c.text, c.text + n);
        if (block) {
            EXPECT_EQ(bytesOf(block), c.bytes);
        }
    }
    RRef<RMemBlock> two = base64DecodeWide(u"Zm8=", 4);
    EXPECT_EQ(two->size(), 2u);
    // The cast holds only because a padded result is a window: "Zm8=" decodes to two bytes inside
    // a four-byte parent block.
    EXPECT_EQ(static_cast<RMemBlock_ref*>(two.get())->parent()->size(), 4u)
        << "a window over the 4-byte block";
}

TEST_F(ByteCodecTest, Base64NarrowDecodeReportsLengthAndRespectsTheBuffer) {
    char out[8] = {};
    std::size_t length = 0;
    // A buffer that is too small makes the call fail, yet the length is still reported, so a
    // caller can learn that two bytes are needed and try again.
    EXPECT_FALSE(base64Decode("Zm8=", out, 1, &length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(out[0], 0) << "nothing written to a short buffer";
    ASSERT_TRUE(base64Decode("Zm8=", out, 2, &length));
    EXPECT_EQ(std::string(out, 2), "fo");
    EXPECT_TRUE(base64Decode("", out, 0, &length));
    EXPECT_EQ(length, 0u);
    // The length pointer is optional; null is passed where only the verdict matters.
    EXPECT_FALSE(base64Decode("Zm8", out, 8, nullptr));
    EXPECT_FALSE(base64Decode("Zg==Zm9v", out, 8, nullptr)) << "characters after padding";
    EXPECT_FALSE(base64Decode("Zm9*", out, 8, nullptr));
    // The array is larger than the capacity of 1 given to the decoder, so a write past that
    // capacity would show in guard[1].
    char guard[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(base64Decode("Zg=A", guard, 1, nullptr));
    EXPECT_EQ(guard[1], 'x') << "no byte beyond the decoded length";
}

TEST_F(ByteCodecTest, RZRoundTripAndHeader) {
    std::string text;
    // The lines repeat every 37 rounds, which lets the packed size fall below a quarter of the
    // text.
    for (int i = 0; i < 2000; ++i)
        text += "round trip " + std::to_string(i % 37) + "\n";
    RRef<RMemBlock> packed = deflateToRZBlock(text.data(), text.size());
    ASSERT_TRUE(packed);
    EXPECT_TRUE(isRZBlock(packed));
    EXPECT_EQ(rzUncompressedSize(packed->data(), packed->size()), text.size());
    EXPECT_LT(packed->size(), text.size() / 4);
    RRef<RMemBlock> unpacked = inflateRZBlock(packed, true, 0, 1, 16);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(bytesOf(unpacked), text);
    // The heap number passed to inflateRZBlock must be the one the result reports.
    EXPECT_EQ(unpacked->heapId(), 1);

    std::vector<char> buffer(text.size());
    EXPECT_TRUE(inflateRZInto(buffer.data(), buffer.size(), packed->data(), packed->size()));
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), text);
    // A destination one byte short is refused outright; there is no partial success.
    EXPECT_FALSE(inflateRZInto(buffer.data(), buffer.size() - 1, packed->data(), packed->size()));

    // Skipping the six header bytes leaves a bare zlib stream. The flag is then false and the
    // caller supplies the unpacked size, since no header is there to state it.
    RRef<RMemBlock> bare = inflateToMemBlock(packed->data() + 6, packed->size() - 6, false,
                                             static_cast<std::uint32_t>(text.size()), 0, 4);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bytesOf(bare), text);
}

TEST_F(ByteCodecTest, RZOfEmptyInputIsAHeaderAndAValidStream) {
    RRef<RMemBlock> packed = deflateToRZBlock("", 0);
    ASSERT_TRUE(packed);
    // Even with nothing to pack, the zlib stream after the header has bytes of its own.
    ASSERT_GT(packed->size(), 6u);
    // The explicit length of 6 is needed on both sides, because the zero bytes of the size would
    // end an ordinary C string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(packed->data()), 6),
              std::string("RZ\0\0\0\0", 6));
    RRef<RMemBlock> unpacked = inflateRZBlock(packed, true, 0, 0, 4);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->size(), 0u);
}

TEST_F(ByteCodecTest, RZHeaderClaimsAreCheckedAndCapped) {
    const std::string text(5000, 'z');
    RRef<RMemBlock> packed = deflateToRZBlock(text.data(), text.size());
    std::vector<std::uint8_t> bytes(packed->data(), packed->data() + packed->size());
    // Overwrites the size field, bytes 2 to 5, with the high byte first: 4999 is 0x1387 and is
    // stored as 00 00 13 87.
    auto claim = [&bytes](std::uint32_t size) {
        for (int i = 0; i < 4; ++i)
            bytes[2 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    };
    claim(4999);
    EXPECT_FALSE(inflateToMemBlock(bytes.data(), bytes.size(), true, 0, 0, 4))
        << "a header claiming fewer bytes than the stream holds";
    // A claim that is too large is tolerated, unlike one that is too small: the result is cut down
    // to the 5000 bytes really produced.
    claim(6000);
    RRef<RMemBlock> more = inflateToMemBlock(bytes.data(), bytes.size(), true, 0, 0, 4);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->size(), 5000u) << "a window of the real length";
    claim(0xFFFFFFF0u); // absurd: capped to what the stream can expand to, well inside heap 0
    RRef<RMemBlock> absurd = inflateToMemBlock(bytes.data(), bytes.size(), true, 0, 0, 4);
    ASSERT_TRUE(absurd);
    EXPECT_EQ(absurd->size(), 5000u);

    bytes[bytes.size() - 1] ^= 0x55; // break the Adler-32
    // The true size is put back so that the damaged checksum is the only reason left to refuse the
    // block.
    claim(5000);
    EXPECT_FALSE(inflateToMemBlock(bytes.data(), bytes.size(), true, 0, 0, 4));
    // The next three inputs fail on the header alone: two bytes only, wrong letters, and five
    // bytes where six are needed.
    EXPECT_FALSE(inflateToMemBlock("RZ", 2, true, 0, 0, 4));
    EXPECT_FALSE(inflateToMemBlock("XZ\0\0\0\1xx", 8, true, 0, 0, 4));
    EXPECT_FALSE(inflateRZInto(nullptr, 0, "RZ\0\0\0", 5));
}

} // namespace

#include "engine/core/transcode.h"

namespace {

TEST_F(ByteCodecTest, TranscodeIntoABlock) {
    const char* text = "\xE6\x97\xA5\xE6\x9C\xAC"; // two kanji in UTF-8
    RRef<RMemBlock> sjis = transcode(TEXT_ENCODING_UTF8, text, 6, TEXT_ENCODING_SHIFT_JIS);
    ASSERT_TRUE(sjis);
    EXPECT_EQ(bytesOf(sjis), "\x93\xFA\x96\x7B");
    // With no heap argument the block comes from heap 0.
    EXPECT_EQ(sjis->heapId(), 0);
    RRef<RMemBlock> empty = transcode(TEXT_ENCODING_UTF8, "", 0, TEXT_ENCODING_UTF16LE);
    ASSERT_TRUE(empty) << "empty input gives an empty block, not null";
    EXPECT_EQ(empty->size(), 0u);
    // Detection makes sense only for a source, so it is refused as a target; a value outside the
    // enumeration is refused as well.
    EXPECT_FALSE(transcode(TEXT_ENCODING_UTF8, text, 6, TEXT_ENCODING_DETECT));
    EXPECT_FALSE(transcode(static_cast<TextEncoding>(9), text, 6, TEXT_ENCODING_UTF8));
}

} // namespace
