// Pixel format codes, the pitch rule, the three row layouts and the per-pixel accessors.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/render/image_buffer.h"
#include "engine/render/pixel_format.h"
#include "engine/render/pixel_routines.h"
#include "tests/render/owned_image.h"
#include "tests/support/small_heaps.h"

namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Whatever the stored layout, readPixel hands back four bytes in the order R, G, B, A, so
// expectations for all formats can be written the same way.
Rgba pixelAt(const ImageBuffer& image, std::uint32_t x, std::uint32_t y) {
    Rgba out{};
    image.readPixel(x, y, out.data());
    return out;
}

// Packs R into the lowest byte, the order writePixel takes: rgba(1, 2, 3, 4) is 0x04030201. It is
// independent of the order in which a format stores its bytes.
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
           std::uint32_t(a) << 24;
}

TEST(ImageBufferTest, InitFollowsThePitchRule) {
    // The pitch is the width in bits rounded up to whole bytes, and the size is pitch times
    // height. Format 21 takes 3 bytes per pixel: 3 x 3 = 9, times 2 rows is 18. Format 43 takes 4
    // bits: 9 pixels are 36 bits, so 5 bytes.
    struct Case {
        std::uint32_t format, width, height;
        std::int32_t pitch;
        std::uint32_t bytes;
    } cases[] =
        {
            {21, 3, 2, 9, 18},      {0x81002, 16, 16, 8, 128}, {0x84002, 16, 16, 16, 256},
            {43, 9, 1, 5, 5},       {2, 5, 3, 20, 60},         {13, 7, 2, 14, 28},
            {0x12002, 9, 4, 3, 12}, // 2 bits per pixel: ceil(9 / 4)
        };
    for (const Case& c : cases) {
        ImageBuffer image;
        // init only describes the image: it sets the pitch and returns the bytes needed, and
        // pixels stays null until the caller attaches memory of that size.
        EXPECT_EQ(image.init(c.format, c.width, c.height), c.bytes) << c.format;
        EXPECT_EQ(image.pitch, c.pitch) << c.format;
        EXPECT_EQ(image.pixels, nullptr);
    }
    ImageBuffer unsized;
    unsized.pitch = 77;
    // A format without a known pixel size returns 0, so callers have to check the result before
    // relying on the pitch, which may be left from earlier use.
    EXPECT_EQ(unsized.init(110, 8, 8), 0u);
    EXPECT_EQ(unsized.pitch, 77); // left unchanged
    ImageBuffer huge;
    EXPECT_EQ(huge.init(2, 65536, 65536), 0u); // 16 GiB does not fit the 32-bit count
}

TEST(ImageBufferTest, FormatPropertiesCoverBlockKinds) {
    EXPECT_FALSE(pixelFormatHasAlpha(0x81014));
    EXPECT_TRUE(pixelFormatHasAlpha(0x81002));
    EXPECT_TRUE(pixelFormatHasAlpha(0x82014));
    EXPECT_EQ(pixelFormatBitsPerPixel(0x1014), 4u);
    EXPECT_EQ(pixelFormatBitsPerPixel(0x1002), 8u);
    // Codes with no size answer 0 bits instead of failing, so a caller must not divide by the
    // result unchecked.
    EXPECT_EQ(pixelFormatBitsPerPixel(0x1003), 0u);
    EXPECT_EQ(pixelFormatBitsPerPixel(0x33000), 0u);
    EXPECT_EQ(pixelFormatBitsPerPixel(999), 0u);
    // The tiling and swap bits are stripped before the lookup, so format 2 keeps its 32 bits with
    // both set.
    EXPECT_EQ(pixelFormatBitsPerPixel(2 | PIXEL_TILED_MASK | PIXEL_SWAPPED_565), 32u);
}

TEST(ImageBufferTest, BottomUpRowsAreAddressedFromTheEnd) {
    std::vector<std::uint8_t> bytes(64, 0);
    ImageBuffer image;
    image.init(2, 4, 4);
    // A negative pitch marks the rows as stored bottom-up, while pixels still points at the lowest
    // address. Row 0 of 4 is then the last in memory, at (4 - 1) x 16 = 48, and row 3 is at 0.
    image.pitch = -16;
    image.pixels = bytes.data();
    image.writePixel(0, 0, rgba(1, 2, 3, 4));
    EXPECT_EQ(bytes[48], 1);
    image.writePixel(0, 3, rgba(9, 8, 7, 6));
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(pixelAt(image, 0, 0), (Rgba{1, 2, 3, 4}));
}

// An 8192-pixel-wide 32-bit image has a pitch of 32768: it must stay positive and address
// bottom-up rows inside the memory.
TEST(ImageBufferTest, WideImagesKeepTheirPitch) {
    SmallHeaps heaps(4 << 20, 1 << 20);
    OwnedImage wide(1, 8192, 2);
    // 8192 x 4 = 32768 is one more than a signed 16-bit value can hold, so a pitch narrowed to
    // that type would turn negative and be taken for a bottom-up image.
    ASSERT_EQ(wide.image.pitch, 32768);
    wide.image.pitch = -32768;
    wide.image.writePixel(8191, 0, rgba(0x11, 0x22, 0x33, 0x44));
    // The offset is one full row, then 8191 pixels of 4 bytes, then 2, the byte in which format 1
    // keeps R.
    EXPECT_EQ(wide.bytes[32768 + 8191 * 4 + 2], 0x11); // row 0 is the second row in memory
    wide.image.writePixel(8191, 1, rgba(0x55, 0, 0, 0));
    EXPECT_EQ(wide.bytes[8191 * 4 + 2], 0x55);
}

TEST(ImageBufferTest, NibbleLayoutsKeepHighNibbles) {
    OwnedImage image(13, 1, 1);
    // Four bits per channel survive: the high nibble is kept and doubled on reading, so 0x10
    // becomes 1 and then 0x11. It is cut off, not rounded: 0x3C gives 0x33, though 0x44 is nearer.
    image.image.writePixel(0, 0, rgba(0x10, 0x40, 0xFF, 0x80));
    EXPECT_EQ(pixelAt(image.image, 0, 0), (Rgba{0x11, 0x44, 0xFF, 0x88}));
    const std::uint32_t value = rgba(0x3C, 0x9A, 0xE1, 0x57);
    for (std::uint32_t format : {10u, 11u, 12u, 13u}) {
        OwnedImage one(format, 1, 1);
        one.image.writePixel(0, 0, value);
        EXPECT_EQ(pixelAt(one.image, 0, 0), (Rgba{0x33, 0x99, 0xEE, 0x55})) << format;
    }
    // Field order: format 10 keeps R in bits 0-3, 11 keeps B there.
    OwnedImage ten(10, 1, 1), eleven(11, 1, 1);
    ten.image.writePixel(0, 0, rgba(0xF0, 0, 0, 0));
    eleven.image.writePixel(0, 0, rgba(0, 0, 0xF0, 0));
    EXPECT_EQ(ten.bytes[0], 0x0F);
    EXPECT_EQ(eleven.bytes[0], 0x0F);
}

TEST(ImageBufferTest, Rgb565ReadsBothWordOrders) {
    // Bytes 00 F8 form the little-endian word 0xF800, whose top five bits are red in format 31 and
    // blue in format 30. The swap bit reads the word big-endian and also trades those roles:
    // format 30 with it gives red on top. The last case, 0x07E0, is the six green bits in the
    // middle.
    struct Case {
        std::uint32_t format;
        std::uint8_t b0, b1;
        Rgba expected;
    } cases[] = {
        {31, 0x00, 0xF8, {255, 0, 0, 255}},
        {30, 0x00, 0xF8, {0, 0, 255, 255}},
        {30 | PIXEL_SWAPPED_565, 0xF8, 0x00, {255, 0, 0, 255}},
        {31 | PIXEL_SWAPPED_565, 0xF8, 0x00, {0, 0, 255, 255}},
        {30, 0xE0, 0x07, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        std::uint8_t bytes[2] = {c.b0, c.b1};
        ImageBuffer image;
        image.init(c.format, 1, 1);
        image.pixels = bytes;
        EXPECT_EQ(pixelAt(image, 0, 0), c.expected) << std::hex << c.format;
    }
    // Only 5, 6 and 5 bits are stored, so the masks compare just the bits that survive. There is
    // no room for alpha: the 0x12 written is lost and 255 is read back.
    for (std::uint32_t format : {30u, 31u, 30u | PIXEL_SWAPPED_565, 31u | PIXEL_SWAPPED_565}) {
        OwnedImage image(format, 1, 1);
        image.image.writePixel(0, 0, rgba(0xAB, 0xCD, 0x6F, 0x12));
        const Rgba back = pixelAt(image.image, 0, 0);
        EXPECT_EQ(back[0] & 0xF8, 0xAB & 0xF8) << format;
        EXPECT_EQ(back[1] & 0xFC, 0xCD & 0xFC) << format;
        EXPECT_EQ(back[2] & 0xF8, 0x6F & 0xF8) << format;
        EXPECT_EQ(back[3], 255);
    }
}

TEST(ImageBufferTest, EveryAccessorLayoutRoundTrips) {
    // Each expectation shows what a layout can hold. A channel with no storage reads as 255 for
    // alpha in the colour formats; formats 40 to 53 keep R and repeat it over all three colours;
    // 52 and 53 hold nibbles, so 0xC4 returns as 0xCC and 0x9E as 0x99.
    struct Case {
        std::uint32_t format;
        Rgba expected; // of writing (0xC4, 0x5B, 0x37, 0x9E)
    } cases[] = {
        {1, {0xC4, 0x5B, 0x37, 0x9E}},
        {2, {0xC4, 0x5B, 0x37, 0x9E}},
        {3, {0xC4, 0x5B, 0x37, 0x9E}},
        {4, {0xC4, 0x5B, 0x37, 0x9E}},
        {20, {0xC4, 0x5B, 0x37, 255}},
        {21, {0xC4, 0x5B, 0x37, 255}},
        {40, {0xC4, 0xC4, 0xC4, 255}},
        {50, {0xC4, 0xC4, 0xC4, 0x9E}},
        {51, {0xC4, 0xC4, 0xC4, 0x9E}},
        {52, {0xCC, 0xCC, 0xCC, 0x99}},
        {53, {0xCC, 0xCC, 0xCC, 0x99}},
        {60, {0, 0, 0, 0x9E}},
        {100, {0xC4, 0, 0, 0}},
        {121, {0xC4, 0, 0, 0}},
        {42, {0, 0, 0, 0}}, // known size only: reads zero, writes nothing
    };
    for (const Case& c : cases) {
        OwnedImage image(c.format, 2, 2);
        // Pixel (1, 1) needs both a row and a column step, so a wrong pitch or pixel size shows up
        // where (0, 0) would hide it.
        image.image.writePixel(1, 1, rgba(0xC4, 0x5B, 0x37, 0x9E));
        EXPECT_EQ(pixelAt(image.image, 1, 1), c.expected) << c.format;
    }
    // The memory orders of the 32-bit layouts.
    OwnedImage argb(3, 1, 1);
    // Format 3 lays its bytes out as A, R, G, B, which a round trip alone would not reveal.
    argb.image.writePixel(0, 0, rgba(1, 2, 3, 4));
    EXPECT_EQ(argb.bytes, (std::vector<std::uint8_t>{4, 1, 2, 3}));
}

TEST(ImageBufferTest, TiledLayoutStoresMortonOrderFromTheBottom) {
    // 16 x 16 one-byte pixels make four tiles of 64 bytes, and the value y x 16 + x is different
    // for every pixel, so each stored byte tells where it came from.
    OwnedImage image(40 | 0x100000, 16, 16);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            image.image.writePixel(x, y, y * 16 + x);
    // Stored index k of the first tile holds column tileOrderX[k] of the bottom rows.
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(image.bytes[k], (15 - tileOrderY[k]) * 16 + tileOrderX[k]) << k;
    // Bytes 0 to 63 are the first tile, so byte 64 starts the second, at column 8 of row 15: 248.
    // Two tiles make up a tile row, so the next one starts at 128, with row 7 as its lowest: 112.
    EXPECT_EQ(image.bytes[64], 15 * 16 + 8); // second tile of the bottom tile row
    EXPECT_EQ(image.bytes[128], 7 * 16 + 0); // the tile row above
    EXPECT_EQ(pixelAt(image.image, 9, 3)[0], 3 * 16 + 9);
    // A tiled image whose tiles overhang its memory drops the pixels outside it.
    OwnedImage ragged(40 | 0x100000, 9, 9);
    // 9 x 9 is not a whole number of 8 x 8 tiles. Pixel (8, 8), on the bottom row, still lands
    // inside the memory, while (8, 0) is eight rows up in the next tile row and falls past the
    // end: its write is lost and it reads as 0.
    ragged.image.writePixel(8, 0, 0x55);
    ragged.image.writePixel(8, 8, 0x66);
    EXPECT_EQ(pixelAt(ragged.image, 8, 0)[0], 0u);
    EXPECT_EQ(pixelAt(ragged.image, 8, 8)[0], 0x66u);
}

TEST(ImageBufferTest, FillRectSwapsNegativeEdgesAndClips) {
    OwnedImage image(40, 16, 2);
    // The arguments are a position and a size. A width of -4 from x = 10 reaches back to 6, and
    // the right edge is exclusive, so columns 6 to 9 are filled.
    image.image.fillRect(10, 0, -4, 1, 0xFF);
    for (std::uint32_t x = 0; x < 16; ++x)
        EXPECT_EQ(image.bytes[x], x >= 6 && x <= 9 ? 0xFF : 0) << x;
    // This rectangle and the next lie wholly outside the 16 x 2 image, past its end and before its
    // start, and must write nothing. The third overhangs the corner and is cut to columns 14 and
    // 15 of row 1.
    image.image.fillRect(20, 5, 3, 3, 0x77);
    image.image.fillRect(-100, -100, 50, 50, 0x77);
    image.image.fillRect(14, 1, 10, 10, 0x33);
    EXPECT_EQ(image.bytes[16 + 13], 0);
    EXPECT_EQ(image.bytes[16 + 14], 0x33);
    EXPECT_EQ(image.bytes[16 + 15], 0x33);
    EXPECT_EQ(std::count(image.bytes.begin(), image.bytes.end(), 0x77), 0);
}

TEST(ImageBufferTest, IntersectRectReportsEmptyOverlaps) {
    ImageRect out;
    EXPECT_TRUE(intersectRect(out, {0, 0, 10, 10}, {5, -5, 20, 3}));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.top, 0);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 3);
    // Right and bottom edges are exclusive, so rectangles that only share the edge x = 10 do not
    // overlap. The output is then cleared, not left with the previous intersection.
    EXPECT_FALSE(intersectRect(out, {0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_EQ(out.right, 0);
}

TEST(ImageBufferTest, PaletteEntriesAndPixelRoutines) {
    std::uint8_t table[8] = {};
    // Entries are 4 bytes wide in format 2, so entry 1 starts at byte 4. In the 16-bit table
    // below, the same index starts at byte 2.
    writePaletteEntry(table, 1, 0x10, 0x20, 0x30, 0x40, false, 2);
    EXPECT_EQ(table[4], 0x10);
    EXPECT_EQ(table[7], 0x40);
    std::uint8_t words[4] = {};
    writePaletteEntry(words, 1, 0xFF, 0, 0, 0, true, 30);
    EXPECT_EQ(words[2], 0xF8);                          // big-endian R5 G6 B5
    writePaletteEntry(words, 0, 1, 1, 1, 1, false, 40); // not a table layout
    EXPECT_EQ(words[0], 0);

    // Each of the four nibbles is doubled into a byte, keeping their order: 1, F, 2, E become 11,
    // FF, 22, EE.
    EXPECT_EQ(expandNibbles(0x1F2E), 0x11FF22EEu);
    const std::uint8_t four[4] = {0x1A, 0x2B, 0x3C, 0x4D};
    std::uint8_t two[2];
    // Keeps the high nibble of each byte and puts the first of a pair in the low half: 0x1A and
    // 0x2B give 0x21. expandNibblePair below emits the high half first, so running one after the
    // other exchanges the two pixels.
    packNibblePairs(four, two);
    EXPECT_EQ(two[0], 0x21);
    EXPECT_EQ(two[1], 0x43);
    std::uint8_t pair[2];
    expandNibblePair(0x3C, pair);
    EXPECT_EQ(pair[0], 0x33);
    EXPECT_EQ(pair[1], 0xCC);
    std::uint8_t fields[3];
    const std::uint8_t word[2] = {0x1F, 0xF8};
    // The bytes 1F F8 read little-endian are 0xF81F: the top and bottom fields are full, the
    // middle one is empty.
    expandRgb565(word, fields);
    EXPECT_EQ(fields[0], 255);
    EXPECT_EQ(fields[1], 0);
    EXPECT_EQ(fields[2], 255);
    expandRgb565Swapped(word, fields);
    // 24 shifted up by three is 192, with the low three bits left at zero; repeating the top bits
    // there would give 198.
    EXPECT_EQ(fields[0], 192); // word 0x1FF8: low field 24
    // The first byte in memory becomes the lowest of the word, the same order that rgba() packs.
    EXPECT_EQ(loadPixel32(four), 0x4D3C2B1Au);
}

TEST(ImageBufferTest, CreateImageBufferAllocatesFromTheImageHeap) {
    SmallHeaps heaps(4 << 20, 1 << 20);
    ImageBuffer image;
    // Describes the image and attaches memory in one step: 16 x 4 x 8 = 512 bytes. image.pixels
    // only borrows from the block, so the returned reference has to be kept as long as the image
    // is used.
    RRef<RMemBlock> block = createImageBuffer(2, 16, 8, -1, image);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->heapId(), 1);
    EXPECT_EQ(block->size(), 512u);
    EXPECT_EQ(image.pixels, block->data());
    EXPECT_FALSE(createImageBuffer(2, 1024, 1024, -1, image)); // more than the heap has
    // A failed allocation replaces the pointer of the earlier call with null, but the pitch is
    // already that of the new size, 1024 x 4 = 4096. Test the returned block or pixels, not the
    // pitch, to learn whether there is memory.
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.pitch, 4096);
    // A format with no known size needs 0 bytes and yields a real, empty block instead of null, so
    // a non-null result alone does not mean there is room for pixels.
    RRef<RMemBlock> empty = allocateImageBlock(110, 8, 8);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
}

} // namespace
