// kqtool image: files of every reader kind decoded into RGBA PNGs, and refusals reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <png.h>
#include <random>
#include <sstream>

#include "tests/support/image_fixtures.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;
using image_fixtures::Bytes;

// Builds small image files in memory with known pixels, converts them through the image command
// inside the test process and compares the decoded result byte for byte. The fixture's run()
// stores the input in the test's folder and converts it to out.png there, which
// image_fixtures::readPngFile then turns back into RGBA. Tests that need another output name, or
// too few arguments, call runKqtool themselves. rtexOf() makes the RTEX inputs whose pixels are
// plain 16-bit words.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class KqtoolImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_image_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The output is out.png whatever the input, so a test must read one result before the next run
    // replaces it. err holds the text of the latest run only.
    int run(const Bytes& input, const char* name) {
        writeBytes(folder / name, input);
        err.str("");
        return runKqtool({"image", (folder / name).string(), (folder / "out.png").string()}, out,
                         err);
    }

    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(KqtoolImageTest, DecodesEachKindToRgba) {
    image_fixtures::BmpFixture bmp;
    bmp.width = 2;
    bmp.height = 2;
    // Pixels are blue, green, red, and two zero bytes pad a row of 2 * 3 = 6 bytes to 8. The
    // bottom row is red, green and the top row blue, white, so the expected RGBA starts with blue
    // and gets alpha 255 throughout.
    bmp.data = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}; // bottom row first
    ASSERT_EQ(run(image_fixtures::encodeBmp(bmp), "in.bmp"), 0) << err.str();
    int width = 0, height = 0;
    Bytes rgba;
    ASSERT_TRUE(image_fixtures::readPngFile(folder / "out.png", width, height, rgba));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(rgba, (Bytes{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));

    // An RTEX file of one DXT1 block: red with a blue top row.
    Bytes rtex(32, 0);
    std::memcpy(rtex.data(), "RTEX", 4);
    // Width goes at 8 and 12 and height at 10 and 14, as in rtexOf(), here four pixels for both.
    for (std::size_t at : {8, 10, 12, 14})
        image_fixtures::put16(rtex, at, 4);
    image_fixtures::put32(rtex, 16, 32);
    image_fixtures::put32(rtex, 24, 0x81002);
    image_fixtures::put16(rtex, 28, 2);
    // The two end colours come first, low byte first: 0xF800 is red and 0x001F blue. Then one byte
    // a row holds four 2-bit indices: 0x55 picks colour 1, blue, for the whole top row, and the
    // zero bytes pick colour 0, red, for the other three.
    rtex.insert(rtex.end(), {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x00, 0x00, 0x00});
    ASSERT_EQ(run(rtex, "in.rtex"), 0) << err.str();
    ASSERT_TRUE(image_fixtures::readPngFile(folder / "out.png", width, height, rgba));
    // The first and last pixels suffice to show that the rows are not upside down.
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Bytes(rgba.end() - 4, rgba.end()), (Bytes{255, 0, 0, 255}));

    // A half-transparent pixel has to pass unchanged: its colour must not be multiplied by alpha
    // 40.
    const Bytes png = image_fixtures::encodePngRgba(1, 1, {10, 20, 30, 40});
    ASSERT_EQ(run(png, "in.png"), 0) << err.str();
    ASSERT_TRUE(image_fixtures::readPngFile(folder / "out.png", width, height, rgba));
    EXPECT_EQ(rgba, (Bytes{10, 20, 30, 40}));
}

// An uncompressed RTEX file of 16-bit pixels in one row.
Bytes rtexOf(std::uint32_t format, const std::vector<std::uint16_t>& words) {
    // Header fields that are not set below stay zero.
    Bytes rtex(32, 0);
    std::memcpy(rtex.data(), "RTEX", 4);
    const auto width = static_cast<std::uint16_t>(words.size());
    for (std::size_t at : {8, 12})
        image_fixtures::put16(rtex, at, width);
    // No words means height 0 as well as width 0, which gives RefusalsAreReported its 0x0 image.
    for (std::size_t at : {10, 14})
        image_fixtures::put16(rtex, at, words.empty() ? 0 : 1);
    image_fixtures::put32(rtex, 16, 32);
    image_fixtures::put32(rtex, 24, format);
    // The bytes of one row, two a pixel: three words give 6.
    image_fixtures::put16(rtex, 28, static_cast<std::uint16_t>(2 * words.size()));
    // Low byte first: 0x4321 is stored as 21 43.
    for (std::uint16_t word : words)
        rtex.insert(rtex.end(),
                    {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
    return rtex;
}

// The engine's own 16-bit layouts, whose channel orders have no row converter to RGBA.
TEST_F(KqtoolImageTest, SixteenBitRtexFormatsConvert) {
    // A 4-bit channel widens by repeating its digit, so 1 becomes 0x11 and 4 becomes 0x44. The
    // three 4-bit cases place red 1, green 2, blue 3 and alpha 4 in different digits, and all must
    // give this one pixel.
    const Bytes nibbles = {0x11, 0x22, 0x33, 0x44};
    // 0x001F is red in format 30 but blue in format 31, so the two cases list their words in
    // opposite order to reach the same pixels. There is no alpha channel to read, so alpha must
    // come out as 255.
    const Bytes redGreenBlue = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    struct Case {
        std::uint32_t format;
        std::vector<std::uint16_t> words;
        Bytes rgba;
    } cases[] = {
        {10, {0x4321}, nibbles},                      // A4 B4 G4 R4, red lowest
        {11, {0x4123}, nibbles},                      // A4 R4 G4 B4
        {12, {0x3214}, nibbles},                      // B4 G4 R4 A4
        {30, {0x001F, 0x07E0, 0xF800}, redGreenBlue}, // B5 G6 R5, red lowest
        {31, {0xF800, 0x07E0, 0x001F}, redGreenBlue}, // R5 G6 B5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(run(rtexOf(c.format, c.words), "in.rtex"), 0) << err.str();
        int width = 0, height = 0;
        Bytes rgba;
        ASSERT_TRUE(image_fixtures::readPngFile(folder / "out.png", width, height, rgba));
        EXPECT_EQ(width, static_cast<int>(c.words.size()));
        EXPECT_EQ(height, 1);
        EXPECT_EQ(rgba, c.rgba);
    }
}

// The output's name picks its format where the tool has a writer for it; any other name is
// refused before anything is read or written. An RTEX file written reads back to the pixels.
TEST_F(KqtoolImageTest, WritesTheFormatTheOutputNameAsks) {
    // Eight distinct values, with one alpha below 255, so that a swapped channel or a dropped
    // alpha shows.
    const Bytes pixels = {10, 20, 30, 40, 200, 150, 100, 255};
    writeBytes(folder / "in.png", image_fixtures::encodePngRgba(2, 1, pixels));
    // The table has endings in capitals, so case must not matter, and the short .rtx has to give
    // an RTEX file too.
    struct Case {
        const char* name;
        const char* magic; // the file's first bytes; null for a refused name
    } cases[] = {
        {"out.png", "\x89PNG"}, {"OUT.PNG", "\x89PNG"}, {"out.rtex", "RTEX"}, {"out.RTX", "RTEX"},
        {"out.bmp", nullptr},   {"out.jpg", nullptr},   {"out", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        err.str("");
        const fs::path output = folder / c.name;
        const int code =
            runKqtool({"image", (folder / "in.png").string(), output.string()}, out, err);
        // The message has to name the output path in full.
        if (!c.magic) {
            EXPECT_EQ(code, 1);
            EXPECT_NE(err.str().find("written as a .png or .rtex file, not " + output.string()),
                      std::string::npos)
                << err.str();
            EXPECT_FALSE(fs::exists(output));
            continue;
        }
        ASSERT_EQ(code, 0) << err.str();
        std::ifstream in(output, std::ios::binary);
        // A file shorter than four bytes leaves zeros here and fails the comparison.
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head, c.magic);
        // Read back through the tool's own readers, as a PNG.
        ASSERT_EQ(runKqtool({"image", output.string(), (folder / "back.png").string()}, out, err),
                  0)
            << err.str();
        int width = 0, height = 0;
        Bytes rgba;
        ASSERT_TRUE(image_fixtures::readPngFile(folder / "back.png", width, height, rgba));
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 1);
        // Exact equality holds for the RTEX cases too, so what the tool writes there must lose
        // neither colour nor alpha.
        EXPECT_EQ(rgba, pixels);
    }
}

TEST_F(KqtoolImageTest, RefusalsAreReported) {
    EXPECT_EQ(run(Bytes(64, 'x'), "noise.bin"), 1);
    EXPECT_NE(err.str().find("not a readable"), std::string::npos) << err.str();
    // Image type 3 is uncompressed greyscale: a valid TGA kind, but one the tool gets no pixels
    // from.
    image_fixtures::TgaFixture grey;
    grey.imageType = 3;
    grey.pixelDepth = 8;
    grey.data = {1};
    EXPECT_EQ(run(image_fixtures::encodeTga(grey), "grey.tga"), 1);
    EXPECT_NE(err.str().find("hands out no pixels"), std::string::npos) << err.str();
    EXPECT_EQ(run(rtexOf(2, {}), "empty.rtex"), 1);
    EXPECT_NE(err.str().find("the image is 0x0 pixels"), std::string::npos) << err.str();
    // Image type 10 is run-length coded. The packet byte 0x00 announces one literal pixel, and the
    // data ends before it.
    image_fixtures::TgaFixture cut;
    cut.imageType = 10;
    cut.data = {0x00};
    EXPECT_EQ(run(image_fixtures::encodeTga(cut), "cut.tga"), 1);
    EXPECT_NE(err.str().find("cannot be decoded"), std::string::npos) << err.str();
    // The folder is new for this test, so this one check covers the four refusals above.
    EXPECT_FALSE(fs::exists(folder / "out.png"));
    // A missing argument is a usage error, 2, unlike the files refused with 1.
    EXPECT_EQ(runKqtool({"image", "only-one"}, out, err), 2);
}

} // namespace
