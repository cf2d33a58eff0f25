// convertImage and its parts: row converters, clipping, blending, DXT blocks, 8x8 tiles,
// swizzles, the run-length palette decoder and the bit routines.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/bit_routines.h"
#include "engine/render/image_buffer.h"
#include "engine/render/image_swizzle.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "engine/render/rle_palette.h"
#include "tests/render/owned_image.h"
#include "tests/support/small_heaps.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// The pixel at (x, y) of the bytes as they lie, read as a plain row layout whatever swizzle or
// tiling the format names.
Rgba storedPixelAt(const ImageBuffer& image, std::uint32_t x, std::uint32_t y) {
    Rgba out{};
    // The copy shares the pixel pointer with the original, so clearing the layout bits here
    // changes how the bytes are read without touching the caller's format.
    ImageBuffer plain = image;
    plain.format &= ~(PIXEL_MORTON_XY | PIXEL_MORTON_YX | PIXEL_TILES8);
    plain.readPixel(x, y, out.data());
    return out;
}

// Converts the whole source, origin to origin. The extent comes from the source alone, so a larger
// destination is only partly written.
bool convert(const OwnedImage& destination, const OwnedImage& source,
             ConvertOptions* options = nullptr) {
    return convertImage(destination.image, 0, 0, source.image, 0, 0,
                        static_cast<std::int32_t>(source.image.width),
                        static_cast<std::int32_t>(source.image.height), options);
}

class PixelConvertTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so these heaps are set up again for every
    // case and no test inherits another's allocations.
    SmallHeaps heaps{4 << 20, 1 << 20};
};

// Positions before an image's origin must move the start on the other side as well. Source x -3
// drops three columns, so the copy runs from source 0 to destination 2 + 3 = 5; only columns 5 to
// 7 remain there, giving width 3 and the values 1, 2, 3.
TEST_F(PixelConvertTest, ClippingShiftsBothSides) {
    OwnedImage source(40, 8, 1), destination(40, 8, 1);
    for (int i = 0; i < 8; ++i)
        source.bytes[i] = static_cast<std::uint8_t>(i + 1);
    ConvertOptions options;
    ASSERT_TRUE(convertImage(destination.image, 2, 0, source.image, -3, 0, 8, 1, &options));
    EXPECT_EQ(options.copiedWidth, 3u);
    EXPECT_EQ(options.copiedHeight, 1u);
    EXPECT_EQ(destination.bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 2, 3}));

    OwnedImage grey(2, 8, 1);
    // The negative offset is on the destination this time: two source columns are skipped and 8 -
    // 2 = 6 copied, so pixel 0 receives source column 2, which holds 3, spread over the three
    // colours with full alpha.
    ASSERT_TRUE(convertImage(grey.image, -2, 0, source.image, 0, 0, 8, 1, &options));
    EXPECT_EQ(options.copiedWidth, 6u);
    EXPECT_EQ(storedPixelAt(grey.image, 0, 0), (Rgba{3, 3, 3, 255}));

    // A rectangle entirely outside is a success with nothing copied, not a refusal. The options
    // still hold width 6 from the previous call, so the zero proves that the call writes the field
    // even when it has no work.
    for (std::int32_t x : {100, -100}) {
        EXPECT_TRUE(convertImage(destination.image, 0, 0, source.image, x, 0, 8, 1, &options));
        EXPECT_EQ(options.copiedWidth, 0u);
    }
}

// Each case converts one pixel and compares raw bytes, which pins down channel order and rounding.
// Examples: for 1 to 13 the output is the little-endian word 0x18FF, whose nibbles from the low
// end are alpha F, then F, 8 and 1 from the first three source bytes. For the luminance case the
// usual weights 0.299, 0.587 and 0.114 give 140.75, so 140 means the fraction is cut off. For 52,
// level F and alpha 8 become F0 and 80, not FF and 88.
TEST_F(PixelConvertTest, NamedConversionsGiveTheirValues) {
    struct Case {
        const char* name;
        std::uint32_t from, to;
        // One pixel in memory order. The lengths must match the pixel sizes of the two formats,
        // because the input replaces the source's bytes and the output is compared as a whole
        // vector.
        std::vector<std::uint8_t> in, out;
    } cases[] = {
        {"2 to 1 swaps bytes 0 and 2", 2, 1, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {"1 to 13", 1, 13, {0xFF, 0x80, 0x10, 0xF0}, {0xFF, 0x18}},
        {"grey to ARGB", 40, 3, {200}, {255, 200, 200, 200}},
        {"luminance 140", 2, 40, {100, 150, 200, 255}, {140}},
        {"52 widens by shifting", 52, 2, {0xF8}, {0xF0, 0xF0, 0xF0, 0x80}},
        {"24 to 4444 is opaque", 20, 13, {0xFF, 0x80, 0x10}, {0x1F, 0xF8}},
        {"30 to 31 swaps the fields", 30, 31, {0x1F, 0x00}, {0x00, 0xF8}},
        {"alpha to 24-bit is grey", 60, 20, {0x42}, {0x42, 0x42, 0x42}},
        {"alpha to 32-bit is white", 60, 2, {0x42}, {255, 255, 255, 0x42}},
        {"50 to 51 swaps", 50, 51, {7, 9}, {9, 7}},
        {"LA keeps its level", 51, 52, {0x9E, 0xC4}, {0xC9}},
        {"LA to 32-bit", 53, 1, {0x9C}, {0xC0, 0xC0, 0xC0, 0x90}},
        {"RGBA to L A", 2, 50, {100, 150, 200, 7}, {140, 7}},
        {"4444 to 4444", 13, 10, {0x34, 0x12}, {0x21, 0x43}},
    };
    for (const Case& c : cases) {
        OwnedImage source(c.from, 1, 1), destination(c.to, 1, 1);
        source.bytes = c.in;
        // Assigning a vector may move its storage, so the descriptor is pointed at the bytes again
        // before use.
        source.image.pixels = source.bytes.data();
        ASSERT_TRUE(convert(destination, source)) << c.name;
        EXPECT_EQ(destination.bytes, c.out) << c.name;
    }
}

TEST_F(PixelConvertTest, RefusedPairsAndPlainCopies) {
    struct Case {
        std::uint32_t from, to;
        bool accepted;
    } cases[] = {
        {10, 20, false}, {100, 2, false}, {2, 100, false}, {41, 41, true},  {120, 120, true},
        {30, 2, false},  {13, 20, false}, {40, 50, false}, {60, 40, false}, {1, 53, true},
        {52, 53, true},  {110, 2, false}, {2, 42, false},
    };
    for (const Case& c : cases) {
        // The lookup takes the destination format first, the reverse of the order in the cases and
        // in the failure messages.
        const ConverterChoice choice = findPixelConverter(c.to, c.from);
        EXPECT_EQ(choice.kind != ConverterChoice::REFUSED, c.accepted) << c.from << "->" << c.to;
        OwnedImage source(c.from, 4, 2, 0x5A), destination(c.to, 4, 2);
        // A format for which init asks for no bytes has nothing to convert, so such a pair is
        // judged by the lookup alone.
        if (source.bytes.empty() || destination.bytes.empty())
            continue;
        EXPECT_EQ(convert(destination, source), c.accepted) << c.from << "->" << c.to;
    }
    // Equal run-length formats copy the encoded bytes as they are; nothing is decoded on the way.
    OwnedImage rle(120, 4, 2, 0x21), copy(120, 4, 2);
    ASSERT_TRUE(convert(copy, rle));
    EXPECT_EQ(copy.bytes, rle.bytes);
}

// Converters that follow the accessors' channel rules must agree with them pixel by pixel,
// also on rows long enough for block-wise conversion.
TEST_F(PixelConvertTest, RowConvertersAgreeWithTheAccessors) {
    const std::uint32_t codes[] = {1, 2, 3, 4, 10, 11, 12, 13, 20, 21, 30, 31};
    // A fixed seed makes the same bytes on every run, so a mismatch can be reproduced.
    std::mt19937 random(11);
    for (std::uint32_t from : codes) {
        // Width 37 is not a multiple of 4, 8 or 16: after four blocks of 8 pixels, 5 are left
        // over, so the tail of a row is exercised as well as any block-wise part.
        OwnedImage source(from, 37, 3);
        for (auto& byte : source.bytes)
            byte = static_cast<std::uint8_t>(random());
        for (std::uint32_t to : codes) {
            if (findPixelConverter(to, from).kind == ConverterChoice::REFUSED)
                continue;
            OwnedImage destination(to, 37, 3), expected(to, 37, 3);
            ASSERT_TRUE(convert(destination, source)) << from << "->" << to;
            for (std::uint32_t y = 0; y < 3; ++y)
                for (std::uint32_t x = 0; x < 37; ++x) {
                    const Rgba p = storedPixelAt(source.image, x, y);
                    // The expected image goes through readPixel and writePixel one pixel at a
                    // time, with channel 0 in the low byte. It never calls the row converters, so
                    // the two results are independent.
                    expected.image.writePixel(x, y, p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
                }
            EXPECT_EQ(destination.bytes, expected.bytes) << from << "->" << to;
        }
    }
}

// The source alpha weighs the colours only. Alpha 0 leaves 10, 20, 30 and alpha 255 replaces them
// with 200, 100, 50, while the destination's own alpha of 40 survives in both pixels.
TEST_F(PixelConvertTest, BlendingKeepsTheDestinationAlpha) {
    OwnedImage destination(2, 2, 1), source(2, 2, 1);
    destination.bytes = {10, 20, 30, 40, 10, 20, 30, 40};
    source.bytes = {200, 100, 50, 0, 200, 100, 50, 255};
    destination.image.pixels = destination.bytes.data();
    source.image.pixels = source.bytes.data();
    ConvertOptions options;
    options.blend = true;
    ASSERT_TRUE(convert(destination, source, &options));
    EXPECT_EQ(destination.bytes, (std::vector<std::uint8_t>{10, 20, 30, 40, 200, 100, 50, 40}));
    OwnedImage half(1, 1, 1), halfSource(1, 1, 1);
    half.bytes = {0, 0, 0, 9};
    halfSource.bytes = {255, 255, 255, 128};
    half.image.pixels = half.bytes.data();
    halfSource.image.pixels = halfSource.bytes.data();
    ASSERT_TRUE(convert(half, halfSource, &options));
    EXPECT_EQ(half.bytes[0], 128); // trunc(128 / 255 x 255)
    EXPECT_EQ(half.bytes[3], 9);
}

TEST_F(PixelConvertTest, DxtBlocksDecodeOrCopy) {
    // One DXT1 block: colour 0 pure red, colour 1 pure blue, top row index 1, rest index 0.
    OwnedImage dxt(PIXEL_KIND_DXT1 | 2, 4, 4);
    // The colours are little-endian 5-6-5 words: 00 F8 is 0xF800, red, and 1F 00 is 0x001F, blue.
    // Index byte 0x55 is 01 four times, so the whole top row picks colour 1; the three zero bytes
    // pick colour 0.
    dxt.bytes = {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x00, 0x00, 0x00};
    dxt.image.pixels = dxt.bytes.data();
    OwnedImage rgba(2, 4, 4);
    ASSERT_TRUE(convert(rgba, dxt));
    EXPECT_EQ(storedPixelAt(rgba.image, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(storedPixelAt(rgba.image, 3, 3), (Rgba{255, 0, 0, 255}));
    OwnedImage bgr(21, 4, 4);
    ASSERT_TRUE(convert(bgr, dxt));
    // Offset 3 x 15 + 2 = 47 is the last of the 48 bytes, so this also shows that the 24-bit
    // output reaches the end of the image.
    EXPECT_EQ(bgr.bytes[3 * 15 + 2], 255); // R of the last pixel

    OwnedImage copy(PIXEL_KIND_DXT1 | 2, 4, 4);
    ASSERT_TRUE(convert(copy, dxt));
    EXPECT_EQ(copy.bytes, dxt.bytes);
    // Nothing is compressed on the CPU, and DXT images too small for their blocks are refused.
    OwnedImage toDxt5(PIXEL_KIND_DXT5 | 2, 4, 4);
    // Both an uncompressed source and a block of another DXT kind are refused; only the matching
    // kind above is copied through.
    EXPECT_FALSE(convert(toDxt5, rgba));
    EXPECT_FALSE(convert(toDxt5, dxt));
    // A 6 x 6 image touches 2 x 2 blocks, which take 32 bytes in DXT1, while four bits for each of
    // its 36 pixels come to only 18.
    OwnedImage ragged(PIXEL_KIND_DXT1 | 2, 6, 6), wide(2, 6, 6);
    EXPECT_FALSE(convert(wide, ragged));
}

TEST_F(PixelConvertTest, TilingPadsShortImagesAndSkipsPartialTiles) {
    // Each source row holds its number plus one, so a stored value names the row it came from and
    // 0 means that nothing arrived. Of the 20 rows only two full tiles of 8 can be used, and the
    // top 4 are dropped.
    OwnedImage source(40, 8, 20), tiled(40 | 0x100000, 8, 32);
    for (std::uint32_t y = 0; y < 20; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            source.image.writePixel(x, y, y + 1);
    ASSERT_TRUE(convert(tiled, source));
    // Pad (32 - 20) / 8 = 1 tile row; two tile rows: the bottom 16 source rows.
    for (std::uint32_t y = 0; y < 32; ++y) {
        // Row 8, the first after the padding, holds source row 4, so 8 - 4 + 1 = 5; row 23 holds
        // source row 19, so 20. The rows outside that range stay 0.
        const std::uint8_t expected = y >= 8 && y < 24 ? static_cast<std::uint8_t>(y - 4 + 1) : 0;
        EXPECT_EQ(storedPixelAt(tiled.image, 3, y)[0], expected) << y;
    }
}

TEST_F(PixelConvertTest, TileAndUntileRoundTrip) {
    OwnedImage source(2, 16, 16);
    std::mt19937 random(5);
    for (auto& byte : source.bytes)
        byte = static_cast<std::uint8_t>(random());
    OwnedImage tiled(2 | 0x100000, 16, 16);
    ASSERT_TRUE(convert(tiled, source));
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(storedPixelAt(tiled.image, x, y), storedPixelAt(source.image, x, y))
                << x << "," << y;
    // Formats 2 and 1 store red and blue in opposite order, so untiling has to convert as well.
    // The comparison is by channel, since the raw bytes differ.
    OwnedImage back(1, 16, 16);
    ASSERT_TRUE(convert(back, tiled));
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(storedPixelAt(back.image, x, y), storedPixelAt(source.image, x, y))
                << x << "," << y;
    // A tiled side of a size the tile copiers lack is refused.
    OwnedImage tiledLa(50 | 0x100000, 16, 16), la(2, 16, 16);
    EXPECT_TRUE(convert(tiledLa, la));
    OwnedImage tiled4(43 | 0x100000, 16, 16), four(43, 16, 16);
    EXPECT_FALSE(convert(tiled4, four));
}

// The stored index interleaves the coordinates with x in the lowest bit, and the wider side
// supplies the bits left over. For 4 x 2, index 6 is binary 110: x bit 0 is 0, y bit 0 is 1, x bit
// 1 is 1, hence pixel (2, 1).
TEST_F(PixelConvertTest, MortonXYStoresTheDocumentedOrder) {
    OwnedImage image(2, 4, 2);
    // Byte 0 of every pixel records its column and byte 1 its row, so after the in-place
    // reordering the bytes themselves tell where each pixel came from.
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            image.image.writePixel(x, y, x | y << 8);
    ASSERT_TRUE(swizzleMortonXY(image.image));
    const std::pair<int, int> order[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1},
                                         {2, 0}, {3, 0}, {2, 1}, {3, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(image.bytes[4 * i], order[i].first) << i;
        EXPECT_EQ(image.bytes[4 * i + 1], order[i].second) << i;
    }
    ASSERT_TRUE(unswizzleMortonXY(image.image));
    // The fourth stored pixel is column 3 again; in Morton order that place held pixel (1, 1), so
    // its first byte was 1.
    EXPECT_EQ(image.bytes[4 * 3], 3);
    // Width 6 is not a power of two, which bit interleaving needs.
    OwnedImage odd(2, 6, 4);
    EXPECT_FALSE(swizzleMortonYX(odd.image));
    OwnedImage nibbles(43, 8, 8);
    EXPECT_FALSE(swizzleTiles8(nibbles.image));
}

TEST_F(PixelConvertTest, SwizzledImagesRoundTripThroughConvert) {
    for (std::uint32_t flag : {PIXEL_MORTON_YX, PIXEL_MORTON_XY, PIXEL_TILES8}) {
        // Square, wide and tall shapes are all needed: with unequal sides the coordinates have
        // different bit counts, and the extra bits belong to x in one shape and to y in the other.
        for (auto [w, h] : {std::pair{16u, 16u}, std::pair{32u, 8u}, std::pair{8u, 32u}}) {
            OwnedImage source(2, w, h);
            std::mt19937 random(flag + w);
            for (auto& byte : source.bytes)
                byte = static_cast<std::uint8_t>(random());
            OwnedImage swizzled(2 | flag, w, h), back(2, w, h);
            ASSERT_TRUE(convert(swizzled, source)) << flag;
            // Without this check the round trip would also pass if both conversions ignored the
            // layout flag and simply copied.
            EXPECT_NE(swizzled.bytes, source.bytes) << flag;
            ASSERT_TRUE(convert(back, swizzled)) << flag;
            EXPECT_EQ(back.bytes, source.bytes) << flag << " " << w << "x" << h;
        }
    }
    // Row-major 8x8 tiles: the second tile of a 16-wide image starts at column 8.
    OwnedImage linear(40, 16, 8), tiles(40 | PIXEL_TILES8, 16, 8);
    for (std::uint32_t x = 0; x < 16; ++x)
        linear.image.writePixel(x, 0, x);
    ASSERT_TRUE(convert(tiles, linear));
    // With one byte a pixel a tile fills 64 bytes, so byte 64 begins the second tile and holds
    // column 8; a plain row layout would have it at byte 8.
    EXPECT_EQ(tiles.bytes[64], 8);
    EXPECT_EQ(tiles.bytes[1], 1);
}

TEST_F(PixelConvertTest, RunLengthPaletteFramesStayInBounds) {
    const std::uint32_t table[256] = {0, 0x11111111, 0x22222222};
    // A nonzero byte is a table index for one pixel; a zero is followed by a two-byte count, high
    // byte first, of pixels that get entry 0. Here 00 02 gives two such pixels, then index 1 gives
    // one more. The final count of 65535 has only one pixel of the six left to fill.
    std::vector<std::uint8_t> stream = {1, 2, 0, 0x00, 0x02, 1, 0, 0xFF, 0xFF};
    ImageBuffer source;
    source.init(120, 9, 1);
    source.pixels = stream.data();
    // The 0xEE fill shows that a zero run really writes its entry and does not just skip the
    // pixels.
    OwnedImage destination(2, 3, 2, 0xEE);
    ASSERT_TRUE(ImageBuffer::decodeRlePalette(destination.image, source, table));
    const std::vector<std::uint32_t> expected = {0x11111111, 0x22222222, 0, 0, 0x11111111, 0};
    std::vector<std::uint32_t> got(6);
    std::memcpy(got.data(), destination.bytes.data(), 24);
    EXPECT_EQ(got, expected); // the long zero run stops at the destination's end

    // A count cut off by the end of the stream stops the decode there.
    std::vector<std::uint8_t> cut = {2, 0, 0x00};
    // For this format the width times the height is the length of the stream in bytes, so the
    // decoder learns from here that only three bytes may be read.
    source.init(120, 3, 1);
    source.pixels = cut.data();
    OwnedImage small(2, 3, 1, 0xEE);
    ASSERT_TRUE(ImageBuffer::decodeRlePalette(small.image, source, table));
    // Index 2 fills the first pixel; the zero that follows has one count byte instead of two, so
    // the second pixel keeps its fill although the decode reports success.
    EXPECT_EQ(small.bytes[4], 0xEE);
    EXPECT_EQ(expandRlePalette(small.image, source, table), 1u);
}

TEST_F(PixelConvertTest, TiledRunLengthFramesEndUpLinear) {
    // 8x8 frame, entries 1 + row-from-bottom in tile order: decoded rows come out top-down.
    std::uint32_t table[256] = {};
    for (int i = 1; i < 256; ++i)
        table[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint8_t> stream(64);
    // The values run from 1 to 64, so no byte is zero and none can be taken for the start of a
    // run. Adding 1 to row times 8 plus column makes every value name a single pixel.
    for (int k = 0; k < 64; ++k)
        stream[k] = static_cast<std::uint8_t>(1 + tileOrderY[k] * 8 + tileOrderX[k]);
    ImageBuffer source;
    source.init(120, 8, 8);
    source.pixels = stream.data();
    OwnedImage destination(2 | 0x100000, 8, 8);
    ASSERT_TRUE(ImageBuffer::decodeRlePalette(destination.image, source, table));
    // The descriptor must still point at the caller's bytes after the reordering, not at any
    // working storage.
    EXPECT_EQ(destination.image.pixels, destination.bytes.data());
    // Row 0 of memory is the top row: row-from-bottom 7.
    EXPECT_EQ(destination.bytes[0], 1 + 7 * 8);
    // Memory row 7, column 5 is the bottom row, row-from-bottom 0, so its value is 1 + 0 x 8 + 5 =
    // 6.
    EXPECT_EQ(destination.bytes[4 * (7 * 8 + 5)], 1 + 5);
}

TEST(BitRoutinesTest, CountsAndPowers) {
    // Results stay between 8 and 8192, so zero and negative sizes give 8, and 10000 comes out
    // smaller than it went in.
    struct Case {
        std::int32_t in, out;
    } powers[] = {{-1, 8}, {0, 8}, {5, 8}, {9, 16}, {8192, 8192}, {10000, 8192}, {100, 128}};
    for (const Case& c : powers)
        EXPECT_EQ(nextPow2Clamped(c.in), c.out) << c.in;
    // Zero has no set bit to find; the answer is the full word width of 32.
    EXPECT_EQ(countTrailingZeros(0), 32);
    EXPECT_EQ(countTrailingZeros(0x80), 7);
    EXPECT_EQ(bitLength(0), 0);
    EXPECT_EQ(bitLength(0x80000000u), 32);
    EXPECT_EQ(bitLength(5), 3);
    MortonMasks masks;
    initMortonMasks(4, 2, masks);
    EXPECT_EQ(masks.n, 1u);
    // The complement is taken before the shift, so this is 0xFFFFFFFC. One bit of x and one of y
    // interleave in the two low bits, and all higher bits belong to the column because the image
    // is wider than it is tall; the row gets none.
    EXPECT_EQ(masks.columnExtra, ~1u << 1);
    EXPECT_EQ(masks.rowExtra, 0u);
}

} // namespace
