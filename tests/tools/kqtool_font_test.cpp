// kqtool font: a Japanese-capable TrueType font rendered into a page and a ".fnt" file whose
// cells hold the glyphs, and the refusals of bad options. The rendering tests skip when the
// font package is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <png.h>
#include <random>
#include <sstream>

#include "engine/render/font_data.h"
#include "tests/support/image_fixtures.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the font command inside the test process and checks the two files it leaves: the ".fnt"
// table, read through parseFontFile, and the page, read back as RGBA pixels. The fixture's run()
// puts "font" before the arguments and captures the error text, and the tests look for the results
// in the fixture's own folder. japaneseFont() goes through the paths below and so decides whether
// the two rendering tests run or skip, while the refusal test goes on without a font.
const char* const JAPANESE_FONTS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

// The first path that exists wins, so the list is in order of preference. An empty string means
// none was found, and callers must test for it before using the result as a path.
std::string japaneseFont() {
    for (const char* path : JAPANESE_FONTS)
        if (fs::exists(path))
            return path;
    return {};
}

// A file that cannot be opened gives an empty vector, not an error, so a missing output only shows
// up in the checks that follow.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class KqtoolFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_font_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The arguments are a copy, so putting "font" in front leaves a case table's own vector alone.
    // err is emptied first so that a message check sees this run's text only; out keeps growing,
    // as no test here reads it.
    int run(std::vector<std::string> arguments) {
        err.str("");
        arguments.insert(arguments.begin(), "font");
        return runKqtool(arguments, out, err);
    }
    std::string path(const char* name) const { return (folder / name).string(); }

    // The summed alpha of a cell of the page.
    static long coverage(const Bytes& rgba, int pageWidth, int x0, int y0, int w, int h) {
        // Four bytes a pixel with alpha last: on a 48-pixel page, pixel (24, 0) has its alpha at
        // (0 * 48 + 24) * 4 + 3 = 99. The cell must lie inside the page, as nothing is clipped.
        long sum = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                sum += rgba[(std::size_t(y) * pageWidth + x) * 4 + 3];
        return sum;
    }

    fs::path folder;
    std::ostringstream out, err;
};

// The literals below are split after \x82 because 'A' is a hex digit and would otherwise be read
// as part of that escape.
TEST_F(KqtoolFontTest, RendersEnglishAndJapaneseGlyphsColumnByColumn) {
    const std::string font = japaneseFont();
    if (font.empty())
        GTEST_SKIP() << "no Japanese TrueType font installed (fonts-ipafont-gothic)";
    // Given out of order and with a repeat: stored sorted and once.
    ASSERT_EQ(run({font, path("f.fnt"), path("f.png"), "--chars",
                   "\xE3\x81\x82"
                   "A A",
                   "--cell", "24x32", "--per-column", "2"}),
              0)
        << err.str();

    const Bytes file = readBytes(folder / "f.fnt");
    kq::fmt_rfnt1::FontFileLayout layout;
    // Fatal on failure, as the lines below index the file with the offsets that layout receives.
    ASSERT_TRUE(kq::fmt_rfnt1::parseFontFile(file.data(), file.size(), layout));
    EXPECT_EQ(layout.glyphCount, 3);
    EXPECT_EQ(layout.cellWidth, 24);
    EXPECT_EQ(layout.cellHeight, 32);
    EXPECT_EQ(layout.cellsPerColumn, 2);
    const std::uint16_t codes[] = {0x20, 0x41, 0x3042};
    // Codes are two bytes, low byte first: U+3042 is stored as 42 30.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(file[layout.codeTableOffset + 2 * i] |
                      (file[layout.codeTableOffset + 2 * i + 1] << 8),
                  codes[i]);
    // Records lie advanceRecordSize bytes apart, and the advance is the first two bytes of a
    // record, low byte first.
    auto advance = [&](int i) {
        const std::size_t at =
            layout.advanceTableOffset + std::size_t(i) * layout.advanceRecordSize;
        return file[at] | (file[at + 1] << 8);
    };
    // A full-width glyph advances one em (the cell width at the default size); Latin ones less.
    EXPECT_EQ(advance(2), 24);
    EXPECT_GT(advance(1), 0);
    EXPECT_LT(advance(1), 24);
    // The space draws nothing but still has to move the pen.
    EXPECT_GT(advance(0), 0);

    int width = 0, height = 0;
    Bytes rgba;
    ASSERT_TRUE(image_fixtures::readPngFile(folder / "f.png", width, height, rgba));
    // Cells fill a column downwards before the next one starts: glyph i sits at column i / 2, row
    // i % 2. Three glyphs need two columns, so the page is 2 * 24 = 48 wide and 2 * 32 = 64 high.
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 64);
    EXPECT_EQ(coverage(rgba, width, 0, 0, 24, 32), 0);   // the space
    EXPECT_GT(coverage(rgba, width, 0, 32, 24, 32), 0);  // 'A' below it
    EXPECT_GT(coverage(rgba, width, 24, 0, 24, 32), 0);  // U+3042 at (24, 0)
    EXPECT_EQ(coverage(rgba, width, 24, 32, 24, 32), 0); // the unused cell
    // The checks above would pass with the two glyphs swapped; the kana has more ink than 'A', so
    // this one would not.
    EXPECT_GT(coverage(rgba, width, 24, 0, 24, 32), coverage(rgba, width, 0, 32, 24, 32));
    // The red byte of the top-left pixel, which belongs to the space: the colour is white even
    // where alpha is 0.
    EXPECT_EQ(rgba[0], 255); // white glyphs: only alpha varies

    // The RTEX page holds the same pixels (decoded back through kqtool image).
    ASSERT_EQ(run({font, path("g.fnt"), path("g.rtex"), "--chars",
                   "\xE3\x81\x82"
                   "A ",
                   "--cell", "24x32", "--per-column", "2"}),
              0)
        << err.str();
    // The same characters without the repeat and with another page format must give an identical
    // ".fnt".
    EXPECT_EQ(readBytes(folder / "g.fnt"), file);
    // Called directly, since run() would put "font" in front.
    ASSERT_EQ(runKqtool({"image", path("g.rtex"), path("g.png")}, out, err), 0) << err.str();
    Bytes back;
    ASSERT_TRUE(image_fixtures::readPngFile(folder / "g.png", width, height, back));
    EXPECT_EQ(back, rgba);
}

TEST_F(KqtoolFontTest, FixedAdvanceAndMissingGlyphs) {
    const std::string font = japaneseFont();
    if (font.empty())
        GTEST_SKIP() << "no Japanese TrueType font installed (fonts-ipafont-gothic)";
    // U+E000 (private use) has no glyph in the font: left out with a warning.
    ASSERT_EQ(run({font, path("f.fnt"), path("f.png"), "--chars", "AB\xEE\x80\x80", "--fixed",
                   "--size", "12", "--cell", "16x16"}),
              0)
        << err.str();
    // The run above exits 0, so the error stream carries warnings as well as failures.
    EXPECT_NE(err.str().find("U+E000"), std::string::npos) << err.str();
    const Bytes file = readBytes(folder / "f.fnt");
    kq::fmt_rfnt1::FontFileLayout layout;
    ASSERT_TRUE(kq::fmt_rfnt1::parseFontFile(file.data(), file.size(), layout));
    EXPECT_EQ(layout.glyphCount, 2);
    EXPECT_TRUE(layout.flags & kq::fmt_rfnt1::FLAG_FIXED_ADVANCE);
}

// Exit code 2 marks a command line that is itself wrong, 1 a well-formed one that cannot be
// carried out. With no font installed the path names a missing file and the messages stay the
// same, so apart from the junk file these refusals must not depend on opening the font.
TEST_F(KqtoolFontTest, RefusesBadInput) {
    const std::string font = japaneseFont().empty() ? path("none.ttf") : japaneseFont();
    std::ofstream(folder / "junk.ttf") << "not a font";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int code;
        const char* message;
    } cases[] = {
        {"no characters", {font, path("f.fnt"), path("f.png")}, 2, "no characters"},
        {"bad cell",
         {font, path("f.fnt"), path("f.png"), "--chars", "A", "--cell", "24"},
         2,
         "bad value for --cell"},
        {"zero per column",
         {font, path("f.fnt"), path("f.png"), "--chars", "A", "--per-column", "0"},
         2,
         "bad value for --per-column"},
        {"unknown option",
         {font, path("f.fnt"), path("f.png"), "--chars", "A", "--bold"},
         2,
         "unknown option --bold"},
        {"option without value",
         {font, path("f.fnt"), path("f.png"), "--chars"},
         2,
         "--chars needs a value"},
        {"page kind",
         {font, path("f.fnt"), path("f.bmp"), "--chars", "A"},
         1,
         "must be a .png or .rtex"},
        {"outside the BMP",
         {font, path("f.fnt"), path("f.png"), "--chars", "\xF0\x9F\x98\x80"},
         1,
         "Basic Multilingual Plane"},
        {"a page past the size limit",
         {font, path("f.fnt"), path("f.png"), "--chars", "A", "--cell", "32767x32767"},
         1,
         "beyond the limit"},
        {"not a font",
         {path("junk.ttf"), path("f.fnt"), path("f.png"), "--chars", "A"},
         1,
         "not a readable font file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.arguments), c.code);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // The cases share one output name, so a file left by one refusal would also fail the cases
        // after it.
        EXPECT_FALSE(fs::exists(folder / "f.fnt"));
    }
}

} // namespace
