// The bitmap-font text layer as the screens receive it, read through the screen probe after the
// application's logic step and late update: glyphs where the layout rules put the pen (line
// feeds, spacing, scale, offset), the look each glyph takes from the layer, hidden layers that
// measure without sprites, change-only texts, unknown fonts and codes, the formatted and fitted
// setters. Fonts are the UI fixture's test fonts.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/utf.h"
#include "engine/core/weak_ref.h"
#include "engine/render/font.h"
#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/ui/text_layer.h"
#include "tests/support/fit_text_reference.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"

namespace {

constexpr int TEXT_SCREEN = FrameDrawPasses::MAIN_SCREEN;
// Font 1: advance 16 (the space too), cell height 20. Font 2: advance 10, the space 6, '.' and
// the other codes 10 + 3 x (code mod 4) wide.
constexpr std::uint16_t TEXT_FONT = 1;
constexpr std::uint16_t TEXT_VARIED_FONT = 2;
// Font 3: every code 10 wide.
constexpr std::uint16_t TEXT_TENS_FONT = 3;

class TextLayers : public UiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions options;
        TestFontShape varied;
        varied.id = TEXT_VARIED_FONT;
        varied.advance = 10;
        varied.spaceAdvance = 6;
        varied.advanceStep = 3;
        TestFontShape tens;
        tens.id = TEXT_TENS_FONT;
        tens.advance = 10;
        tens.spaceAdvance = 10;
        tens.withPage = false;
        options.testFonts = {TestFontShape{}, varied, tens};
        return options;
    }
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        driver.emplace(app());
    }
    void TearDown() override {
        driver.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    // One logic step and one drawn frame, then what the main screen would draw.
    ScreenProbe drawn() {
        driver->step();
        driver->frame();
        return ScreenProbe(*ui().screen(TEXT_SCREEN));
    }

    std::optional<TickDriver> driver;
};

struct TextPen {
    float x;
    float y;
};

TEST_F(TextLayers, GlyphsStandWhereThePenIsAndTheTextMeasuresItsLines) {
    struct Case {
        const char* name;
        const char16_t* text;
        float scale;
        float offsetX;
        std::vector<TextPen> glyphs;
        float width;
        float height;
    };
    // At (100, 50), character spacing 2, line spacing 4.
    const Case cases[] = {
        {"two lines", u"AB\nD", 1.0f, 0.0f, {{100, 50}, {118, 50}, {100, 74}}, 36, 48},
        // A closing line feed measures one line less than another character after it.
        {"closing line feed", u"AB\n", 1.0f, 0.0f, {{100, 50}, {118, 50}}, 36, 24},
        // Advances and line gaps double, the character spacing does not.
        {"scale 2", u"AB\nD", 2.0f, 0.0f, {{100, 50}, {134, 50}, {100, 98}}, 68, 96},
        // The offset moves the pen, not the measure.
        {"offset x 10", u"AB\nD", 1.0f, 10.0f, {{110, 50}, {128, 50}, {110, 74}}, 36, 48},
        // A space advances without a sprite; other control codes take no room at all.
        {"space and tab", u"A B\tC", 1.0f, 0.0f, {{100, 50}, {136, 50}, {154, 50}}, 72, 24},
        {"empty lines", u"\n\nA", 1.0f, 0.0f, {{100, 98}}, 18, 72},
        {"empty", u"", 1.0f, 0.0f, {}, 0, 0},
    };
    const RRef<RTexture> page = ui().font(TEXT_FONT)->pageTexture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RRef<LTextLayer> layer(new LTextLayer(0, 30, TEXT_FONT, 2, 4));
        layer->setPosition(100.0f, 50.0f);
        layer->setOffset(c.offsetX, 0.0f);
        layer->setScale(c.scale, c.scale);
        layer->setText(c.text);
        const ScreenProbe probe = drawn();
        EXPECT_FALSE(layer->isDirty());
        EXPECT_FLOAT_EQ(layer->measuredWidth(), c.width);
        EXPECT_FLOAT_EQ(layer->measuredHeight(), c.height);
        ASSERT_EQ(layer->glyphs().size(), c.glyphs.size());
        for (std::size_t g = 0; g < c.glyphs.size(); ++g) {
            SCOPED_TRACE(g);
            const ProbedObject* glyph = probe.find(layer->glyphs()[g].get());
            ASSERT_NE(glyph, nullptr);
            EXPECT_TRUE(glyph->willDraw);
            EXPECT_EQ(glyph->texture, page.get());
            EXPECT_FLOAT_EQ(glyph->x, c.glyphs[g].x);
            EXPECT_FLOAT_EQ(glyph->y, c.glyphs[g].y);
            EXPECT_FLOAT_EQ(glyph->scaleX, c.scale);
            EXPECT_FLOAT_EQ(glyph->scaleY, c.scale);
            EXPECT_FLOAT_EQ(glyph->uvWidth, 16.0f);
            EXPECT_FLOAT_EQ(glyph->uvHeight, 20.0f);
            EXPECT_FALSE(glyph->centred);
            EXPECT_FALSE(glyph->screenFixed);
        }
    }
}

TEST_F(TextLayers, EachGlyphShowsItsCellWithTheLayersLook) {
    const RRef<LTextLayer> layer(new LTextLayer(0, 420, TEXT_FONT, 0, 0));
    layer->setText(u"AB");
    layer->setColor(0.5f, 1.0f, 1.5f, 1.0f);
    layer->setColor2(1.0f, 0.5f, 1.0f, 0.8f);
    layer->setDepthMode(2);
    layer->setDrawLayer(9);
    layer->setDrawMode(2);
    layer->setDepth(30.0f);
    layer->setRotation(1.0f);
    const ScreenProbe probe = drawn();
    ASSERT_EQ(layer->glyphs().size(), 2u);
    // Cells in the writer's columns of 16 from ' ', '#' and '?' left out: 'A' is glyph 31 (the
    // last cell of column 1), 'B' glyph 32 (the first of column 2).
    const ProbedObject* a = probe.find(layer->glyphs()[0].get());
    const ProbedObject* b = probe.find(layer->glyphs()[1].get());
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->u, 16.0f);
    EXPECT_FLOAT_EQ(a->v, 300.0f);
    EXPECT_FLOAT_EQ(b->u, 32.0f);
    EXPECT_FLOAT_EQ(b->v, 0.0f);
    // The two colours multiplied, then clamped into the multiply colour; brighten neutral.
    EXPECT_EQ(a->multiply, (std::array<float, 4>{0.5f, 0.5f, 1.0f, 0.8f}));
    EXPECT_EQ(a->brighten, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(a->depthMode, 2);
    EXPECT_EQ(a->drawLayer, 9);
    EXPECT_EQ(a->blendMode, 2);
    EXPECT_EQ(a->priorityField, 511 - 420);
    EXPECT_FLOAT_EQ(a->depth, 30.0f);
    EXPECT_FLOAT_EQ(a->rotation, 0.0f) << "text is never rotated";

    // Every base value but the rotation marks the layout.
    layer->setRotation(2.0f);
    EXPECT_FALSE(layer->isDirty());
    layer->setDrawLayer(3);
    EXPECT_TRUE(layer->isDirty());
}

TEST_F(TextLayers, AHiddenLayerMeasuresWithoutSpritesUntilItIsShown) {
    const RRef<LTextLayer> layer(new LTextLayer(0, 0, TEXT_FONT, 0, 0));
    layer->setVisible(false);
    layer->setText(u"ABC");
    drawn();
    EXPECT_TRUE(layer->glyphs().empty());
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 48.0f);
    EXPECT_FLOAT_EQ(layer->measuredHeight(), 20.0f);
    layer->setVisible(true);
    EXPECT_TRUE(layer->isDirty());
    const ScreenProbe probe = drawn();
    ASSERT_EQ(layer->glyphs().size(), 3u);
    EXPECT_TRUE(probe.find(layer->glyphs()[2].get())->willDraw);
}

TEST_F(TextLayers, AnEqualTextKeepsItsSpritesAndADifferentOneReleasesThemAtOnce) {
    const RRef<LTextLayer> layer(new LTextLayer(0, 0, TEXT_FONT, 0, 0));
    layer->setText(u"ABC");
    drawn();
    std::vector<RRef<RSprite>> first = layer->glyphs();
    ASSERT_EQ(first.size(), 3u);
    layer->setText(u"ABC");
    EXPECT_FALSE(layer->isDirty());
    drawn();
    EXPECT_EQ(layer->glyphs(), first);

    const std::uint32_t inUse = ui().screen(TEXT_SCREEN)->idsInUse();
    const RWeakRef<RSprite> old(first[0]);
    first.clear();
    EXPECT_TRUE(old.lock()) << "the layer still holds its glyphs";
    layer->setText(u"XY");
    EXPECT_TRUE(layer->glyphs().empty());
    EXPECT_FALSE(old.lock()) << "released before any layout";
    EXPECT_EQ(ui().screen(TEXT_SCREEN)->idsInUse(), inUse - 3);
    drawn();
    EXPECT_EQ(layer->glyphs().size(), 2u);
    EXPECT_EQ(ui().screen(TEXT_SCREEN)->idsInUse(), inUse - 1);

    layer->clearText();
    EXPECT_TRUE(layer->glyphs().empty());
    EXPECT_TRUE(layer->isDirty());
    drawn();
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 0.0f);
}

TEST_F(TextLayers, AnUnknownFontLaysOutNothingAndAMissingCodeAdvancesByNothing) {
    const RRef<LTextLayer> unknown(new LTextLayer(0, 0, 7, 0, 0));
    EXPECT_FALSE(unknown->hasFont());
    unknown->setText(u"abc");
    drawn();
    EXPECT_TRUE(unknown->glyphs().empty());
    EXPECT_FLOAT_EQ(unknown->measuredWidth(), 0.0f);
    EXPECT_TRUE(unknown->isDirty()) << "it never lays out";

    // '#' and the fallback '?' are not in the font: a sprite without a picture, no advance.
    const RRef<LTextLayer> layer(new LTextLayer(0, 0, TEXT_FONT, 2, 0));
    layer->setPosition(10.0f, 0.0f);
    layer->setText(u"A#B");
    const ScreenProbe probe = drawn();
    ASSERT_EQ(layer->glyphs().size(), 3u);
    const ProbedObject* missing = probe.find(layer->glyphs()[1].get());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->texture, nullptr);
    EXPECT_FALSE(missing->willDraw);
    EXPECT_FLOAT_EQ(missing->x, 28.0f);
    EXPECT_FLOAT_EQ(probe.find(layer->glyphs()[2].get())->x, 30.0f);
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 38.0f);
}

TEST_F(TextLayers, TheFontGivesTheSpaceAndLineAndTheFormattedTextIsCut) {
    const RRef<LTextLayer> layer(new LTextLayer(0, 0, TEXT_VARIED_FONT, 1, 3));
    EXPECT_EQ(layer->font().get(), ui().font(TEXT_VARIED_FONT).get());
    EXPECT_EQ(layer->spaceAdvance(), 6);
    EXPECT_EQ(layer->lineHeight(), 20);
    layer->setFont(TEXT_FONT, 0, 0);
    EXPECT_EQ(layer->spaceAdvance(), 16);
    EXPECT_TRUE(layer->isDirty());
    // An unknown id leaves no font and the metrics of the last one.
    layer->setFont(9, 0, 0);
    EXPECT_FALSE(layer->hasFont());
    EXPECT_EQ(layer->fontId(), 9);

    layer->setTextFormat(u"TIME %02d:%02d", 1, 2);
    EXPECT_EQ(layer->text(), u"TIME 01:02");
    const std::u16string long3000(3000, u'x');
    layer->setTextFormat(u"%ls", long3000.c_str());
    EXPECT_EQ(layer->text().size(), 2047u);
}

TEST_F(TextLayers, AFittedTextIsItsLongestPrefixThatFitsWithTheSuffix) {
    // 30 glyphs of 10: a 300-pixel text; the suffix "..." is 30. Spacing and scale do not count.
    const RRef<LTextLayer> layer(new LTextLayer(0, 0, TEXT_TENS_FONT, 5, 0));
    const std::u16string text(30, u'A');
    layer->setScale(3.0f, 3.0f);
    struct Case {
        const char* name;
        std::uint16_t font;
        float maxWidth;
        std::u16string expected;
    } cases[] = {
        {"fits", TEXT_TENS_FONT, 300, text},
        {"cut", TEXT_TENS_FONT, 200, std::u16string(17, u'A') + u"..."},
        {"cut short of the next", TEXT_TENS_FONT, 209, std::u16string(17, u'A') + u"..."},
        {"only the suffix", TEXT_TENS_FONT, 35, u"..."},
        {"not even the suffix", TEXT_TENS_FONT, 20, u"..."},
        {"negative maximum", TEXT_TENS_FONT, -1, text},
        {"unknown font", 9, 100, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setFont(c.font, 5, 0);
        layer->setTextFitted(text, u"...", c.maxWidth);
        EXPECT_EQ(layer->text(), c.expected);
        EXPECT_EQ(fitTextToWidth(c.font, c.maxWidth, text, u"..."), c.expected);
    }
}

// The one-pass fit against measuring every candidate again, over texts of varied advances,
// missing codes (no advance) and spaces.
TEST_F(TextLayers, TheLinearFitAnswersAsMeasuringEveryCandidate) {
    RFont* font = ui().font(TEXT_VARIED_FONT).get();
    ASSERT_NE(font, nullptr);
    const std::u16string texts[] = {u"",
                                    u"A",
                                    u"Hello, world",
                                    u"a b c d e f",
                                    u"##?~ABCD",
                                    u"The quick brown fox.",
                                    u"WWWWWWWWWW",
                                    u"x\u3042y\u3044z"};
    const std::u16string suffixes[] = {u"", u".", u"...", u"~", u"[more]"};
    for (const std::u16string& text : texts) {
        for (const std::u16string& suffix : suffixes) {
            for (float width = -1.0f; width <= 260.0f; width += 3.5f) {
                EXPECT_EQ(fitTextToWidth(TEXT_VARIED_FONT, width, text, suffix),
                          fitTextByRemeasuring(*font, width, text, suffix))
                    << utf16ToUtf8(text) << " / " << utf16ToUtf8(suffix) << " at " << width;
            }
        }
    }
}

} // namespace
