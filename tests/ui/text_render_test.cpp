// Text drawn for real under a display through the application's screens: a text layer in the
// generated message font and a sprite-font layer on the generated level digits (UI sheet 8), read
// back and checked region by region: each glyph's ink inside the box the layout rules give it,
// nothing in the spacing between boxes, where a space stands or after a character the sprite
// font's map lacks.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/ui/anime_text_layer.h"
#include "game/ui/layer.h"
#include "game/ui/text_layer.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/generated_files.h"
#include "tests/support/ui/screenshot_check.h"
#include "tests/support/ui/sheet_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/ui_sheet_content.h"

namespace {

constexpr int TEXT_VIEW_WIDTH = 1280;
constexpr int TEXT_VIEW_HEIGHT = 720;
constexpr Rgba8 BLACK = {0, 0, 0, 255};

bool lit(const Rgba8& pixel) {
    return pixel[0] > 64 || pixel[1] > 64 || pixel[2] > 64;
}

// The lit pixels' bounding box within a rectangle; empty (width 0) when none is lit.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    bool empty() const { return right <= left; }
};

InkBox inkIn(const Screenshot& shot, int x, int y, int width, int height) {
    InkBox box{x + width, y + height, x, y};
    for (int py = y; py < y + height; ++py)
        for (int px = x; px < x + width; ++px)
            if (lit(shot.pixel(px, py))) {
                box.left = std::min(box.left, px);
                box.top = std::min(box.top, py);
                box.right = std::max(box.right, px + 1);
                box.bottom = std::max(box.bottom, py + 1);
            }
    return box.right > box.left ? box : InkBox{};
}

Rgba8 colourOfFill(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba), static_cast<std::uint8_t>(rgba >> 8),
            static_cast<std::uint8_t>(rgba >> 16), 255};
}

class TextRender : public AppScreensTest {
protected:
    TextRender() : AppScreensTest(TEXT_VIEW_WIDTH, TEXT_VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override { putGeneratedSheetsAndFonts(into); }
    void afterStart() override { app->loadFonts(); }
    void beforeRelease() override { app->releaseFonts(); }

    // The frame read back and kept as a file.
    std::optional<Screenshot> drawAndReadShot(const std::string& savedName) {
        saved = ::testing::TempDir() + savedName;
        return Screenshot::keep(drawAndRead(), savedName);
    }

    std::string saved;
};

TEST_F(TextRender, GlyphsAndSpriteFontCellsStandInTheBoxesTheLayoutGives) {
    const RRef<RFont> font = app->font(1);
    ASSERT_TRUE(font && font->data());
    const RRef<LAnimeData> digits = app->uiAnimeData(8);
    ASSERT_TRUE(digits && digits->isLoaded() && digits->texture(0));

    // The message font at scale 1.5: two lines, a space and a tab (which takes no room).
    constexpr float TEXT_X = 100.0f;
    constexpr float TEXT_Y = 80.0f;
    constexpr float SCALE = 1.5f;
    constexpr std::int16_t SPACING = 6;
    constexpr std::int16_t LINE_SPACING = 10;
    const std::u16string text = u"HM W\tE\n\u3042MH";
    const RRef<LTextLayer> layer(new LTextLayer(0, 10, 1, SPACING, LINE_SPACING));
    layer->setPosition(TEXT_X, TEXT_Y);
    layer->setScale(SCALE, SCALE);
    layer->setText(text);

    // The level digits at scale 2 with 2 pixels between them; 'X' is not in the map.
    constexpr float DIGITS_X = 100.0f;
    constexpr float DIGITS_Y = 400.0f;
    const RRef<LAnimeTextLayer> level(new LAnimeTextLayer(0, 10, digits));
    level->setCharacterMap(LEVEL_DIGITS_MAP, 2);
    level->setPosition(DIGITS_X, DIGITS_Y);
    level->setScale(2.0f, 2.0f);
    level->setText(u"12:3X45");

    const std::optional<Screenshot> shot = drawAndReadShot("text_render.png");
    ASSERT_TRUE(shot);

    // The text's boxes by the layout rules, computed from the font's own metrics.
    const float cell = font->data()->cellHeight() * SCALE;
    const float gap = LINE_SPACING * SCALE;
    float penX = TEXT_X;
    float penY = TEXT_Y;
    std::vector<ColourRegion> empty;
    int glyphs = 0;
    for (const char16_t code : text) {
        const float advance = font->glyphAdvance(code) * SCALE;
        if (code == u'\n') {
            penX = TEXT_X;
            penY += gap + cell;
            continue;
        }
        if (code < u' ')
            continue;
        const int left = static_cast<int>(std::ceil(penX));
        const int right = static_cast<int>(std::floor(penX + advance));
        const int top = static_cast<int>(std::ceil(penY));
        const int bottom = static_cast<int>(std::floor(penY + cell));
        if (code == u' ') {
            empty.push_back({"the space", left + 1, top, right - left - 2, bottom - top, BLACK});
        } else {
            SCOPED_TRACE(glyphs);
            ++glyphs;
            // The glyph's ink, searched around its box, lies inside it.
            const InkBox ink =
                inkIn(*shot, left - SPACING, top - 4, right - left + 2 * SPACING, bottom - top + 8);
            ASSERT_FALSE(ink.empty())
                << "no ink at " << left << ", " << top << "; saved as " << saved;
            EXPECT_GE(ink.left, left - 1) << saved;
            EXPECT_LE(ink.right, right + 1) << saved;
            EXPECT_GE(ink.top, top - 1) << saved;
            EXPECT_LE(ink.bottom, bottom + 1) << saved;
            // And the character spacing after it stays dark.
            empty.push_back({"the spacing", right + 2, top, SPACING - 3, bottom - top, BLACK});
        }
        penX += SPACING + advance;
    }
    EXPECT_EQ(glyphs, 7);
    EXPECT_FLOAT_EQ(layer->measuredHeight(), 2 * (gap + cell));
    // Nothing below the text's two lines.
    empty.push_back({"below the text", 0, static_cast<int>(TEXT_Y + 2 * (gap + cell)) + 2,
                     TEXT_VIEW_WIDTH, 60, BLACK});

    // The digits' cells: each 20 x 30 scaled by 2, its fill in the band above the digit.
    std::vector<ColourRegion> cells;
    float digitX = DIGITS_X;
    for (const char16_t code : std::u16string(u"12:3")) {
        const std::size_t frame = std::u16string_view(LEVEL_DIGITS_MAP).find(code);
        cells.push_back(
            {"digit cell", static_cast<int>(digitX) + 6, static_cast<int>(DIGITS_Y) + 5, 28, 8,
             colourOfFill(uiSheetFrameColour(8, 0, static_cast<std::int32_t>(frame))), 8});
        digitX += 2 + 40;
    }
    EXPECT_TRUE(level->isDirty()) << "the missing 'X' keeps the layer dirty";
    // Where 'X' and the digits after it would stand: nothing.
    cells.push_back({"after the missing character", static_cast<int>(digitX), 395, 300, 70, BLACK});
    EXPECT_TRUE(shot->matches(empty)) << "saved as " << saved;
    EXPECT_TRUE(shot->matches(cells)) << "saved as " << saved;
}

} // namespace
