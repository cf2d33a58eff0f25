// The win quote drawn for real in the generated message font: a generated quote line in each
// language, its layer revealed as the result screen does, read back: ink starts at the layer's
// place, fills one line of the font's cells, and nothing is drawn above or to its left.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/script_globals.h"
#include "game/screens/win_quote.h"
#include "game/ui/text_layer.h"
#include "tests/support/ui/app_render.h"
#include "tests/support/ui/generated_files.h"
#include "tests/support/ui/screenshot_check.h"
#include "tools/content/content_files.h"

namespace win_quote_render_tests {

constexpr int VIEW_WIDTH = 1280;
constexpr int VIEW_HEIGHT = 720;
constexpr Rgba8 BLACK = {0, 0, 0, 255};

class WinQuoteRender : public AppScreensTest {
protected:
    WinQuoteRender() : AppScreensTest(VIEW_WIDTH, VIEW_HEIGHT) {}
    void putFiles(SheetDataRoot& into) override {
        putGeneratedSheetsAndFonts(into);
        for (const ContentFile& file : contentFiles())
            if (std::u16string_view(file.path).starts_with(u"/result_text/"))
                into.put(file.path, file.make());
    }
    void afterStart() override {
        app->loadFonts();
        savedLanguage = textLanguageIndex();
    }
    void beforeRelease() override {
        // The layer goes before the fonts are released, and the saved language index is put back
        // so that later tests do not inherit the last one set here.
        layer.reset();
        setTextLanguageIndex(savedLanguage);
        app->releaseFonts();
    }

    std::int32_t savedLanguage = 1;
    RRef<LTextLayer> layer;
};

TEST_F(WinQuoteRender, TheGeneratedLinesDrawInOneLineAtTheQuotePlace) {
    const RRef<RFont> font = app->font(WIN_QUOTE_FONT);
    ASSERT_TRUE(font && font->data());
    const int cell = static_cast<int>(font->data()->cellHeight());
    // Dorn beat Belric in a versus match.
    WinQuoteFacts facts;
    facts.subjectCharacter = 7;
    facts.opponentCharacter = 2;
    facts.subjectWins = true;
    for (const std::int32_t language : {0, 1}) {
        SCOPED_TRACE(language);
        // Set before the text is chosen, since the path of the quote document carries the
        // language.
        setTextLanguageIndex(language);
        const std::u16string text =
            chooseWinQuoteText(facts, winQuoteDocumentLoader(ScreenFamily::CONSUMER));
        ASSERT_FALSE(text.empty());
        // The error text is not empty either, so the check above alone would let a failed document
        // read pass.
        ASSERT_NE(text, WIN_QUOTE_FILE_ERROR_TEXT);
        layer = makeWinQuoteLayer(text);
        ASSERT_TRUE(layer);
        // The quote layer is made hidden; without this the line would not be drawn and the ink
        // check would fail.
        layer->setVisible(true);
        const std::string name = "win_quote_" + std::to_string(language) + ".png";
        const std::optional<Screenshot> shot = Screenshot::keep(drawAndRead(), name);
        ASSERT_TRUE(shot);
        layer->rebuildGlyphs();
        // Spaces give no glyph, so they are taken off the count: a line of 27 characters with 4
        // spaces must give 23 glyphs.
        EXPECT_EQ(layer->glyphs().size(), text.size() - std::count(text.begin(), text.end(), u' '))
            << "one glyph a drawn character";
        const int width = static_cast<int>(layer->measuredWidth());
        // Above 100 pixels, each quarter searched below is at least 25 pixels wide, enough to hold
        // part of a character.
        ASSERT_GT(width, 100);
        ASSERT_LT(200 + width, VIEW_WIDTH) << "the line fits the screen";

        const int y = static_cast<int>(WIN_QUOTE_Y);
        const int x = static_cast<int>(WIN_QUOTE_X);
        // The regions leave a small margin around the line: one pixel above and to the left, two
        // to the right and below. With x at 200 and a width of 400, the left region covers columns
        // 0 to 198 and the right one starts at column 602.
        const std::vector<ColourRegion> dark = {
            {"above the quote", 0, 0, VIEW_WIDTH, y - 1, BLACK},
            {"left of the quote", 0, y, x - 1, cell, BLACK},
            {"right of the quote", x + width + 2, y, VIEW_WIDTH - x - width - 2, cell, BLACK},
            {"below the line", 0, y + cell + 2, VIEW_WIDTH, VIEW_HEIGHT - y - cell - 2, BLACK},
        };
        EXPECT_TRUE(shot->matches(dark)) << name;
        // Ink along the line: in each quarter of its width.
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Multiplying before dividing makes the quarters adjoin with no column lost: a width
            // of 150 gives the bounds 0, 37, 75, 112 and 150. Both loops stop at the first inked
            // pixel.
            bool ink = false;
            for (int py = y; py < y + cell && !ink; ++py)
                for (int px = x + quarter * width / 4; px < x + (quarter + 1) * width / 4 && !ink;
                     ++px) {
                    const Rgba8 pixel = shot->pixel(px, py);
                    // All three colour channels must be bright, so a faint edge pixel does not
                    // count as ink.
                    ink = pixel[0] > 128 && pixel[1] > 128 && pixel[2] > 128;
                }
            EXPECT_TRUE(ink) << "quarter " << quarter << " of " << name;
        }
        layer.reset();
    }
}

} // namespace win_quote_render_tests
