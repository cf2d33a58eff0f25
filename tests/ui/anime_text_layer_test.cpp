// The sprite-font text layer through the screen probe: glyphs from the frames their characters'
// places in the map name, advancing by the frames' widths, the space's frame as the space, the
// layer's depth-sort flag and colours on every glyph, and a character missing from the map that
// ends the layout, keeps the layer dirty and is laid out again only once something it read
// changed.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "engine/render/graphics_system.h"
#include "game/app/frame_draw_passes.h"
#include "game/ui/anime_text_layer.h"
#include "tests/support/ui/screen_probe.h"
#include "tests/support/ui/tick_driver.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

constexpr int SPRITE_FONT_SCREEN = FrameDrawPasses::MAIN_SCREEN;

// Row 0: 'A' 20 x 30, 'B' 10 x 30, the space 6 x 14, 'C' 12 x 40, side by side on one page.
constexpr char16_t SPRITE_FONT_MAP[] = u"AB C";
const std::array<anime_sheet::DocumentFrame, 4> SPRITE_FONT_FRAMES = {{
    {0, 0, 20, 30},
    {20, 0, 10, 30},
    {30, 0, 6, 14},
    {36, 0, 12, 40},
}};

class SpriteFontLayers : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui().graphics().initResources(nullptr);
        driver.emplace(app());
        anime_sheet::SheetDocument document;
        document.texturePaths = std::vector<std::u16string>{u"font.png"};
        anime_sheet::DocumentRow row;
        row.frames.assign(SPRITE_FONT_FRAMES.begin(), SPRITE_FONT_FRAMES.end());
        document.rows.push_back(row);
        sheet = createAnimeData();
        ASSERT_TRUE(sheet->load(u"/memory/font.json",
                                anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)));
        page = ui().makeTexture(64, 64);
        sheet->setTexture(0, page);
    }
    void TearDown() override {
        sheet.reset();
        page.reset();
        driver.reset();
        ui().graphics().releaseResources();
        UiTest::TearDown();
    }

    RRef<LAnimeTextLayer> makeLayer(std::int16_t spacing = 1) {
        RRef<LAnimeTextLayer> layer(new LAnimeTextLayer(0, 100, sheet));
        layer->setCharacterMap(SPRITE_FONT_MAP, spacing);
        return layer;
    }
    // One logic step and one drawn frame, then what the main screen would draw.
    ScreenProbe drawn() {
        driver->step();
        driver->frame();
        return ScreenProbe(*ui().screen(SPRITE_FONT_SCREEN));
    }

    std::optional<TickDriver> driver;
    RRef<LAnimeData> sheet;
    RRef<RTexture> page;
};

TEST_F(SpriteFontLayers, TheMapsSpaceGivesTheSpaceItsFramesSize) {
    const RRef<LAnimeTextLayer> plain(new LAnimeTextLayer(0, 0, sheet));
    EXPECT_EQ(plain->spaceWidth(), 8);
    EXPECT_EQ(plain->spaceHeight(), 12);
    EXPECT_FALSE(plain->isDirty());
    plain->setCharacterMap(u"ABC", 0);
    EXPECT_EQ(plain->spaceWidth(), 8) << "a map without a space keeps the size";
    EXPECT_TRUE(plain->isDirty());

    const RRef<LAnimeTextLayer> layer = makeLayer();
    EXPECT_EQ(layer->spaceWidth(), 6);
    EXPECT_EQ(layer->spaceHeight(), 14);
    EXPECT_EQ(layer->row(), 0);
    EXPECT_EQ(layer->lineSpacing(), 0);
}

TEST_F(SpriteFontLayers, GlyphsShowTheirFramesAndAdvanceByTheirWidths) {
    const RRef<LAnimeTextLayer> layer = makeLayer(1);
    layer->setPosition(100.0f, 50.0f);
    layer->setText(u"AB C\nA");
    ScreenProbe probe = drawn();
    EXPECT_FALSE(layer->isDirty());
    struct Glyph {
        float x, y, u, width;
    };
    // A 20 + 1, B 10 + 1, the space 6 + 1, C 12 + 1; the first line is as tall as C.
    const Glyph expected[] = {
        {100, 50, 0, 20}, {121, 50, 20, 10}, {139, 50, 36, 12}, {100, 90, 0, 20}};
    ASSERT_EQ(layer->glyphs().size(), 4u);
    for (std::size_t g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        const ProbedObject* glyph = probe.find(layer->glyphs()[g].get());
        ASSERT_NE(glyph, nullptr);
        EXPECT_TRUE(glyph->willDraw);
        EXPECT_EQ(glyph->texture, page.get());
        EXPECT_FLOAT_EQ(glyph->x, expected[g].x);
        EXPECT_FLOAT_EQ(glyph->y, expected[g].y);
        EXPECT_FLOAT_EQ(glyph->u, expected[g].u);
        EXPECT_FLOAT_EQ(glyph->uvWidth, expected[g].width);
        EXPECT_FALSE(glyph->centred);
        EXPECT_EQ(glyph->priorityField, 511 - 100);
    }
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 52.0f);
    EXPECT_FLOAT_EQ(layer->measuredHeight(), 70.0f);

    // Scale 2: advances and heights double, the spacing does not.
    layer->setScale(2.0f, 2.0f);
    probe = drawn();
    EXPECT_FLOAT_EQ(probe.find(layer->glyphs()[1].get())->x, 141.0f);
    EXPECT_FLOAT_EQ(probe.find(layer->glyphs()[3].get())->y, 130.0f);
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 100.0f);

    // Hidden: measured, no glyphs.
    layer->setVisible(false);
    drawn();
    EXPECT_TRUE(layer->glyphs().empty());
    EXPECT_FLOAT_EQ(layer->measuredHeight(), 140.0f);
}

TEST_F(SpriteFontLayers, TheDepthSortFlagAndTheColoursReachEveryGlyph) {
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted);
        const RRef<LAnimeTextLayer> layer = makeLayer();
        layer->setDepthSort(sorted);
        layer->setDepth(10.0f);
        layer->setColor(0.5f, 1.5f, 1.0f, 1.0f);
        layer->setColor2(1.5f, 1.0f, 1.0f, 0.5f);
        layer->setDrawMode(2);
        layer->setText(u"AB");
        const ScreenProbe probe = drawn();
        ASSERT_EQ(layer->glyphs().size(), 2u);
        for (const RRef<LAnimeSprite>& sprite : layer->glyphs()) {
            const ProbedObject* glyph = probe.find(sprite.get());
            ASSERT_NE(glyph, nullptr);
            EXPECT_EQ((sprite->flags() & R2dRenderObject::FLAG_DEPTH_SORT) != 0, sorted);
            // The depth key (256 - (z + 48)) x 256 only while sorting by depth.
            EXPECT_EQ(glyph->depthKey, sorted ? (256u - 58u) * 256u : 0u);
            // The colour clamped into the multiply colour; the second colour as it stands.
            EXPECT_EQ(glyph->multiply, (std::array<float, 4>{0.5f, 1.0f, 1.0f, 1.0f}));
            EXPECT_EQ(glyph->brighten, (std::array<float, 4>{1.5f, 1.0f, 1.0f, 0.5f}));
            EXPECT_EQ(glyph->blendMode, 2);
            EXPECT_FLOAT_EQ(glyph->depth, 10.0f);
        }
    }
}

TEST_F(SpriteFontLayers, AMissingCharacterEndsTheLayoutAndItRunsAgainOnlyAfterAChange) {
    const RRef<LAnimeTextLayer> layer = makeLayer();
    layer->setText(u"AB");
    drawn();
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 32.0f);

    // Third character missing: the two before it, the partial size (nothing measured on the
    // unfinished line), still dirty.
    layer->setText(u"ABX");
    const std::uint32_t before = layer->layoutCount();
    ScreenProbe probe = drawn();
    EXPECT_EQ(layer->layoutCount(), before + 1);
    ASSERT_EQ(layer->glyphs().size(), 2u);
    EXPECT_TRUE(probe.find(layer->glyphs()[1].get())->willDraw);
    EXPECT_FLOAT_EQ(layer->measuredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(layer->measuredHeight(), 0.0f);
    EXPECT_TRUE(layer->isDirty());
    EXPECT_TRUE(layer->isTruncated());

    // The same result would come out: no layout, the same glyphs.
    const std::vector<RRef<LAnimeSprite>> kept = layer->glyphs();
    for (int frame = 0; frame < 3; ++frame)
        drawn();
    EXPECT_EQ(layer->layoutCount(), before + 1);
    EXPECT_EQ(layer->glyphs(), kept);
    EXPECT_TRUE(layer->isDirty());

    // Each change lays it out once more.
    struct Change {
        const char* name;
        void (*apply)(LAnimeTextLayer&, LAnimeData&);
    } changes[] = {
        {"a text", [](LAnimeTextLayer& l, LAnimeData&) { l.setText(u"A\nBX"); }},
        {"a base value", [](LAnimeTextLayer& l, LAnimeData&) { l.setPosition(5.0f, 0.0f); }},
        {"the depth-sort flag", [](LAnimeTextLayer& l, LAnimeData&) { l.setDepthSort(true); }},
        {"the sheet", [](LAnimeTextLayer&, LAnimeData& s) { s.setTexture(0, nullptr); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::uint32_t count = layer->layoutCount();
        change.apply(*layer, *sheet);
        drawn();
        drawn();
        EXPECT_EQ(layer->layoutCount(), count + 1);
        EXPECT_TRUE(layer->isDirty());
        // "A\nBX": the first line is measured (width from the pen, as a line feed takes it).
        EXPECT_FLOAT_EQ(layer->measuredHeight(), 30.0f);
        EXPECT_EQ(layer->glyphs().size(), 2u);
    }
    // Rotation and the render group are not read: no layout.
    const std::uint32_t count = layer->layoutCount();
    layer->setRotation(1.0f);
    drawn();
    EXPECT_EQ(layer->layoutCount(), count);

    // A map that has the character finishes the layout.
    layer->setCharacterMap(u"AB CX", 0);
    drawn();
    EXPECT_FALSE(layer->isDirty());
    EXPECT_FALSE(layer->isTruncated());
    EXPECT_EQ(layer->glyphs().size(), 3u);
}

TEST_F(SpriteFontLayers, TheFormattedTextReplacesOnlyADifferentText) {
    const RRef<LAnimeTextLayer> layer(new LAnimeTextLayer(0, 100, sheet));
    layer->setCharacterMap(u"0123456789", 0);
    layer->setTextFormat(u"%02d", 7);
    EXPECT_EQ(layer->text(), u"07");
    drawn();
    EXPECT_FALSE(layer->isDirty());
    layer->setTextFormat(u"%02d", 7);
    EXPECT_FALSE(layer->isDirty());
    layer->setTextFormat(u"%d", 8);
    EXPECT_EQ(layer->text(), u"8");
    EXPECT_TRUE(layer->glyphs().empty());
    EXPECT_TRUE(layer->isDirty());
    layer->clearText();
    EXPECT_TRUE(layer->text().empty());
}

} // namespace
