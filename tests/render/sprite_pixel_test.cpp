// 2D screens drawn for real: blend modes read back against the same formulas on the CPU, draw
// order by key, and the batches a screen issues (merges, breaks, a render-target switch and
// overlapping back-group glyphs).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/builtin_archive.h"
#include "engine/core/file_loader.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/render/render_target_sprite.h"
#include "engine/render/screen_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/expect_values.h"
#include "tests/support/small_heaps.h"

namespace {

// The screen camera stands half the height in front of the plane and its near plane 48 units
// closer: the layout must be taller than 96 pixels.
constexpr int SPRITE_SCREEN_SIZE = 128;
constexpr float SPRITE_COLOUR_TOLERANCE = 2.5f / 255.0f;

class SpritePixels : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        ASSERT_NO_FATAL_FAILURE(start(SPRITE_SCREEN_SIZE, SPRITE_SCREEN_SIZE));
        screen = std::make_unique<R2dScreen>(0, 64, u"uiWorld0");
    }
    void TearDown() override {
        if (!graphics)
            return;
        sprites.clear();
        screen.reset();
        stop();
        gl.close();
    }

    // A solid texture of 8 x 8 texels, 8 bits per channel.
    static RRef<RTexture> solid(int r, int g, int b, int a) {
        RRef<RTexture> t(new RTexture);
        EXPECT_TRUE(t->create(8, 8, 8, 8, 1, true));
        ImageBuffer pixels;
        EXPECT_TRUE(t->describePixels(pixels));
        pixels.fillRect(0, 0, 8, 8,
                        std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
                            std::uint32_t(a) << 24);
        t->setUploadPending(true);
        return t;
    }

    // A shown sprite of the texture scaled to w x h at (x, y), layout pixels from the top left.
    RSprite& add(const RRef<RTexture>& t, float x, float y, float w, float h) {
        RRef<RSprite> s(new RSprite(0));
        s->setScreen(screen.get());
        s->setTexture(t);
        s->setPosition(x, y);
        s->setScale(w / 8.0f, h / 8.0f);
        s->setVisible(true);
        sprites.push_back(s);
        return *s;
    }

    void clear(float r, float g, float b) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void frame() {
        screen->update(1.0f);
        screen->draw();
        glFinish();
    }

    // The pixel at layout (x, y), y down.
    static RgbF at(int x, int y) {
        std::uint8_t p[4] = {};
        glReadPixels(x, SPRITE_SCREEN_SIZE - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    SmallHeaps heaps{32 << 20, 32 << 20};
    GlTestContext gl;
    std::unique_ptr<R2dScreen> screen;
    std::vector<RRef<RSprite>> sprites;
};

TEST_F(SpritePixels, BlendModesMatchTheirFormulas) {
    const RgbF d{0.8f, 0.4f, 0.6f};
    const float a = 128.0f / 255.0f;
    const RgbF s{0.4f, 0.2f, 0.0f};
    auto clamp = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };
    struct Case {
        int mode;
        const char* name;
        RgbF want;
    } cases[] = {
        {1, "alpha", {s[0] * a + d[0] * (1 - a), s[1] * a + d[1] * (1 - a), d[2] * (1 - a)}},
        {2, "additive", {clamp(s[0] * a + d[0]), clamp(s[1] * a + d[1]), d[2]}},
        {3, "subtractive", {clamp(d[0] - s[0] * a), clamp(d[1] - s[1] * a), d[2]}},
        {32, "premultiplied", {clamp(s[0] + d[0] * a), clamp(s[1] + d[1] * a), d[2] * a}},
    };
    RRef<RTexture> t = solid(102, 51, 0, 128);
    for (const Case& c : cases) {
        sprites.clear();
        RSprite& sprite = add(t, 16, 16, 32, 32);
        sprite.setBlendMode(c.mode);
        clear(d[0], d[1], d[2]);
        frame();
        expectNear(at(32, 32), c.want, SPRITE_COLOUR_TOLERANCE, c.name);
        expectNear(at(4, 4), d, SPRITE_COLOUR_TOLERANCE, "outside the sprite");
        EXPECT_EQ(screen->drawnCount(), 1u);
    }
}

TEST_F(SpritePixels, OverlappingSpritesAppearInKeyOrder) {
    // Registered red, green, blue; drawn red, blue, green by priority.
    add(solid(255, 0, 0, 255), 0, 16, 24, 16).setPriority(300);
    add(solid(0, 255, 0, 255), 16, 16, 24, 16).setPriority(100);
    add(solid(0, 0, 255, 255), 8, 16, 24, 16).setPriority(200);
    // Equal keys: the newer one is on top.
    add(solid(255, 255, 0, 255), 40, 40, 16, 16);
    add(solid(0, 255, 255, 255), 48, 40, 16, 16);
    clear(0, 0, 0);
    frame();
    expectNear(at(4, 24), {1, 0, 0}, SPRITE_COLOUR_TOLERANCE, "red alone");
    expectNear(at(12, 24), {0, 0, 1}, SPRITE_COLOUR_TOLERANCE, "blue over red");
    expectNear(at(20, 24), {0, 1, 0}, SPRITE_COLOUR_TOLERANCE, "green over both");
    expectNear(at(36, 24), {0, 1, 0}, SPRITE_COLOUR_TOLERANCE, "green alone");
    expectNear(at(52, 48), {0, 1, 1}, SPRITE_COLOUR_TOLERANCE, "the newer of two equal keys");
    EXPECT_EQ(screen->drawnCount(), 5u);
}

TEST_F(SpritePixels, BatchesMergeAndBreak) {
    RRef<RTexture> t = solid(255, 255, 255, 255);
    RSprite& first = add(t, 0, 0, 8, 8);
    RSprite& second = add(t, 16, 0, 8, 8);
    clear(0, 0, 0);
    const std::uint32_t draws = graphics->drawCounter();
    frame();
    EXPECT_EQ(screen->drawnCount(), 2u);
    EXPECT_EQ(screen->batchCount(), 1u);
    EXPECT_EQ(graphics->drawCounter() - draws, 1u);

    second.setExtendedColor(1.5f, 1.0f, 1.0f, 1.0f);
    frame();
    EXPECT_EQ(screen->batchCount(), 2u);
    second.setExtendedColor(1.0f, 1.0f, 1.0f, 1.0f);

    // A render-target switch between them splits the batch.
    first.setPriority(300);
    second.setPriority(100);
    RRef<RRenderTargetSprite> split(new RRenderTargetSprite(1));
    split->setScreen(screen.get());
    split->setTarget(target, false);
    split->setPriority(200);
    frame();
    EXPECT_EQ(screen->drawnCount(), 2u);
    EXPECT_EQ(screen->batchCount(), 2u);
    expectNear(at(20, 4), {1, 1, 1}, SPRITE_COLOUR_TOLERANCE, "the second sprite after the switch");
    split.reset();
}

TEST_F(SpritePixels, OverlappingBackGroupGlyphsKeepTheirOrder) {
    RRef<RTexture> t = solid(255, 255, 255, 255);
    RSprite& older = add(t, 8, 8, 16, 16);
    RSprite& newer = add(t, 16, 8, 16, 16);
    older.setColor(1, 0, 0, 1);
    newer.setColor(0, 1, 0, 1);
    older.useBackIds();
    newer.useBackIds();
    clear(0, 0, 0);
    frame();
    expectNear(at(20, 16), {0, 1, 0}, SPRITE_COLOUR_TOLERANCE, "the newer glyph on top");
    EXPECT_EQ(screen->batchCount(), 2u);

    newer.setPosition(24, 8); // side by side: one batch
    frame();
    EXPECT_EQ(screen->batchCount(), 1u);
}

// Lines of glyphs in the back group, as text layers place them: cells 12 x 16 on a pen that
// advances by 10 (neighbouring cells overlap by 2) or by 12 (cells touch).
TEST_F(SpritePixels, TextScreenBatchCounts) {
    RRef<RTexture> t = solid(255, 255, 255, 255);
    for (float advance : {10.0f, 12.0f}) {
        sprites.clear();
        for (int line = 0; line < 3; ++line)
            for (int i = 0; i < 5; ++i)
                add(t, float(i) * advance, float(line) * 18, 12, 16).useBackIds();
        clear(0, 0, 0);
        frame();
        EXPECT_EQ(screen->drawnCount(), 15u);
        std::printf("text screen, advance %.0f: %u batches for 15 glyphs\n", advance,
                    screen->batchCount());
        // Overlapping cells break within a line; each line start joins the line before.
        EXPECT_EQ(screen->batchCount(), advance < 12.0f ? 13u : 1u);
    }
}

} // namespace
