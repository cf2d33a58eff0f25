// The window adapter: the scale and resize rules, and with a display the real window and context
// (recorded capabilities, the black first frame, sizes, full screen, vsync, events).
#include <gtest/gtest.h>

#include <chrono>
#include <span>
#include <thread>

#include "engine/core/platform_state.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/wgl_adapter.h"
#include "platform/event_pump.h"
#include "platform/sdl_window.h"
#include "tests/render/gl_test_context.h"
#include "tests/support/base_layout.h"

namespace {

// What the callbacks saw; reset by each fixture.
struct CallbackTotals {
    int resizes = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int renders = 0;
    RWglAdapter* adapter = nullptr; // for callbacks that draw
};
CallbackTotals seen;

void recordResize(std::int32_t width, std::int32_t height) {
    ++seen.resizes;
    seen.width = width;
    seen.height = height;
}

void recordRender() {
    ++seen.renders;
}

// Draws a red frame and presents it from inside the render callback, as the application does.
void renderRed() {
    ++seen.renders;
    seen.adapter->window()->clear(1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    seen.adapter->present();
}

bool allPixelsAre(const kq::platform::PixelImage& image, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b) {
    if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return false;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != r || image.rgba[i + 1] != g || image.rgba[i + 2] != b ||
            image.rgba[i + 3] != 255)
            return false;
    }
    return true;
}

// The adapter's rules without a window: the base size comes from a windowed request.
class WglAdapterRules : public ::testing::Test {
protected:
    void SetUp() override {
        seen = {};
        ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    }
    RGraphicsSystem gs;
    RWglAdapter adapter;
};

TEST_F(WglAdapterRules, ResizeSetsBothScalesToTheSmallerRatio) {
    struct Case {
        const char* name;
        float scaleX, scaleY;       // before
        std::int32_t width, height; // the new client size
        float expectedX, expectedY;
    };
    const Case cases[] = {
        {"1920x1080 is 1.5", 1.0f, 1.0f, 1920, 1080, 1.5f, 1.5f},
        {"1600x720 takes the smaller ratio", 1.0f, 1.0f, 1600, 720, 1.0f, 1.0f},
        {"640x720 takes the width ratio", 1.0f, 1.0f, 640, 720, 0.5f, 0.5f},
        {"base x scale keeps unequal scales", 1.5f, 1.0f, 1920, 720, 1.5f, 1.0f},
        {"one pixel off is a change", 1.5f, 1.0f, 1919, 720, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        adapter.setWindowed(1280, 720, c.scaleX, c.scaleY);
        adapter.onResize(c.width, c.height);
        EXPECT_EQ(adapter.scaleX(), c.expectedX) << c.name;
        EXPECT_EQ(adapter.scaleY(), c.expectedY) << c.name;
    }
}

TEST_F(WglAdapterRules, ScaleAsksForBaseTimesScaleTruncated) {
    adapter.setWindowed(1280, 720, 1.0f, 1.0f);
    adapter.setScale(2.0f);
    EXPECT_EQ(adapter.clientWidth(), 2560);
    EXPECT_EQ(adapter.clientHeight(), 1440);
    adapter.setScale(0.333f); // 426.24 x 239.76
    EXPECT_EQ(adapter.clientWidth(), 426);
    EXPECT_EQ(adapter.clientHeight(), 239);
    adapter.setSize(640, 480);
    EXPECT_EQ(adapter.width(), 640);
    EXPECT_EQ(adapter.clientWidth(), 213);
    EXPECT_FALSE(renderSuspended);
}

TEST_F(WglAdapterRules, ResizeCallbackLearnsTheSizeOnceTheBaseIsKnown) {
    adapter.setResizeCallback(&recordResize);
    EXPECT_EQ(seen.resizes, 0); // no base size before the window exists
    adapter.setWindowed(1280, 720, 1.5f, 1.5f);
    adapter.setResizeCallback(&recordResize);
    EXPECT_EQ(seen.resizes, 1);
    EXPECT_EQ(seen.width, 1920);
    EXPECT_EQ(seen.height, 1080);
    adapter.onResize(1000, 600);
    EXPECT_EQ(seen.resizes, 2);
    EXPECT_EQ(seen.width, 1000);
}

TEST(WglAdapterCreation, FailsWithAReasonWithoutAGraphicsState) {
    RWglAdapter adapter;
    EXPECT_FALSE(adapter.createWindow(1.0f, 1.0f));
    EXPECT_FALSE(adapter.creationError().empty());
    EXPECT_FALSE(adapter.isActive());
    EXPECT_EQ(adapter.nativeWindow(), nullptr);
    adapter.present(); // harmless while inactive
    EXPECT_FALSE(adapter.setVSync(true));
    EXPECT_FALSE(adapter.setBorderless());
    EXPECT_FALSE(adapter.isForeground());
}

// A real window on the display; skipped without one.
class WglAdapterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kq::platform::hasDisplay())
            GTEST_SKIP() << "no display (DISPLAY unset): the GL tests need an X server";
        // The window's events are its own only while no other window of the program exists.
        GlTestContext::closeSharedWindow();
        seen = {};
        seen.adapter = &adapter;
        ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
        adapter.setFrameCapture(true);
        ASSERT_TRUE(adapter.createWindow(1.0f, 1.0f))
            << std::string(adapter.creationError().begin(), adapter.creationError().end());
    }

    // Pumps the window's events until pred holds or a second has passed.
    template <typename Pred> bool pumpUntil(Pred pred) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!pred() && std::chrono::steady_clock::now() < end) {
            kq::platform::pumpPlatformEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred();
    }

    RGraphicsSystem gs;
    RWglAdapter adapter;
};

TEST_F(WglAdapterWindow, RecordsTheContextAndShowsABlackFirstFrame) {
    EXPECT_TRUE(adapter.isActive());
    EXPECT_NE(adapter.nativeWindow(), nullptr);
    const kq::platform::GlContextFacts& facts = adapter.window()->contextFacts();
    ASSERT_TRUE(facts.version.has_value());
    ASSERT_TRUE(facts.shadingLanguageVersion.has_value());
    const GlCapabilities& caps = glCapabilities();
    EXPECT_EQ(caps.glVersion, parseGlVersion(facts.version->c_str()));
    EXPECT_EQ(caps.glslVersion, parseGlVersion(facts.shadingLanguageVersion->c_str()));
    EXPECT_GE(caps.glVersion, 2.0f) << *facts.version; // a compatibility profile
    EXPECT_TRUE(caps.hasVertexBufferObjects);
    EXPECT_TRUE(caps.hasShaderPrograms);
    EXPECT_GE(caps.maxTextureSize, 1024);
    EXPECT_EQ(caps.hasSwapControl, facts.swapControl);

    const kq::platform::PixelImage& first = adapter.lastFrame();
    EXPECT_EQ(first.width, 1280);
    EXPECT_EQ(first.height, 720);
    EXPECT_TRUE(allPixelsAre(first, 0, 0, 0));

    // A frame presented from the render callback (the lock is taken again inside it).
    adapter.setRenderCallback(&renderRed);
    adapter.invokeRender();
    EXPECT_EQ(seen.renders, 1);
    EXPECT_TRUE(allPixelsAre(adapter.lastFrame(), 255, 0, 0));
}

TEST_F(WglAdapterWindow, ClientAreaFollowsTheScale) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    adapter.window()->clientSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);

    adapter.setResizeCallback(&recordResize);
    adapter.setRenderCallback(&recordRender);
    EXPECT_EQ(seen.resizes, 1); // at once, with base x scale
    EXPECT_EQ(seen.width, 1280);

    adapter.setScale(2.0f);
    adapter.window()->clientSize(width, height);
    EXPECT_EQ(width, 2560);
    EXPECT_EQ(height, 1440);
    // The window system's size event reaches the callback and redraws; the scale stays.
    EXPECT_TRUE(pumpUntil([] { return seen.width == 2560 && seen.renders > 0; }));
    EXPECT_EQ(seen.height, 1440);
    EXPECT_EQ(adapter.scaleX(), 2.0f);
    EXPECT_EQ(adapter.scaleY(), 2.0f);
}

TEST_F(WglAdapterWindow, VSyncAnswersWhetherTheSwapIntervalApplies) {
    const bool control = glCapabilities().hasSwapControl;
    EXPECT_FALSE(adapter.isVSync());
    EXPECT_EQ(adapter.setVSync(true), control);
    EXPECT_EQ(adapter.isVSync(), control);
    EXPECT_EQ(adapter.setVSync(false), control);
    EXPECT_FALSE(adapter.isVSync());
}

// A virtual display without a window manager never gives the window the focus.
TEST_F(WglAdapterWindow, AnAssumedFocusMakesTheWindowForeground) {
    adapter.setAssumeFocused(true);
    EXPECT_TRUE(adapter.isForeground());
}

TEST_F(WglAdapterWindow, FullScreenStatesAndTheWayBack) {
    adapter.setResizeCallback(&recordResize);
    std::int32_t desktopWidth = 0;
    std::int32_t desktopHeight = 0;
    ASSERT_TRUE(adapter.window()->desktopDisplaySize(desktopWidth, desktopHeight));

    // A mode the display doesn't have is refused and changes nothing.
    EXPECT_FALSE(adapter.setFullScreen(desktopWidth + 640, desktopHeight + 360));
    EXPECT_FALSE(adapter.isFullScreen());
    EXPECT_FALSE(adapter.isDisplayModeChanged());
    EXPECT_FALSE(renderSuspended);

    EXPECT_TRUE(adapter.setBorderless());
    EXPECT_TRUE(adapter.isFullScreen());
    EXPECT_FALSE(adapter.isDisplayModeChanged());
    EXPECT_TRUE(adapter.setBorderless()); // already full screen: nothing more happens
    EXPECT_TRUE(adapter.isFullScreen());
    // Full screen, a new client size passes to the callback and the scales stay.
    adapter.onResize(1000, 500);
    EXPECT_EQ(seen.width, 1000);
    EXPECT_EQ(adapter.scaleX(), 1.0f);

    adapter.setWindowed(1280, 720, 0.5f, 0.5f);
    EXPECT_FALSE(adapter.isFullScreen());
    EXPECT_FALSE(renderSuspended);
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_TRUE(pumpUntil([&] {
        adapter.window()->clientSize(width, height);
        return width == 640 && height == 360;
    })) << width
        << "x" << height;

    // The desktop's own mode is one the display has.
    EXPECT_TRUE(adapter.setFullScreen(desktopWidth, desktopHeight));
    EXPECT_TRUE(adapter.isFullScreen());
    EXPECT_TRUE(adapter.isDisplayModeChanged());
    adapter.setScale(1.0f);
    EXPECT_FALSE(adapter.isFullScreen());
    EXPECT_FALSE(adapter.isDisplayModeChanged());
}

TEST_F(WglAdapterWindow, CloseRequestBecomesAQuitRequestUntilTheWindowGoes) {
    while (kq::platform::pumpPlatformEvents().handled) {
    } // what the window's creation queued
    adapter.window()->postCloseRequest();
    const kq::platform::PlatformEvents events = kq::platform::pumpPlatformEvents();
    EXPECT_TRUE(events.handled);
    EXPECT_TRUE(events.quitRequested);

    adapter.destroyWindow();
    EXPECT_FALSE(adapter.isActive());
    EXPECT_EQ(adapter.window(), nullptr);
    // Without the window the headless pump is back.
    const kq::platform::PlatformEvents after = kq::platform::pumpPlatformEvents();
    EXPECT_FALSE(after.handled);
    EXPECT_FALSE(after.quitRequested);
}

} // namespace
