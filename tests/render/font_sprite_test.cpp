// Glyph sprites: a font's glyph or extra glyph on a screen's sprite, with ids from the back.
// Textures are built without a GL context (their GL calls are then no-ops).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/font_writer.h"
#include "engine/render/png_writer.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/core/file_test_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks what a glyph sprite holds after it is created or pointed at another glyph: its screen,
// its place in that screen, its order and colour values, its texture and its source rectangle. The
// fixture writes a three-glyph font and a white page to the test's files and loads them, which is
// enough because no pixel is drawn. Each test makes its own screen, which the font finds by id.
class FontSprite : public file_test::FileTest {
protected:
    void TearDown() override {
        // The font holds its page texture, so it has to go before unused textures are released.
        font.reset();
        releaseAllUnusedTextures();
        file_test::FileTest::TearDown();
    }
    void loadThreeGlyphs() {
        FontFileContents contents;
        contents.codes = {0x20, 0x41, 0x3042};
        contents.advances = {8, 14, 24};
        contents.cellWidth = 24;
        contents.cellHeight = 32;
        contents.cellsPerColumn = 2;
        const Bytes file = encodeFontFile(contents);
        putData("font/f.fnt", std::string(file.begin(), file.end()));
        Bytes png;
        ASSERT_TRUE(encodePngRgba(48, 64, Bytes(48 * 64 * 4, 255), png));
        putData("font/f.png", std::string(png.begin(), png.end()));
        font = loadFont(3, u"/font/f.fnt", u"/font/f.png");
        ASSERT_TRUE(font);
    }
    RRef<RFont> font;
};

TEST_F(FontSprite, GlyphSpritesShowTheirCellFromTheBackOfTheScreen) {
    loadThreeGlyphs();
    // Declared before the sprite, so the sprite's reference is dropped first when the test ends.
    // The 64 slots are filled from the end, which gives the first glyph object id 63.
    R2dScreen screen(2, 64, u"uiWorld0_fg");
    const float colour[4] = {1.5f, 1.0f, 1.0f, 0.5f};
    // Starts at -1 so that the later check for 0 proves the call wrote to it.
    FontVec2 offset{-1.0f, -1.0f};
    RRef<RSprite> glyph =
        font->createGlyphSprite(0x3042, 2, 100, 50, 4, colour, 7, 300, 20, &offset);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->screen(), &screen);
    EXPECT_EQ(glyph->tag(), 7);
    EXPECT_EQ(glyph->objectId(), 63);
    EXPECT_TRUE(glyph->flags() & R2dRenderObject::FLAG_BACK_GROUP);
    EXPECT_TRUE(glyph->isVisible());
    EXPECT_EQ(glyph->priority(), 300);
    EXPECT_EQ(glyph->sortBias(), 20);
    EXPECT_EQ(glyph->blendMode(), RFont::LOADED_BLEND_MODE);
    EXPECT_EQ(glyph->depth(), 4.0f);
    // Source rectangles are in page pixels, not 0 to 1. U+3042 has index 2, and with two cells per
    // column that is column 1, row 0: (24, 0).
    EXPECT_EQ(glyph->uvU(), 24.0f);
    EXPECT_EQ(glyph->uvV(), 0.0f);
    EXPECT_EQ(glyph->uvWidth(), 24.0f);
    EXPECT_EQ(glyph->uvHeight(), 32.0f);
    // A component above 1 is kept as given, not clamped.
    EXPECT_EQ(glyph->extendedColor()[0], 1.5f);
    EXPECT_EQ(glyph->extendedColor()[3], 0.5f);
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(glyph->texture().get(), font->pageTexture().get());

    // Pointed at another glyph, then at an extra glyph from another texture.
    EXPECT_TRUE(font->setSpriteGlyph(glyph.get(), u'A'));
    EXPECT_EQ(glyph->uvU(), 0.0f);
    EXPECT_EQ(glyph->uvV(), 32.0f);
    RRef<RTexture> icons(new RTexture);
    ASSERT_TRUE(icons->create(64, 64, 64, 64, 1, true));
    ASSERT_TRUE(font->reserveExtraGlyphs(1));
    ASSERT_TRUE(font->setExtraGlyph(u'#', ExtraGlyph{icons, 16, 8, 20, 10}));
    // The font has no '#', so this can succeed through the extra table alone, and the sprite's
    // texture changes along with its rectangle.
    EXPECT_TRUE(font->setSpriteGlyph(glyph.get(), u'#'));
    EXPECT_EQ(glyph->texture().get(), icons.get());
    EXPECT_EQ(glyph->uvU(), 16.0f);
    EXPECT_EQ(glyph->uvWidth(), 20.0f);

    // No screen of that id, or no sprite: refused.
    EXPECT_FALSE(font->createGlyphSprite(u'A', 9, 0, 0, 0, colour, 0, 0, 0));
    EXPECT_FALSE(font->setSpriteGlyph(nullptr, u'A'));
    font->clearExtraGlyphs();
}

} // namespace
