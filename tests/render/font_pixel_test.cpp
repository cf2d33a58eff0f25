// Text drawn for real: glyph sprites of a test-built font land on screen with each glyph's
// cell at its pen position.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/font.h"
#include "engine/render/font_writer.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/png_writer.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/core/file_test_fixture.h"
#include "tests/render/gl_test_context.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;
// Builds a small font with one flat colour per cell, draws its glyphs through a real GL context
// into a 128 x 128 frame buffer and reads single pixels back. The fixture opens the context,
// creates the graphics system and leaves the target bound, so clearing, drawing and reading in the
// test use the same buffer. A test loads the font first, then lays out the sprites, then updates
// and draws the screen. Since the cells differ in colour, a probed pixel tells both which glyph
// landed there and where its edges are.
constexpr int FONT_TARGET_SIZE = 128;

class FontPixels : public file_test::FileTest {
protected:
    void SetUp() override {
        // A skip returns from here before graphics exists, which is why TearDown tests that
        // pointer before it releases anything.
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        file_test::FileTest::SetUp();
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        graphics = std::make_unique<RGraphicsSystem>();
        const LayoutRect layout{0, 0, FONT_TARGET_SIZE, FONT_TARGET_SIZE};
        graphics->setScreenLayout(std::span(&layout, 1));
        graphics->setCurrentViewport(0);
        graphics->setShaderProgramsEnabled(true);
        graphics->initResources(RExpandedMemfsFileLoader::create(builtInShaderArchive()));
        RRef<RTexture> texture(new RTexture);
        ASSERT_TRUE(texture->create(FONT_TARGET_SIZE, FONT_TARGET_SIZE, FONT_TARGET_SIZE,
                                    FONT_TARGET_SIZE, 1, true));
        texture->upload();
        target = new RFrameBuffer;
        ASSERT_TRUE(target->create(texture));
        ASSERT_TRUE(target->bind());
        // Id 0 is what drawText passes to createGlyphSprite to find this screen, so the two must
        // stay equal.
        screen = std::make_unique<R2dScreen>(0, 64, u"uiWorld0");
    }
    void TearDown() override {
        if (graphics) {
            // Sprites, font and screen go first, while the graphics system and the context still
            // exist. The target is dropped after the frame buffer stack is reset, and unused
            // textures are swept once their holders are gone. The context closes last, because
            // deleting GL objects needs a current context.
            glyphs.clear();
            font.reset();
            screen.reset();
            resetFrameBufferStack();
            target.reset();
            graphics->releaseResources();
            dropRenderTargets();
            graphics.reset();
            releaseAllUnusedTextures();
            gl.close();
        }
        file_test::FileTest::TearDown();
    }

    // Codes 0x20, 0x41, 0x3042 in 24 x 32 cells, two per column: ' ' blue at (0, 0), 'A' red
    // at (0, 32), U+3042 green at (24, 0); the fourth cell stays black.
    void loadFontWithColouredCells() {
        FontFileContents contents;
        contents.codes = {0x20, 0x41, 0x3042};
        contents.advances = {8, 24, 24};
        contents.cellWidth = 24;
        contents.cellHeight = 32;
        contents.cellsPerColumn = 2;
        const Bytes file = encodeFontFile(contents);
        putData("font/f.fnt", std::string(file.begin(), file.end()));
        // The page is two 24-pixel columns by two 32-pixel rows. Bytes start at 0, so the fourth
        // cell is transparent as well as black, while filled cells get alpha 255.
        Bytes rgba(48 * 64 * 4, 0);
        auto fill = [&](int x0, int y0, Rgb c) {
            for (int y = y0; y < y0 + 32; ++y)
                for (int x = x0; x < x0 + 24; ++x)
                    for (int i = 0; i < 4; ++i)
                        rgba[(y * 48 + x) * 4 + i] = std::uint8_t(i < 3 ? c[i] : 255);
        };
        fill(0, 0, {0, 0, 255});
        fill(0, 32, {255, 0, 0});
        fill(24, 0, {0, 255, 0});
        Bytes png;
        ASSERT_TRUE(encodePngRgba(48, 64, rgba, png));
        putData("font/f.png", std::string(png.begin(), png.end()));
        font = loadFont(3, u"/font/f.fnt", u"/font/f.png");
        ASSERT_TRUE(font);
    }
    // Glyph sprites along a pen from (x, y), advancing by each glyph's advance.
    void drawText(std::u16string_view text, float x, float y) {
        for (char16_t code : text) {
            RRef<RSprite> glyph = font->createGlyphSprite(code, 0, x, y, 0, nullptr, 0, 0, 0);
            ASSERT_TRUE(glyph);
            glyphs.push_back(glyph);
            // The pen moves by the advance and not by the cell width. From x = 10, 'A' takes it to
            // 34 and U+3042 to 58.
            x += font->glyphAdvance(code);
        }
    }
    static Rgb at(int x, int y) {
        std::uint8_t p[4] = {};
        // GL counts rows from the bottom and the probes count from the top, so the row is flipped:
        // y = 21 reads row 106.
        glReadPixels(x, FONT_TARGET_SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    GlTestContext gl;
    std::unique_ptr<RGraphicsSystem> graphics;
    RRef<RFrameBuffer> target;
    std::unique_ptr<R2dScreen> screen;
    RRef<RFont> font;
    std::vector<RRef<RSprite>> glyphs;
};

TEST_F(FontPixels, GlyphsLandAtTheirPenPositions) {
    loadFontWithColouredCells();
    // The space comes last because its 24-pixel cell is wider than its advance of 8; a glyph after
    // it would overlap the blue area that a probe reads.
    drawText(u"A\u3042 ", 10, 20);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    screen->update(1.0f);
    screen->draw();
    glFinish();
    EXPECT_EQ(screen->drawnCount(), 3u);
    struct Probe {
        int x, y;
        Rgb want;
        const char* what;
    } probes[] = {
        {11, 21, {255, 0, 0}, "'A' top left"},
        {33, 51, {255, 0, 0}, "'A' bottom right"},
        {35, 21, {0, 255, 0}, "U+3042 after an advance of 24"},
        {57, 51, {0, 255, 0}, "U+3042 bottom right"},
        {59, 30, {0, 0, 255}, "the space cell after U+3042"},
        {30, 10, {128, 128, 128}, "above the line"},
        {30, 55, {128, 128, 128}, "below the line"},
        {5, 30, {128, 128, 128}, "before the pen start"},
    };
    for (const Probe& p : probes) {
        // The tolerance of 2 absorbs rounding: a clear value of 0.5 is 127.5 in 8 bits and may be
        // stored as 127 or 128.
        const Rgb got = at(p.x, p.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], p.want[i], 2) << p.what << " channel " << i;
    }
}

} // namespace
