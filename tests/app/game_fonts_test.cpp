// The game fonts: rendered with kqtool font into the data root, loaded with their blend modes
// and nearest filtering, and given picture glyphs from made-up UI anime sheets; a font whose files
// are missing stays null, and font 2 is never loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/render/png_writer.h"
#include "engine/render/sprite.h"
#include "game/app/ui_resource_tables.h"
#include "tests/app/game_app_fixture.h"
#include "tests/app/ui_resource_fakes.h"
#include "tools/kqtool/kqtool.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

namespace fs = std::filesystem;

const char* const FONT_SOURCE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char* const FONT_STEMS[] = {"higago_b", "message", "edged_ascii"};

constexpr char16_t GREEK_ALPHA = 0x03B1;
constexpr char16_t GREEK_PI = 0x03C0;
constexpr char16_t IDEOGRAPHIC_SPACE = 0x3000;

class GameFonts : public GameAppTest {
protected:
    // The three font files and pages, rendered once for the suite before any engine runtime
    // exists (kqtool runs one of its own).
    static void SetUpTestSuite() {
        if (!fs::exists(FONT_SOURCE))
            return;
        std::random_device random;
        generated = fs::temp_directory_path() / ("game_fonts_test." + std::to_string(random()));
        fs::create_directories(generated);
        for (const char* stem : FONT_STEMS) {
            std::ostringstream out;
            std::ostringstream err;
            const std::string base = (generated / stem).string();
            const int code = runKqtool({"font", FONT_SOURCE, base + ".fnt", base + ".rtex",
                                        "--chars", "ABCabc 0123?", "--cell", "24x24"},
                                       out, err);
            ASSERT_EQ(code, 0) << err.str();
        }
    }
    static void TearDownTestSuite() {
        if (!generated.empty())
            fs::remove_all(generated);
        generated.clear();
    }

    void SetUp() override {
        if (generated.empty())
            GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
        GameAppTest::SetUp();
        const fs::path fonts = folder / "fsroot/spec_win/font";
        fs::create_directories(fonts);
        for (const char* stem : FONT_STEMS)
            for (const char* extension : {".fnt", ".rtex"})
                fs::copy_file(generated / (std::string(stem) + extension),
                              fonts / (std::string(stem) + extension));
        // The picture cells' page beside sheets 1 and 2.
        const std::vector<std::uint8_t> page = anime_sheet::drawPage(1024, 16, {});
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePngRgba(1024, 16, page, png));
        fs::create_directories(folder / "fsroot/spec_win/rtex");
        std::ofstream(folder / "fsroot/spec_win/rtex/cells.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        CountingUiFiles::reset();
        factory.animeData = &CountedSheets::create;
        factory.uiResourceFile = &CountingUiFiles::read;
    }
    void TearDown() override {
        CountingUiFiles::reset();
        if (!generated.empty())
            GameAppTest::TearDown();
    }

    static void setCells(int uiAnimeId, int cells) {
        CountingUiFiles::cells[uiAnimeTable()[uiAnimeId].path] = cells;
    }
    // The picture glyph of the code: its cell index in the made-up sheet, -1 without one.
    static int cellOf(const RFont& font, char16_t code) {
        const ExtraGlyph* glyph = font.findExtraGlyph(code);
        return glyph ? glyph->x / CountingUiFiles::CELL_SIZE : -1;
    }

    static inline fs::path generated;
};

TEST_F(GameFonts, FontsZeroAndFourTakeTheCellsOfTheirSheetsWithTheirCodes) {
    setCells(1, 25); // more cells than font 0's table has codes
    setCells(2, 40);
    startApp();
    const RRef<RFont> font0 = app->font(0);
    const RRef<RFont> font4 = app->font(4);
    ASSERT_TRUE(font0);
    ASSERT_TRUE(font4);
    EXPECT_EQ(font0->extraCapacity(), 128);
    EXPECT_EQ(font4->extraCapacity(), 32);

    // 21 cells: sixteen Greek letters, U+3000 four times (the last cell stays), U+0000.
    EXPECT_EQ(font0->extraCount(), 18);
    for (char16_t code = GREEK_ALPHA; code <= GREEK_PI; ++code)
        EXPECT_EQ(cellOf(*font0, code), code - GREEK_ALPHA);
    EXPECT_EQ(cellOf(*font0, IDEOGRAPHIC_SPACE), 19);
    EXPECT_EQ(cellOf(*font0, 0x0000), 20);
    const ExtraGlyph* alpha = font0->findExtraGlyph(GREEK_ALPHA);
    ASSERT_TRUE(alpha);
    EXPECT_TRUE(alpha->texture);
    EXPECT_EQ(alpha->width, CountingUiFiles::CELL_SIZE);
    EXPECT_EQ(alpha->height, CountingUiFiles::CELL_SIZE);

    // 31 codes from UI anime 2, in table order.
    const char16_t font4Codes[] = {0x32A4, 0x32A6, 0x32A7, 0x32A8, 0x337B, 0x337C, 0x337D, 0x337E,
                                   0x2465, 0x2462, 0x2461, 0x2460, 0x2463, 0x2466, 0x2467, 0x2468,
                                   0x3232, 0x3231, 0x33C4, 0x33CD, 0x21D2, 0x21D0, 0x21D5, 0x21D4,
                                   0x21BB, 0x24B6, 0x24B7, 0x24B8, 0x24B9, 0x24BA, 0x0000};
    EXPECT_EQ(font4->extraCount(), 31);
    for (int k = 0; k < 31; ++k)
        EXPECT_EQ(cellOf(*font4, font4Codes[k]), k) << k;
    // Fonts 1 and 4 are two objects over the same files; only font 4 has pictures.
    ASSERT_TRUE(app->font(1));
    EXPECT_NE(app->font(1).get(), font4.get());
    EXPECT_EQ(app->font(1)->extraCount(), 0);
    EXPECT_EQ(app->font(3)->extraCount(), 0);
}

TEST_F(GameFonts, ASheetWithFewerCellsRegistersOnlyThoseAndAMissingOneNone) {
    setCells(1, 9);
    CountingUiFiles::missing.insert(uiAnimeTable()[2].path);
    startApp();
    const RRef<RFont> font0 = app->font(0);
    ASSERT_TRUE(font0);
    EXPECT_EQ(font0->extraCount(), 9);
    EXPECT_EQ(cellOf(*font0, GREEK_ALPHA + 8), 8);
    EXPECT_EQ(cellOf(*font0, GREEK_ALPHA + 9), -1);
    ASSERT_TRUE(app->font(4));
    EXPECT_EQ(app->font(4)->extraCount(), 0);
}

TEST_F(GameFonts, BlendModesAndNearestPagesAndFontTwoStaysNull) {
    startApp();
    struct Case {
        int font;
        int blendMode;
    } cases[] = {{0, 8}, {1, 1}, {3, 1}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const RRef<RFont> font = app->font(c.font);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->id(), c.font);
        EXPECT_EQ(findFont(c.font), font.get());
        EXPECT_EQ(font->glyphBlendMode(), c.blendMode);
        ASSERT_TRUE(font->pageTexture());
        EXPECT_EQ(font->pageTexture()->filter(), RTexture::FILTER_NEAREST);
        const RRef<RSprite> sprite =
            font->createGlyphSprite(u'A', 0, 10.0f, 20.0f, 0.0f, nullptr, 0, 0, 0);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->blendMode(), c.blendMode);
    }
    EXPECT_FALSE(app->font(2));
    EXPECT_EQ(findFont(2), nullptr);
}

TEST_F(GameFonts, AFontWhoseFilesAreMissingStaysNullAndTheOthersLoad) {
    fs::remove(folder / "fsroot/spec_win/font/edged_ascii.rtex");
    fs::remove(folder / "fsroot/spec_win/font/higago_b.fnt");
    startApp();
    EXPECT_FALSE(app->font(0));
    EXPECT_FALSE(app->font(3));
    EXPECT_TRUE(app->font(1));
    EXPECT_TRUE(app->font(4));
    // Font 0 is skipped: its sheet is never asked for.
    EXPECT_EQ(CountingUiFiles::reads.count(uiAnimeTable()[1].path), 0u);
    EXPECT_EQ(CountingUiFiles::reads.count(uiAnimeTable()[2].path), 1u);
}

} // namespace
