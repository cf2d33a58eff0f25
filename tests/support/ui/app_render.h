// The application's screens drawn for real into an offscreen target and read back: one logic
// step of the layers, one frame, the draw of viewport 0, then the target's pixels top row first
// as a PNG with the alpha made opaque (the render tests judge a picture by its colours).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tests/render/gl_test_context.h"
#include "tests/render/offscreen_graphics.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/sheet_files.h"

class GameApp;
class RFrameBuffer;

std::vector<std::uint8_t> drawAppAndReadPng(GameApp& app, RFrameBuffer& target, int width,
                                            int height);

// A render test's fixture: skipped without a display; otherwise a data root filled by
// putFiles, a GL context, the graphics over a view of the given size, an empty layer list and
// the standard application with its worlds (afterStart adds what a test needs more, such as
// fonts). The teardown releases it all in reverse while the context still exists.
class AppScreensTest : public ::testing::Test, protected OffscreenGraphics {
protected:
    AppScreensTest(int width, int height) : viewWidth(width), viewHeight(height) {}

    virtual void putFiles(SheetDataRoot& into) = 0;
    virtual void afterStart() {}
    virtual void beforeRelease() {}

    void SetUp() override;
    void TearDown() override;

    // One logic step, one frame and the application's draw, read back as a PNG.
    std::vector<std::uint8_t> drawAndRead();

    const int viewWidth;
    const int viewHeight;
    SmallHeaps heaps{64 << 20, 32 << 20};
    std::optional<SheetDataRoot> root;
    GlTestContext gl;
    std::unique_ptr<GameApp> app;
};
