/*
 * Draws one frame of an application into an offscreen target and returns it as PNG bytes, and sets
 * up and takes down what that needs. SetUp puts the files in place, opens the context, starts the
 * graphics and then builds the application; TearDown goes the other way, so the worlds go before
 * the context closes. drawAndRead works on the app and target left by a completed SetUp.
 */
#include "tests/support/ui/app_render.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/frame_buffer.h"
#include "engine/render/png_writer.h"
#include "game/app/game_app.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/layer.h"

std::vector<std::uint8_t> drawAppAndReadPng(GameApp& app, RFrameBuffer& target, int width,
                                            int height) {
    updateAllLayers();
    app.lateUpdate(1.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    app.renderViewport(0);
    // The draw ends by resetting the target stack: the offscreen target is read again.
    target.bind();
    glFinish();
    // glGetError gives an error recorded earlier too, so this covers the whole draw. The failure
    // is not fatal and the picture is still read.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<std::uint8_t> flipped(pixels.size());
    // OpenGL hands out the bottom row first: with height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &flipped[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(encodePngRgba(width, height, flipped, png));
    return png;
}

void AppScreensTest::SetUp() {
    if (!GlTestContext::displayAvailable())
        GTEST_SKIP() << GlTestContext::NO_DISPLAY;
    root.emplace();
    ASSERT_NO_FATAL_FAILURE(putFiles(*root));
    std::string error;
    ASSERT_TRUE(gl.open(error)) << error;
    ASSERT_NO_FATAL_FAILURE(start(viewWidth, viewHeight));
    resetLayerList();
    app = std::make_unique<GameApp>(GameAppFactory::standard());
    app->createWorlds();
    afterStart();
}

void AppScreensTest::TearDown() {
    // GoogleTest runs TearDown after a skipped or failed SetUp too, when app may still be null.
    if (app) {
        beforeRelease();
        app->unpinUiAnimeData();
        app->clearWeakCaches();
        app->releaseWorlds();
        app.reset();
    }
    resetLayerList();
    stop();
    gl.close();
    root.reset();
}

std::vector<std::uint8_t> AppScreensTest::drawAndRead() {
    return drawAppAndReadPng(*app, *target, viewWidth, viewHeight);
}
