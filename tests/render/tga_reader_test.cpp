// TGA files built in code: true-colour and grey rows in both orientations, colour maps and
// run-length packets, including packets that overrun the picture and truncated streams.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/image_reader.h"
#include "engine/render/tga_reader.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::encodeTga;
using image_fixtures::pixelOf;
using image_fixtures::Rgba;
using image_fixtures::TgaFixture;
using image_fixtures::toBlock;

// Builds small TGA files from a fixture description, opens them through the general image reader
// factory and compares single pixels with the expected colours. A bad file can fail at two points:
// an inconsistent header yields no reader at all, while bad or missing pixel data shows only when
// decode runs. Plain rows can be read straight after opening, but colour-mapped and run-length
// pictures need a successful decode first.
class TgaReaderTest : public ::testing::Test {
protected:
    // Returns an empty reference when the factory refuses the file, which the header tests rely
    // on.
    RRef<RImageFileReader> open(const TgaFixture& fixture) {
        return createImageReader(toBlock(encodeTga(fixture)));
    }
    // As a fixture member it is built before the test body and destroyed after it, so it outlives
    // the readers the tests hold as locals.
    SmallHeaps heaps{4 << 20, 1 << 20};
};

TEST_F(TgaReaderTest, OrientationSetsThePitchSign) {
    TgaFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    // The identification bytes sit between the header and the pixels, so a reader that did not
    // skip them would shift every colour.
    fixture.id = {'h', 'i'};
    fixture.data = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}; // blue, green / red, white
    RRef<RImageFileReader> bottomUp = open(fixture);
    ASSERT_TRUE(bottomUp);
    EXPECT_EQ(bottomUp->fileKind(), IMAGE_KIND_TGA);
    EXPECT_TRUE(bottomUp->isBottomUp());
    EXPECT_FALSE(bottomUp->needsDecode());
    EXPECT_EQ(bottomUp->pixelFormat(), 2u);
    ImageBuffer image;
    ASSERT_TRUE(bottomUp->getImage(image));
    EXPECT_EQ(image.format, 21u);
    // Two pixels of 3 bytes make 6. The sign is negative because the file stores the bottom row
    // first, so stepping down the picture moves backwards in memory.
    EXPECT_EQ(image.pitch, -6);
    EXPECT_EQ(pixelOf(*bottomUp, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*bottomUp, 0, 1), (Rgba{0, 0, 255, 255}));

    // Bit 5 of the descriptor puts the first stored row at the top. The pixel bytes stay the same,
    // so blue moves from (0, 1) to (0, 0).
    fixture.descriptor = 0x20;
    RRef<RImageFileReader> topDown = open(fixture);
    ASSERT_TRUE(topDown);
    topDown->getImage(image);
    EXPECT_EQ(image.pitch, 6);
    EXPECT_EQ(pixelOf(*topDown, 0, 0), (Rgba{0, 0, 255, 255}));

    TgaFixture alpha;
    alpha.pixelDepth = 32;
    alpha.data = {1, 2, 3, 4};
    RRef<RImageFileReader> withAlpha = open(alpha);
    ASSERT_TRUE(withAlpha);
    EXPECT_TRUE(withAlpha->hasAlpha());
    // Stored order is blue, green, red, alpha, so 1, 2, 3, 4 reads back as (3, 2, 1, 4).
    EXPECT_EQ(pixelOf(*withAlpha, 0, 0), (Rgba{3, 2, 1, 4}));
}

TEST_F(TgaReaderTest, GreyOpensButIsNotHandedOut) {
    TgaFixture grey;
    grey.imageType = 3;
    grey.pixelDepth = 8;
    grey.data = {0x80};
    RRef<RImageFileReader> reader = open(grey);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->pixelFormat(), 40u);
    ImageBuffer image;
    // A reader that opened is no promise of an image, so the result of getImage has to be checked.
    EXPECT_FALSE(reader->getImage(image));
}

TEST_F(TgaReaderTest, ColourMapsAndPacketsDecode) {
    TgaFixture mapped;
    mapped.imageType = 1;
    mapped.width = 3;
    mapped.pixelDepth = 8;
    mapped.mapLength = 2;
    mapped.mapEntryBits = 24;
    // Entries are stored blue first: entry 0 is red and entry 1 is green, so the indices 1, 0, 1
    // give green, red, green.
    mapped.colourMap = {0, 0, 255, 0, 255, 0};
    mapped.data = {1, 0, 1};
    RRef<RImageFileReader> reader = open(mapped);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->needsDecode());
    ASSERT_TRUE(reader->decode(1));
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(*reader, 1, 0), (Rgba{255, 0, 0, 255}));

    mapped.data = {1, 2, 0}; // index 2 lies outside the two-entry map
    RRef<RImageFileReader> outside = open(mapped);
    ASSERT_TRUE(outside);
    // Indices are checked against the map while decoding, not when the file is opened.
    EXPECT_FALSE(outside->decode(1));

    TgaFixture packets;
    packets.imageType = 10;
    packets.width = 4;
    packets.height = 1;
    // The high bit of a packet's first byte marks a run and the low seven bits hold the count less
    // one: 0x82 repeats one pixel three times and 0x00 introduces a single raw pixel.
    packets.data = {0x82, 9, 8, 7, 0x00, 1, 2, 3}; // three of (9, 8, 7), then one raw pixel
    RRef<RImageFileReader> rle = open(packets);
    ASSERT_TRUE(rle);
    ASSERT_TRUE(rle->decode(1));
    EXPECT_EQ(pixelOf(*rle, 2, 0), (Rgba{7, 8, 9, 255}));
    EXPECT_EQ(pixelOf(*rle, 3, 0), (Rgba{3, 2, 1, 255}));
}

TEST_F(TgaReaderTest, OverrunningPacketsEndTheDecode) {
    TgaFixture fixture;
    fixture.imageType = 10;
    fixture.width = 4;
    fixture.height = 4;
    fixture.pixelDepth = 32;
    fixture.descriptor = 0x20;
    // Two raw pixels, then a run of 128 that would pass the end of the 16-pixel picture.
    fixture.data = {0x01, 1, 1, 1, 1, 2, 2, 2, 2, 0xFF, 9, 9, 9, 9};
    RRef<RImageFileReader> reader = open(fixture);
    ASSERT_TRUE(reader);
    // Two pixels plus 128 exceed 16, so the run is dropped whole instead of being cut to fit.
    // Decoding still succeeds, and the pixels from the third on stay zero.
    ASSERT_TRUE(reader->decode(1));
    EXPECT_EQ(pixelOf(*reader, 1, 0), (Rgba{2, 2, 2, 2}));
    EXPECT_EQ(pixelOf(*reader, 2, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixelOf(*reader, 3, 3), (Rgba{0, 0, 0, 0}));

    // Streams that end before the picture is complete are truncated files.
    for (const Bytes& stream : {Bytes{0x01, 1, 1, 1, 1}, Bytes{0x83, 1, 1}, Bytes{0x05, 1, 2, 3}}) {
        // At 4 bytes a pixel, the first stream promises two raw pixels but holds one, the second
        // has half of its run's pixel, and the third has 3 of 24 bytes.
        fixture.data = stream;
        RRef<RImageFileReader> cut = open(fixture);
        ASSERT_TRUE(cut);
        EXPECT_FALSE(cut->decode(1));
    }
}

TEST_F(TgaReaderTest, InconsistentHeadersAreRefused) {
    TgaFixture rows;
    rows.width = 4;
    rows.height = 4;
    rows.data = Bytes(47, 0); // one byte short of 4 rows of 12
    EXPECT_FALSE(open(rows));
    TgaFixture depth = rows;
    depth.pixelDepth = 12;
    // 64 bytes would be enough for 16 pixels even at 32 bits, so the refusal comes from the depth
    // and not from missing data.
    depth.data = Bytes(64, 0);
    EXPECT_FALSE(open(depth));
    TgaFixture empty = rows;
    empty.width = 0;
    EXPECT_FALSE(open(empty));
    TgaFixture mapped;
    mapped.imageType = 1;
    mapped.pixelDepth = 8;
    // 200 entries of 3 bytes need 600 bytes, and the map below has 30.
    mapped.mapLength = 200;
    mapped.mapEntryBits = 24;
    mapped.colourMap = Bytes(30, 0); // the map runs past the file
    EXPECT_FALSE(open(mapped));
    // Ten entries of 3 bytes match the 30 present, which leaves the index size as the only fault.
    mapped.mapLength = 10;
    mapped.pixelDepth = 40; // five-byte indices
    mapped.data = Bytes(5, 0);
    EXPECT_FALSE(open(mapped));
}

} // namespace
