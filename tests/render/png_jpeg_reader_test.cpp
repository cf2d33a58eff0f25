// PNG and JPEG files encoded in code by the libraries themselves, read back through the
// readers: colour types, transparency, bit depths, interlacing, palettes and colour spaces.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "engine/render/image_reader.h"
#include "engine/render/jpeg_reader.h"
#include "engine/render/png_reader.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::encodeJpeg;
using image_fixtures::encodePng;
using image_fixtures::pixelOf;
using image_fixtures::PngFixture;
using image_fixtures::Rgba;
using image_fixtures::toBlock;

// One row of three pixels whose indices run 2, 1, 0, against the palette order, so the expected
// row is blue, green, red. A reader that took entries in palette order would show red at x 0 and
// fail.
PngFixture paletteFixture() {
    PngFixture fixture;
    fixture.width = 3;
    fixture.colourType = PNG_COLOR_TYPE_PALETTE;
    fixture.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    fixture.rows = {2, 1, 0};
    return fixture;
}

class PngJpegReaderTest : public ::testing::Test {
protected:
    // Opens through the factory and decodes; the block stays alive in the fixture.
    RRef<RImageFileReader> decoded(const Bytes& bytes) {
        // Only the latest block is held here: a second call drops the fixture's reference to the
        // first one.
        file = toBlock(bytes);
        RRef<RImageFileReader> reader = createImageReader(file);
        EXPECT_TRUE(reader);
        // EXPECT_TRUE records a failure but carries on, so this check keeps a null reader from
        // being dereferenced.
        if (reader) {
            EXPECT_TRUE(reader->needsDecode());
            EXPECT_TRUE(reader->decode(1));
        }
        return reader;
    }
    // Folds a refused getImage() into 0, so a test that expects 0 is saying that no image is
    // handed out.
    std::uint32_t codeOf(const RImageFileReader& reader) {
        ImageBuffer image;
        return reader.getImage(image) ? image.format : 0;
    }

    // Declared before file because members are destroyed in reverse order: the block reference
    // goes while the heaps still exist.
    SmallHeaps heaps{4 << 20, 1 << 20};
    RRef<RMemBlock> file;
};

TEST_F(PngJpegReaderTest, PalettePngWithAndWithoutTransparency) {
    RRef<RImageFileReader> plain = decoded(encodePng(paletteFixture()));
    EXPECT_EQ(plain->fileKind(), IMAGE_KIND_PNG);
    EXPECT_TRUE(plain->hasPalette());
    // The code in the image buffer (21) and the reader's own pixelFormat() (20) are separate
    // answers and need not agree.
    EXPECT_EQ(codeOf(*plain), 21u);
    EXPECT_EQ(plain->pixelFormat(), 20u);
    EXPECT_EQ(pixelOf(*plain, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(*plain, 2, 0), (Rgba{255, 0, 0, 255}));

    PngFixture fixture = paletteFixture();
    // Two alpha bytes for three entries: index 0 becomes clear, index 1 gets 128, and index 2,
    // which has none, stays at 255. Pixel 2 uses index 0, so it is red with alpha 0.
    fixture.transAlpha = {0, 128};
    RRef<RImageFileReader> clear = decoded(encodePng(fixture));
    EXPECT_EQ(codeOf(*clear), 1u);
    EXPECT_EQ(clear->pixelFormat(), 2u);
    EXPECT_EQ(pixelOf(*clear, 2, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_EQ(pixelOf(*clear, 1, 0), (Rgba{0, 255, 0, 128}));
    EXPECT_EQ(pixelOf(*clear, 0, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(PngJpegReaderTest, GreyPngWithAndWithoutTransparency) {
    PngFixture fixture;
    fixture.width = 2;
    fixture.colourType = PNG_COLOR_TYPE_GRAY;
    fixture.rows = {10, 200};
    RRef<RImageFileReader> grey = decoded(encodePng(fixture));
    EXPECT_EQ(codeOf(*grey), 40u);
    EXPECT_EQ(grey->pixelFormat(), 40u);
    // One byte for each of the two pixels, with no row padding.
    EXPECT_EQ(grey->pitch(), 2);
    EXPECT_EQ(pixelOf(*grey, 1, 0), (Rgba{200, 200, 200, 255}));

    // Makes grey level 10, the first pixel's value, the transparent colour, which gives the image
    // an alpha channel without storing one.
    fixture.hasTransColour = true;
    fixture.transColour.gray = 10;
    RRef<RImageFileReader> keyed = decoded(encodePng(fixture));
    EXPECT_TRUE(keyed->hasAlpha());
    EXPECT_EQ(keyed->pixelFormat(), 50u);
    EXPECT_EQ(codeOf(*keyed), 0u); // grey with alpha bytes is not handed out

    PngFixture twoBit = fixture;
    twoBit.hasTransColour = false;
    twoBit.bitDepth = 2;
    twoBit.width = 4;
    twoBit.rows = {0x1B}; // levels 0, 1, 2, 3
    RRef<RImageFileReader> packed = decoded(encodePng(twoBit));
    EXPECT_EQ(codeOf(*packed), 40u);
    // 0x1B is 00 01 10 11 in bits, and the four levels are stretched over the full byte range:
    // level 1 becomes 255 / 3 = 85 (0x55) and level 3 becomes 255.
    EXPECT_EQ(pixelOf(*packed, 1, 0)[0], 0x55);
    EXPECT_EQ(pixelOf(*packed, 3, 0)[0], 0xFF);

    PngFixture greyAlpha;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // A single pixel, grey 77 then alpha 99. Unlike the keyed grey above, stored alpha comes out
    // as four channels with the grey repeated in the first three.
    greyAlpha.rows = {77, 99};
    RRef<RImageFileReader> ga = decoded(encodePng(greyAlpha));
    EXPECT_EQ(codeOf(*ga), 1u);
    EXPECT_EQ(pixelOf(*ga, 0, 0), (Rgba{77, 77, 77, 99}));
}

TEST_F(PngJpegReaderTest, SixteenBitRgbaKeepsTheHighBytes) {
    PngFixture fixture;
    fixture.width = 2;
    fixture.bitDepth = 16;
    fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // PNG stores 16-bit samples high byte first, so the first red sample is 0x1234 and reads back
    // as 0x12. The last alpha, 0x7FFF, reads back as 0x7F.
    fixture.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0,
                    0xFF, 0xFF, 0x00, 0x01, 0x80, 0x00, 0x7F, 0xFF};
    RRef<RImageFileReader> reader = decoded(encodePng(fixture));
    EXPECT_EQ(codeOf(*reader), 1u);
    EXPECT_EQ(reader->bitsPerPixel(), 32);
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{0x12, 0x56, 0x9A, 0xDE}));
    EXPECT_EQ(pixelOf(*reader, 1, 0), (Rgba{0xFF, 0x00, 0x80, 0x7F}));
}

TEST_F(PngJpegReaderTest, InterlacedMatchesProgressiveRows) {
    PngFixture fixture;
    // Neither 13 nor 11 is a multiple of 8, the size of the PNG interlace tile, so the passes must
    // also cope with partly filled tiles at the right and bottom edges.
    fixture.width = 13;
    fixture.height = 11;
    fixture.rows.resize(13 * 11 * 3);
    for (std::size_t i = 0; i < fixture.rows.size(); ++i)
        fixture.rows[i] = static_cast<std::uint8_t>(i * 7);
    RRef<RImageFileReader> plain = decoded(encodePng(fixture));
    // The next decoded() call overwrites file, and plain is still read after it, so the first
    // block gets its own reference.
    RRef<RMemBlock> keep = file;
    fixture.interlaced = true;
    RRef<RImageFileReader> interlaced = decoded(encodePng(fixture));
    ImageBuffer a, b;
    ASSERT_TRUE(plain->getImage(a));
    ASSERT_TRUE(interlaced->getImage(b));
    // Compares 13 * 11 * 3 = 429 bytes in one run, which relies on both images having 39-byte rows
    // without padding.
    EXPECT_EQ(Bytes(a.pixels, a.pixels + 13 * 11 * 3), Bytes(b.pixels, b.pixels + 13 * 11 * 3));
    // Checks the last pixel, at byte (130 + 12) * 3 = 426, against the source, so two decodes that
    // were wrong in the same way would not pass.
    EXPECT_EQ(pixelOf(*interlaced, 12, 10)[0], fixture.rows[(10 * 13 + 12) * 3]);
}

TEST_F(PngJpegReaderTest, OnePixelBitPaletteReadsAsIndices) {
    PngFixture fixture;
    fixture.width = 10;
    fixture.height = 2;
    fixture.bitDepth = 1;
    fixture.colourType = PNG_COLOR_TYPE_PALETTE;
    fixture.palette = {{1, 2, 3}, {4, 5, 6}};
    fixture.transAlpha = {50};
    // Ten one-bit pixels need two bytes a row, the last six bits being padding. 0xA0 0x40 gives
    // 1010000001, and 0x00 0xC0 sets only pixels 8 and 9.
    fixture.rows = {0xA0, 0x40, 0x00, 0xC0};
    file = toBlock(encodePng(fixture));
    // Uses the reader directly because decoded() would call decode(), and the one read of the file
    // is needed for decodePaletted().
    RPngReader reader;
    ASSERT_TRUE(reader.open(file));
    EXPECT_EQ(reader.pixelFormat(), 0u);
    ImageBuffer image;
    EXPECT_FALSE(reader.getImage(image));
    ASSERT_TRUE(reader.decodePaletted(1));
    EXPECT_FALSE(reader.decode(1)); // the file was read once
    PalettedImage paletted;
    // The view carries raw pointers to indices and table, so the returned block is held while they
    // are read.
    RRef<RMemBlock> owner = reader.getPalettedImage(paletted);
    ASSERT_TRUE(owner);
    EXPECT_EQ(paletted.bitsPerPixel, 8u);
    EXPECT_EQ(paletted.pitch, 10u);
    EXPECT_EQ(paletted.colourTableFormat, 2u);
    EXPECT_EQ(paletted.colourCount, 256u);
    const Bytes first(paletted.indices, paletted.indices + 10);
    EXPECT_EQ(first, (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(paletted.indices[10], 0);
    // Rows are now one byte per pixel with a pitch of 10, so byte 18 is pixel 8 of the second row.
    EXPECT_EQ(paletted.indices[18], 1);
    // Four bytes per entry, 256 entries, 1024 bytes. Entry 0 takes its alpha of 50 from the file,
    // entry 1 has none and gets 255, and the checked entries past the palette, 2 and 255, are
    // zero.
    const std::uint8_t* table = paletted.colourTable;
    EXPECT_EQ(Bytes(table, table + 8), (Bytes{1, 2, 3, 50, 4, 5, 6, 255}));
    EXPECT_EQ(Bytes(table + 8, table + 12), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(table + 1020, table + 1024), (Bytes{0, 0, 0, 0}));

    RPngReader rgb;
    PngFixture truecolour;
    truecolour.rows = {1, 2, 3};
    RRef<RMemBlock> other = toBlock(encodePng(truecolour));
    ASSERT_TRUE(rgb.open(other));
    EXPECT_FALSE(rgb.decodePaletted(1)); // no palette
}

TEST_F(PngJpegReaderTest, JpegRgbAndGrey) {
    // A flat colour leaves JPEG little detail to lose, so a tolerance of 3 per channel covers the
    // colour conversion and rounding.
    Bytes rgb(8 * 8 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 90;
    }
    RRef<RImageFileReader> colour = decoded(encodeJpeg(8, 8, 3, rgb, 100));
    EXPECT_EQ(colour->fileKind(), IMAGE_KIND_JPEG);
    EXPECT_FALSE(colour->hasAlpha());
    EXPECT_EQ(codeOf(*colour), 20u);
    EXPECT_EQ(colour->pitch(), 24);
    const Rgba p = pixelOf(*colour, 5, 5);
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 40, 3);
    EXPECT_NEAR(p[2], 90, 3);
    // decoded() has already used up the single decode.
    EXPECT_FALSE(colour->decode(1));

    // 9 x 3 does not fill whole 8 x 8 JPEG blocks, yet the pitch is the true width of 9.
    RRef<RImageFileReader> grey = decoded(encodeJpeg(9, 3, 1, Bytes(27, 128), 100));
    EXPECT_EQ(codeOf(*grey), 40u);
    EXPECT_EQ(grey->pitch(), 9);
    EXPECT_NEAR(pixelOf(*grey, 8, 2)[0], 128, 2);
}

TEST_F(PngJpegReaderTest, CmykJpegIsRefusedAtOpen) {
    const Bytes cmyk = encodeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 60));
    RRef<RMemBlock> block = toBlock(cmyk);
    // Four components do not change how the file is recognised. The refusal comes from open(),
    // after which decode() fails too and the factory returns a null reference.
    EXPECT_EQ(sniffImageKind(block), IMAGE_KIND_JPEG);
    RJpegReader reader;
    EXPECT_FALSE(reader.open(block));
    EXPECT_FALSE(reader.decode(1));
    EXPECT_FALSE(createImageReader(block));
}

} // namespace
