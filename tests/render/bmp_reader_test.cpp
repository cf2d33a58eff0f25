// BMP files built in code: straight 24/32-bit pixels, palettes, run-length data, 16-bit and
// bit-field colours, and headers or streams that do not hold together.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "engine/render/bmp_reader.h"
#include "engine/render/image_reader.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/small_heaps.h"

namespace {

using image_fixtures::BmpFixture;
using image_fixtures::Bytes;
using image_fixtures::encodeBmp;
using image_fixtures::pixelOf;
using image_fixtures::Rgba;
using image_fixtures::toBlock;

class BmpReaderTest : public ::testing::Test {
protected:
    // Opens and, when needed, decodes; fails the test when either step fails.
    RRef<RBmpReader> load(const BmpFixture& fixture) {
        RRef<RBmpReader> reader(new RBmpReader);
        file = toBlock(encodeBmp(fixture));
        EXPECT_TRUE(reader->open(file));
        if (reader->needsDecode()) {
            EXPECT_TRUE(reader->decode(1));
        }
        return reader;
    }
    bool decodes(const BmpFixture& fixture) {
        RBmpReader reader;
        return reader.open(toBlock(encodeBmp(fixture))) && reader.decode(1);
    }

    SmallHeaps heaps{4 << 20, 1 << 20};
    RRef<RMemBlock> file;
};

TEST_F(BmpReaderTest, BottomUp24BitPixelsComeStraightFromTheFile) {
    BmpFixture fixture;
    fixture.width = 3;
    fixture.height = 2;
    // Bottom row first: blue pixels, then the top row red, green, white.
    fixture.data = {255, 0, 0,   255, 0,   0, 255, 0,   0,   0, 0, 0,
                    0,   0, 255, 0,   255, 0, 255, 255, 255, 0, 0, 0};
    RRef<RBmpReader> reader = load(fixture);
    EXPECT_FALSE(reader->needsDecode());
    EXPECT_EQ(reader->pitch(), 12);
    EXPECT_TRUE(reader->isBottomUp());
    EXPECT_FALSE(reader->hasAlpha());
    ImageBuffer image;
    RRef<RMemBlock> owner = reader->getImage(image);
    EXPECT_EQ(owner.get(), file.get());
    EXPECT_EQ(image.format, 21u);
    EXPECT_EQ(image.pitch, -12);
    EXPECT_EQ(reader->pixels(), file->data() + 54);
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*reader, 2, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelOf(*reader, 1, 1), (Rgba{0, 0, 255, 255}));
}

TEST_F(BmpReaderTest, ThirtyTwoBitReportsAlpha) {
    BmpFixture fixture;
    fixture.bitCount = 32;
    fixture.height = -1;
    fixture.data = {10, 20, 30, 40};
    RRef<RBmpReader> reader = load(fixture);
    EXPECT_TRUE(reader->hasAlpha());
    EXPECT_FALSE(reader->isBottomUp());
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{30, 20, 10, 40}));
    ImageBuffer image;
    reader->getImage(image);
    EXPECT_EQ(image.format, 1u);
    EXPECT_EQ(image.pitch, 4);
}

TEST_F(BmpReaderTest, PalettesDecodeToCode13WithEntryZeroTransparent) {
    BmpFixture fixture;
    fixture.width = 2;
    fixture.bitCount = 8;
    fixture.coloursUsed = 2;
    fixture.colours = {0x00FF0000, 0x0000FF00};
    fixture.data = {0, 1, 0, 0};
    RRef<RBmpReader> reader = load(fixture);
    const Bytes before(file->data(), file->data() + file->size());
    ImageBuffer image;
    ASSERT_TRUE(reader->getImage(image));
    EXPECT_EQ(image.format, 13u);
    EXPECT_EQ(reader->bitsPerPixel(), 16);
    EXPECT_FALSE(reader->hasAlpha());
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{255, 0, 0, 0}));
    EXPECT_EQ(pixelOf(*reader, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(Bytes(file->data(), file->data() + file->size()), before); // table left alone

    // Without a count, all 256 entries are read; 1-bit and 4-bit files decode the same way.
    BmpFixture full = fixture;
    full.coloursUsed = 0;
    full.colours.assign(256, 0x00102030);
    full.data = {200, 0, 0, 0};
    EXPECT_EQ(pixelOf(*load(full), 0, 0), (Rgba{0x11, 0x22, 0x33, 255}));
    BmpFixture mono;
    mono.width = 10;
    mono.bitCount = 1;
    mono.colours = {0x00000000, 0x00FFFFFF};
    mono.data = {0x40, 0x40, 0, 0}; // pixels 1 and 9 set
    RRef<RBmpReader> monoReader = load(mono);
    EXPECT_EQ(pixelOf(*monoReader, 1, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelOf(*monoReader, 9, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixelOf(*monoReader, 2, 0)[3], 0);
    BmpFixture nibbles;
    nibbles.width = 3;
    nibbles.bitCount = 4;
    nibbles.compression = 3; // bit fields named for a palette image still decode
    nibbles.colours.assign(16, 0x000000FF);
    nibbles.data = {0x01, 0x20, 0, 0};
    RRef<RBmpReader> nibbleReader = load(nibbles);
    EXPECT_EQ(pixelOf(*nibbleReader, 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(*nibbleReader, 0, 0)[3], 0);
}

// A file index beyond the table reads as transparent, never past the table.
TEST_F(BmpReaderTest, IndicesPastTheTableAreTransparent) {
    BmpFixture fixture;
    fixture.bitCount = 8;
    fixture.coloursUsed = 1;
    fixture.colours = {0x00FFFFFF};
    fixture.data = {7, 0, 0, 0};
    EXPECT_EQ(pixelOf(*load(fixture), 0, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(BmpReaderTest, RunLengthStreams) {
    BmpFixture rle8;
    rle8.width = 4;
    rle8.height = 2;
    rle8.bitCount = 8;
    rle8.compression = 1;
    rle8.colours.assign(256, 0);
    rle8.colours[0] = 0x00808080;
    rle8.colours[5] = 0x00FF0000;
    rle8.data = {3, 5, 0, 0, 0, 1};
    RRef<RBmpReader> reader = load(rle8);
    EXPECT_EQ(reader->pixelFormat(), 0xFF000u);
    for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(pixelOf(*reader, x, 1),
                  x < 3 ? (Rgba{255, 0, 0, 255}) : (Rgba{0x88, 0x88, 0x88, 0}))
            << x;
        EXPECT_EQ(pixelOf(*reader, x, 0)[3], 0) << x;
    }

    // An absolute run of 3 bytes is padded to an even length before the next pair.
    BmpFixture literal = rle8;
    literal.colours[6] = 0x0000FF00;
    literal.colours[7] = 0x000000FF;
    literal.data = {0, 3, 5, 6, 7, 0xEE, 1, 6, 0, 1};
    RRef<RBmpReader> literalReader = load(literal);
    EXPECT_EQ(pixelOf(*literalReader, 2, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(*literalReader, 3, 1), (Rgba{0, 255, 0, 255}));

    BmpFixture rle4;
    rle4.width = 6;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.colours = {0, 0x00110000, 0x00220000};
    rle4.coloursUsed = 3;
    rle4.data = {5, 0x12, 0, 1};
    RRef<RBmpReader> reader4 = load(rle4);
    const std::uint8_t reds[] = {0x11, 0x22, 0x11, 0x22, 0x11, 0};
    for (std::uint32_t x = 0; x < 6; ++x)
        EXPECT_EQ(pixelOf(*reader4, x, 0)[0], reds[x]) << x;

    // A delta moves right and up; a move past the row's end stays on that row, so what
    // follows until the end of the line is dropped rather than drawn on the row above.
    BmpFixture delta = rle8;
    delta.data = {0, 2, 5, 0, 1, 5, 0, 0, 1, 5, 0, 1};
    RRef<RBmpReader> deltaReader = load(delta);
    EXPECT_EQ(pixelOf(*deltaReader, 0, 0)[0], 255);
    for (std::uint32_t x = 0; x < 4; ++x)
        EXPECT_EQ(pixelOf(*deltaReader, x, 1)[3], 0) << x;
    EXPECT_EQ(pixelOf(*deltaReader, 1, 0)[3], 0);
    BmpFixture up = rle8;
    up.data = {0, 2, 2, 1, 1, 5, 0, 1};
    EXPECT_EQ(pixelOf(*load(up), 2, 0)[0], 255);
}

TEST_F(BmpReaderTest, FaultyRunLengthStreamsFail) {
    BmpFixture base;
    base.width = 2;
    base.height = 2;
    base.bitCount = 8;
    base.compression = 1;
    base.colours.assign(256, 0);
    struct Case {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"a run above the top row", {2, 1, 0, 0, 2, 1, 0, 0, 1, 1, 0, 1}},
        {"a delta above the top row", {0, 2, 0, 5, 1, 1, 0, 1}},
        {"no end-of-bitmap", {2, 1}},
        {"a literal cut short", {0, 4, 1, 1}},
        {"a delta cut short", {0, 2, 1}},
        {"a huge literal", {0, 200, 1, 1, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        BmpFixture fixture = base;
        fixture.data = c.stream;
        EXPECT_FALSE(decodes(fixture)) << c.name;
    }
    BmpFixture fine = base;
    fine.data = {0, 0, 0, 0, 0, 1}; // two end-of-lines then the end: nothing drawn
    EXPECT_TRUE(decodes(fine));
}

// Rows as encoders write them: each one filled to the width, or past it, then ended by an
// end-of-line code (or, for the last, the end of the bitmap). A full row must not carry the
// position to the row above, or the end-of-line code would skip a row.
TEST_F(BmpReaderTest, RunLengthRowsEndAtTheEndOfLine) {
    struct Case {
        const char* name;
        std::uint32_t compression;
        Bytes stream;
        const char* rows; // expected indices, top row first
    } cases[] = {
        {"RLE8 whole rows", 1, {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 0, 0, 1}, "333222111"},
        {"RLE8 last row ended by the end of the bitmap",
         1,
         {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 1},
         "333222111"},
        {"RLE8 runs and literals past the width",
         1,
         {4, 1, 0, 0, 1, 2, 0, 3, 3, 2, 1, 0, 0, 0, 0, 4, 3, 3, 3, 3, 0, 0, 0, 1},
         "333232111"},
        {"RLE8 partial rows", 1, {1, 1, 0, 0, 2, 2, 0, 0, 0, 1}, "000220100"},
        {"RLE4 whole rows", 2, {3, 0x11, 0, 0, 3, 0x22, 0, 0, 3, 0x33, 0, 0, 0, 1}, "333222111"},
        {"RLE4 runs and literals past the width",
         2,
         {4, 0x12, 0, 0, 0, 4, 0x23, 0x12, 0, 0, 6, 0x33, 0, 1},
         "333231121"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFixture fixture;
        fixture.width = 3;
        fixture.height = 3;
        fixture.bitCount = c.compression == 1 ? 8 : 4;
        fixture.compression = c.compression;
        fixture.colours = {0x00FFFFFF, 0x00110000, 0x00220000, 0x00330000};
        fixture.coloursUsed = 4;
        fixture.data = c.stream;
        RRef<RBmpReader> reader = load(fixture);
        for (std::uint32_t y = 0; y < 3; ++y)
            for (std::uint32_t x = 0; x < 3; ++x) {
                const int index = c.rows[3 * y + x] - '0';
                const Rgba pixel = pixelOf(*reader, x, y);
                EXPECT_EQ(index == 0 ? pixel[3] : pixel[0], index == 0 ? 0 : 0x11 * index)
                    << x << "," << y;
            }
    }
}

// The ImageMagick command on this system, or empty when there is none; a stand-in that is not
// the real program does not count.
std::string imageMagickCommand() {
    for (const char* command : {"magick", "convert"}) {
        const std::string probe = std::string(command) + " -version 2>/dev/null";
        FILE* pipe = ::popen(probe.c_str(), "r");
        if (!pipe)
            continue;
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
        ::pclose(pipe);
        if (read && std::string(line).rfind("Version: ImageMagick", 0) == 0)
            return command;
    }
    return {};
}

// Every RLE8 file ImageMagick writes for a palette picture decodes to that picture's colours.
TEST_F(BmpReaderTest, RunLengthFilesFromImageMagickDecodeToTheirPixels) {
    const std::string magick = imageMagickCommand();
    if (magick.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::string folder = ::testing::TempDir() + "bmp_rle_" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    struct Size {
        int width, height;
    } sizes[] = {{13, 7}, {300, 3}, {20, 1}, {3, 12}};
    for (const Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Twenty colours on the 4-bit grid, so the file keeps 8-bit indices and every colour
        // survives the reader's 4-bit channels; long runs, short runs and single pixels.
        image_fixtures::PngFixture picture;
        picture.width = size.width;
        picture.height = size.height;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const int i = y % 2 ? (x / 40 + y) % 20 : (x * 7 + y) % 20;
                picture.rows.push_back(static_cast<std::uint8_t>(17 * (i % 16)));
                picture.rows.push_back(static_cast<std::uint8_t>(17 * (i * 5 % 16)));
                picture.rows.push_back(static_cast<std::uint8_t>(17 * ((i * 3 + 1) % 16)));
            }
        }
        const Bytes png = image_fixtures::encodePng(picture);
        const std::string in = folder + "/in.png", out = folder + "/out.bmp";
        FILE* stream = std::fopen(in.c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        std::fwrite(png.data(), 1, png.size(), stream);
        std::fclose(stream);
        std::remove(out.c_str());
        const std::string command = magick + " '" + in +
                                    "' -alpha off -type Palette -compress RLE 'BMP3:" + out +
                                    "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        stream = std::fopen(out.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        Bytes bmp;
        for (int c; (c = std::fgetc(stream)) != EOF;)
            bmp.push_back(static_cast<std::uint8_t>(c));
        std::fclose(stream);
        ASSERT_GE(bmp.size(), 54u);
        // Each picture has more than 16 colours, so ImageMagick keeps 8-bit indices and RLE8.
        EXPECT_EQ(bmp[30], 1) << "ImageMagick did not write RLE8";

        RRef<RBmpReader> reader(new RBmpReader);
        file = toBlock(bmp);
        ASSERT_TRUE(reader->open(file));
        ASSERT_TRUE(!reader->needsDecode() || reader->decode(1));
        std::size_t wrong = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const Rgba pixel = pixelOf(*reader, x, y);
                const std::uint8_t* expected = &picture.rows[3 * (y * size.width + x)];
                if (pixel[0] != expected[0] || pixel[1] != expected[1] || pixel[2] != expected[2])
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0u);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST_F(BmpReaderTest, SixteenBitAndBitFieldPixelsKeepTheirColours) {
    BmpFixture rgb555;
    rgb555.width = 3;
    rgb555.bitCount = 16;
    rgb555.data = {0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42, 0, 0};
    RRef<RBmpReader> reader = load(rgb555);
    ImageBuffer image;
    ASSERT_TRUE(reader->getImage(image));
    EXPECT_EQ(image.format, 21u);
    EXPECT_EQ(pixelOf(*reader, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*reader, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(*reader, 2, 0), (Rgba{132, 132, 132, 255})); // 16 of 31 each

    BmpFixture rgb565 = rgb555;
    rgb565.compression = 3;
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    rgb565.data = {0xE0, 0x07, 0x1F, 0x00, 0x00, 0xF8, 0, 0};
    RRef<RBmpReader> reader565 = load(rgb565);
    EXPECT_EQ(pixelOf(*reader565, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixelOf(*reader565, 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelOf(*reader565, 2, 0), (Rgba{255, 0, 0, 255}));

    // A larger header carries the masks itself, alpha included; the colours follow it.
    BmpFixture v5;
    v5.headerSize = 124;
    v5.bitCount = 32;
    v5.compression = 3;
    v5.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    v5.data = {10, 20, 30, 40};
    RRef<RBmpReader> readerV5 = load(v5);
    EXPECT_EQ(pixelOf(*readerV5, 0, 0), (Rgba{10, 20, 30, 40}));
    BmpFixture v5Palette;
    v5Palette.headerSize = 124;
    v5Palette.bitCount = 8;
    v5Palette.colours = {0, 0x0000FF00};
    v5Palette.coloursUsed = 2;
    v5Palette.data = {1, 0, 0, 0};
    EXPECT_EQ(pixelOf(*load(v5Palette), 0, 0), (Rgba{0, 255, 0, 255}));
}

TEST_F(BmpReaderTest, InconsistentHeadersAreRefused) {
    auto opens = [](const Bytes& bytes) {
        RBmpReader reader;
        return reader.open(toBlock(bytes));
    };
    BmpFixture good;
    good.width = 2;
    good.data = Bytes(8, 0);
    ASSERT_TRUE(opens(encodeBmp(good)));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"zero width", 18, 0},
        {"negative width", 18, 0xFFFFFFFE},
        {"zero height", 22, 0},
        {"huge height", 22, 0x7FFFFFFF},
        {"bit count 7", 28, 7},
        {"compression 5", 30, 5},
        {"data offset past the end", 10, 9999},
        {"header size 12", 14, 12},
        {"header past the end", 14, 4000},
    };
    for (const Case& c : cases) {
        Bytes bytes = encodeBmp(good);
        if (c.at == 28)
            image_fixtures::put16(bytes, c.at, c.value);
        else
            image_fixtures::put32(bytes, c.at, c.value);
        EXPECT_FALSE(opens(bytes)) << c.name;
    }
    BmpFixture shortRows = good;
    shortRows.height = 3; // three rows of 8 bytes in a file with one
    EXPECT_FALSE(opens(encodeBmp(shortRows)));
    BmpFixture table;
    table.bitCount = 8;
    table.coloursUsed = 100;
    table.colours = {0};
    table.data = Bytes(4, 0);
    Bytes cut = encodeBmp(table);
    cut.resize(14 + 40 + 4 * 3); // the table runs past the file
    EXPECT_FALSE(opens(cut));
    BmpFixture holes;
    holes.bitCount = 16;
    holes.compression = 3;
    holes.masks = {0xF00F, 0x0F00, 0x00F0};
    holes.data = Bytes(4, 0);
    EXPECT_FALSE(opens(encodeBmp(holes)));
}

} // namespace
