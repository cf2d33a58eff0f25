// A display object drawn for real into an offscreen frame buffer: bound to a writer-made
// two-cell animation, moving right with trail 1, the ground shadow and the rim on, under a
// camera looking down on the stage. Read back, the sprite shows in its colour and a fainter
// copy of it trails on its left; seen from under the ground, a dark shadow lies at its feet.
// Skipped without a display.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/graphics_system.h"
#include "engine/scene/camera_node.h"
#include "engine/scene/default_nodes.h"
#include "engine/scene/mesh_node.h"
#include "engine/scene/world_node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/display.h"
#include "tests/battle/rani_test_data.h"
#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/rani_writer.h"

namespace display_pixel_tests {

using namespace rani_test_data;

constexpr int PIXEL_VIEW_WIDTH = 640;
constexpr int PIXEL_VIEW_HEIGHT = 360;
constexpr float PIXEL_DEGREES_TO_RADIANS = 0.017453292f;
// The background grey and the sprite's red, as read back (0..255).
constexpr int PIXEL_GREY = 128;

RRef<RNode> displayPixelRoot;

RRef<RNode> displayPixelSceneRoot() {
    return displayPixelRoot;
}

// A 32 x 32 page of palette index 1 (opaque red) with a transparent index 0 border; two cells
// of that page, one 2 x 2 units standing on the origin, the other the same picture; one
// looping anime over both.
RaniDesc displayPixelCharacter() {
    RaniDesc d;
    d.pageWidth = 32;
    d.pageHeight = 32;
    d.pixelFormat = 121;
    d.pixelScale = 1.0f / 16.0f;
    RaniPageDesc page;
    page.format = 121;
    page.width = 32;
    page.height = 32;
    page.pixels.assign(32 * 32, 1);
    d.pages = {page};
    d.parts = {RaniPartDesc{0, 0, -16, -32, 32, 32}};
    d.cells = {RaniCellDesc{0, 0, 1, 1, {0}}, RaniCellDesc{0, 0, 1, 1, {0}}};
    d.animes = {RaniAnimeDesc{true, false, {0, 1}, {}}};
    std::vector<std::uint8_t> palette(1024, 0);
    // Stored as alpha, blue, green, red.
    palette[4 * 1 + 0] = 255;
    palette[4 * 1 + 3] = 255;
    d.palette0 = RaniPaletteTableDesc{false, {palette}, 0};
    d.palette1 = RaniPaletteTableDesc{false, {palette}, 0};
    return d;
}

// The fighter-style draw callback: the node follows the position, the shadow lies under it.
void displayPixelDrawCallback(LDisplay* d) {
    d->nodePosition = d->position;
    d->nodeScale = Vec3{1.0f, 1.0f, 1.0f};
    if (d->shadowNode)
        updateShadowNode(*d->shadowNode, d->position, false);
}

struct PixelRgb {
    int r = 0, g = 0, b = 0;
};

struct PixelBox {
    int x0 = PIXEL_VIEW_WIDTH, y0 = PIXEL_VIEW_HEIGHT, x1 = -1, y1 = -1; // inclusive
    int count = 0;
};

class DisplayPixelTest : public ::testing::Test, protected OffscreenGraphics {
protected:
    void SetUp() override {
        if (!GlTestContext::displayAvailable())
            GTEST_SKIP() << GlTestContext::NO_DISPLAY;
        std::string error;
        ASSERT_TRUE(gl.open(error)) << error;
        ASSERT_NO_FATAL_FAILURE(start(PIXEL_VIEW_WIDTH, PIXEL_VIEW_HEIGHT));
        defaultNodes(*graphics);
        m_savedAccess = battleAppAccess();
        BattleAppAccess access = m_savedAccess;
        access.battleSceneRoot = &displayPixelSceneRoot;
        setBattleAppAccess(access);

        world = RRef<RWorldNode>(new RWorldNode);
        world->setSortMode(RNode::SORT_DISTANCE_YZ);
        displayPixelRoot = RRef<RNode>(world.get());
        camera = RRef<RCameraNode>(new RCameraNode(RCameraNode::PROJECTION_PERSPECTIVE));
        camera->setTargetPoint(Vec3{0.0f, 0.5f, 0.0f});
        camera->setPosition(Vec3{0.0f, 6.0f, 12.0f});
        camera->setUp(Vec3{0.0f, 1.0f, 0.0f});
        camera->setViewportSize(graphics->viewport(0).layoutWidth,
                                graphics->viewport(0).layoutHeight);
        camera->setNearDistance(1.0f);
        camera->setFarDistance(1000.0f);
        camera->setFieldOfView(30.0f * PIXEL_DEGREES_TO_RADIANS);
        camera->setZoom(1.0f);
        camera->setDepthScale(1.0f);
        world->addChild(RRef<RNode>(camera.get()));
        world->setCamera(camera);
    }
    void TearDown() override {
        display.reset();
        file.reset();
        displayPixelRoot.reset();
        if (world) {
            world->setCamera(nullptr);
            releaseNodeTree(world);
        }
        camera.reset();
        if (graphics)
            setBattleAppAccess(m_savedAccess);
        stop();
        gl.close();
    }

    // The display over the test character, attached to the world and bound with slotCount
    // history slots; false when the character is refused or the node cannot be made.
    bool startDisplay(std::int32_t slotCount) {
        file = std::make_unique<RaniMemoryFile>(displayPixelCharacter());
        if (!file->accepted)
            return false;
        display.reset(new LDisplay);
        display->attach();
        if (!display->mainNode)
            return false;
        display->frameDataPlayer.bind(file->loader, nullptr, slotCount);
        return true;
    }

    void drawWorld() {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world->collect(1.0f / 60.0f);
        world->draw();
        glFinish();
        pixels.assign(std::size_t{PIXEL_VIEW_WIDTH} * PIXEL_VIEW_HEIGHT * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, PIXEL_VIEW_WIDTH, PIXEL_VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
    // The box (rows top down) and number of the pixels that pass the test.
    template <class Test> PixelBox boxOf(const Test& test) const {
        PixelBox box;
        for (int y = 0; y < PIXEL_VIEW_HEIGHT; ++y)
            for (int x = 0; x < PIXEL_VIEW_WIDTH; ++x)
                if (test(rgbAt(x, y))) {
                    box.x0 = std::min(box.x0, x);
                    box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y);
                    box.y1 = std::max(box.y1, y);
                    ++box.count;
                }
        return box;
    }
    // Rows top down.
    PixelRgb rgbAt(int x, int y) const {
        const std::uint8_t* p = &pixels[((PIXEL_VIEW_HEIGHT - 1 - y) * PIXEL_VIEW_WIDTH + x) * 4];
        return PixelRgb{p[0], p[1], p[2]};
    }

    SmallHeaps heaps{48 << 20, 48 << 20};
    GlTestContext gl;
    RRef<RWorldNode> world;
    RRef<RCameraNode> camera;
    std::unique_ptr<RaniMemoryFile> file;
    std::unique_ptr<LDisplay> display;
    std::vector<std::uint8_t> pixels;

private:
    BattleAppAccess m_savedAccess;
};

TEST_F(DisplayPixelTest, TheSpriteItsFainterTrailAndItsShadowAppear) {
    ASSERT_TRUE(startDisplay(6));
    LDisplay& d = *display;
    d.shadowNode = RRef<RMeshNode>(new RMeshNode);
    setUpShadowNode(*d.shadowNode, 0, 1.0f);
    world->addChild(RRef<RNode>(d.shadowNode.get()));
    ASSERT_TRUE(d.auraRim.attach(d));
    d.auraRim.colour[3] = 0.5f;
    // Added over the sprite, as an aura glows (the rim draws without the depth test).
    d.auraRim.blendPreset = 2;
    d.drawCallback = &displayPixelDrawCallback;
    d.motionId = 0;
    d.animationSpeed = 2.0f; // a sample in every step
    d.trail1On = 1;
    // Eight steps moving right by half a unit, each drawn.
    for (int step = 0; step < 8; ++step) {
        d.position.x = -2.0f + 0.5f * static_cast<float>(step);
        d.frameDataPlayer.update(d.motionId, d.displayParams, d.scale, d.animationSpeed,
                                 d.frameEvents);
        d.phase9();
        d.syncPhase();
        d.render();
        drawWorld();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The sprite: the reddest pixels; its box is where it stands now.
    const PixelBox standing = boxOf([](const PixelRgb& c) { return c.r > 240 && c.g < 30; });
    ASSERT_GT(standing.x1, standing.x0) << "the sprite is drawn";
    ASSERT_GT(standing.y1, standing.y0);
    const int x0 = standing.x0, x1 = standing.x1;
    const int y0 = standing.y0, y1 = standing.y1;
    const int midRow = (y0 + y1) / 2;
    const int width = x1 - x0;

    // Left of the sprite, where it stood in the last steps: redder than the grey, but fainter
    // than the sprite.
    int trailPixels = 0;
    for (int x = std::max(0, x0 - width); x < x0 - 1; ++x) {
        const PixelRgb c = rgbAt(x, midRow);
        if (c.r > PIXEL_GREY + 10 && c.r < 240 && c.g < PIXEL_GREY)
            ++trailPixels;
    }
    EXPECT_GT(trailPixels, width / 8) << "a fainter copy trails the sprite";
    // Nothing trails on its right, where it never stood.
    const PixelRgb ahead = rgbAt(std::min(PIXEL_VIEW_WIDTH - 1, x1 + width / 2), midRow);
    EXPECT_NEAR(ahead.r, PIXEL_GREY, 8);

    // The shadow lies flat on the ground at the feet. Laid with rotation x = pi / 2 its
    // picture faces down, and the renderer culls back faces, so it is looked at from under the
    // ground: the pixels it darkens are found against the same view with the shadow hidden.
    camera->setPosition(Vec3{0.0f, -6.0f, 12.0f});
    drawWorld();
    const std::vector<std::uint8_t> withShadow = pixels;
    const PixelBox sprite = boxOf([](const PixelRgb& c) { return c.r > 240 && c.g < 30; });
    d.shadowNode->setVisible(false);
    drawWorld();
    PixelBox shadow;
    for (int y = 0; y < PIXEL_VIEW_HEIGHT; ++y)
        for (int x = 0; x < PIXEL_VIEW_WIDTH; ++x) {
            const std::size_t at =
                (std::size_t(PIXEL_VIEW_HEIGHT - 1 - y) * PIXEL_VIEW_WIDTH + x) * 4;
            const int before = pixels[at] + pixels[at + 1] + pixels[at + 2];
            const int after = withShadow[at] + withShadow[at + 1] + withShadow[at + 2];
            if (after < before - 60) {
                shadow.x0 = std::min(shadow.x0, x);
                shadow.x1 = std::max(shadow.x1, x);
                shadow.y0 = std::min(shadow.y0, y);
                shadow.y1 = std::max(shadow.y1, y);
                ++shadow.count;
            }
        }
    ASSERT_GT(sprite.x1, sprite.x0);
    ASSERT_GT(shadow.count, 100) << "the shadow darkens the view";
    // Where the sprite stands now (the right of the red box, the trail being on its left),
    // partly hidden by the sprite drawn over it.
    EXPECT_GT(shadow.x0, (sprite.x0 + sprite.x1) / 2) << "under the sprite, not its trail";
    EXPECT_LT(shadow.x0, sprite.x1) << "at the sprite";
    EXPECT_GT(shadow.y0, sprite.y0 + (sprite.y1 - sprite.y0) / 4) << "below the sprite's top";
}

// A sprite turned to face the other way is drawn mirrored by a negative x scale, which reverses
// its triangles' winding: it must still show, as wide as when it faces the camera's way.
TEST_F(DisplayPixelTest, AMirroredSpriteIsDrawnAsWideAsAnUnmirroredOne) {
    ASSERT_TRUE(startDisplay(0));
    LDisplay& d = *display;
    d.drawCallback = &displayPixelDrawCallback;
    d.motionId = 0;
    const auto red = [](const PixelRgb& c) { return c.r > 240 && c.g < 30; };
    int widths[2] = {};
    for (const bool mirrored : {false, true}) {
        d.displayParams.setMirrorX(mirrored);
        d.frameDataPlayer.update(d.motionId, d.displayParams, d.scale, d.animationSpeed,
                                 d.frameEvents);
        d.syncPhase();
        d.render();
        drawWorld();
        const PixelBox box = boxOf(red);
        ASSERT_GT(box.count, 0) << (mirrored ? "the mirrored sprite is drawn" : "the sprite is drawn");
        widths[mirrored ? 1 : 0] = box.x1 - box.x0;
    }
    EXPECT_NEAR(widths[1], widths[0], 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace display_pixel_tests
