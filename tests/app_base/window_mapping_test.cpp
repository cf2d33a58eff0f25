// The window mapping: the base layout scaled onto the client area, per-viewport fit, cover and
// whole-window placement, and the viewport hooks it calls.
#include <span>

#include "engine/app/screen_scale.h"
#include "engine/render/graphics_system.h"
#include "tests/app_base/recording_app.h"
#include "tests/support/base_layout.h"

namespace {

// Checks how a window size becomes a scale, an offset and a viewport rectangle. The scale rules
// are tested directly through computeScreenScale; the other tests send a size through
// RAppBase::onWindowResized, the adapter's resize or init, then read the rectangle back from the
// graphics system. The application records its viewport hooks as text, so their order and their
// old and new values can be compared as one list. Settings and the last mapped size carry over
// from one resize to the next within a test.
class MappingApp : public RecordingApp {
public:
    std::vector<std::string> viewportHooks;

    void onViewportResized(std::int32_t id, std::int32_t oldWidth, std::int32_t oldHeight,
                           std::int32_t newWidth, std::int32_t newHeight) override {
        viewportHooks.push_back("resized(" + std::to_string(id) + "," + std::to_string(oldWidth) +
                                "x" + std::to_string(oldHeight) + "->" + std::to_string(newWidth) +
                                "x" + std::to_string(newHeight) + ")");
    }
    // Aspects go through number(), which prints six significant digits: 16/9 appears as 1.77778.
    void onViewportAspectChanged(std::int32_t id, float oldAspect, float newAspect) override {
        viewportHooks.push_back("aspect(" + std::to_string(id) + "," + number(oldAspect) + "->" +
                                number(newAspect) + ")");
    }
    void onViewportChanged(std::int32_t id) override {
        viewportHooks.push_back("changed(" + std::to_string(id) + ")");
    }
};

class WindowMapping : public AppBaseTest {
protected:
    // Leaves the application uninitialised, so a test can check the state before init or set the
    // adapter's window first. The base fixture's application is destroyed before its replacement
    // is built, and the raw pointer is taken before the move because the unique_ptr is empty
    // afterwards.
    void SetUp() override {
        AppBaseTest::SetUp();
        graphics = std::make_unique<RGraphicsSystem>();
        ASSERT_TRUE(graphics->setScreenLayout(std::span(&BASE_LAYOUT, 1)));
        app.reset();
        auto mapping = std::make_unique<MappingApp>();
        mappingApp = mapping.get();
        app = std::move(mapping);
        app->setClock(FakeClock::clock());
    }
    void TearDown() override {
        app.reset();
        graphics.reset();
        AppBaseTest::TearDown();
    }
    // Refers to the graphics system's own rectangle, so a call after a resize sees the new values.
    const WindowRect& rect(int i = 0) const { return graphics->viewport(i).windowRect; }

    std::unique_ptr<RGraphicsSystem> graphics;
    // Not owning: app holds the object, and this pointer dangles once app is reset.
    MappingApp* mappingApp = nullptr;
};

TEST_F(WindowMapping, TheIdentityUntilTheApplicationIsInitialised) {
    // Once initialised, this window would give a scale of 1920/1280 = 1.5; before that the result
    // stays at 1 with no offset.
    const ScreenScale map = computeScreenScale(false, 1920, 1080, 1280, 720, true, true, true);
    EXPECT_EQ(map.xScale, 1.0f);
    EXPECT_EQ(map.yScale, 1.0f);
    EXPECT_EQ(map.xOffset, 0.0f);
    RAppBase::onWindowResized(1920, 1080);
    EXPECT_EQ(rect(), (WindowRect{0, 0, 1280, 720}));
}

TEST_F(WindowMapping, ScreenScaleRules) {
    initApp();
    // The window is 1920 x 1200 over a 1280 x 720 base, so the ratios are 1.5 and 1.6667. Fit
    // takes the smaller: 720 * 1.5 = 1080 leaves 120 rows, half of them above. Cover takes the
    // larger: 1280 * 1.6667 = 2133.33 overhangs by 213.33, hence -106.67. Fixed keeps 1 and
    // centres with (1920 - 1280) / 2 = 320 and (1200 - 720) / 2 = 240.
    struct Case {
        const char* name;
        bool fixed, keepAspect, centre, fit;
        std::int32_t w, h;
        ScreenScale expected;
    } cases[] = {
        {"fit, centred", false, true, true, true, 1920, 1200, {1.5f, 0, 0, 0, 1.5f, 60.0f}},
        {"cover, centred",
         false,
         true,
         true,
         false,
         1920,
         1200,
         {1.6667f, 0, -106.67f, 0, 1.6667f, 0}},
        {"stretch", false, false, true, true, 1920, 1200, {1.5f, 0, 0, 0, 1.6667f, 0}},
        {"fixed, centred", true, true, true, true, 1920, 1200, {1.0f, 0, 320.0f, 0, 1.0f, 240.0f}},
        {"fit, not centred", false, true, false, true, 1920, 1200, {1.5f, 0, 0, 0, 1.5f, 0}},
        {"empty base", false, true, true, true, 1920, 1200, {1.0f, 0, 0, 0, 1.0f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 0 x 0 base has no ratio to divide by; the expected answer is scale 1 with no offset,
        // even with centring on.
        const bool empty = std::string(c.name) == "empty base";
        const ScreenScale map = computeScreenScale(c.fixed, c.w, c.h, empty ? 0 : 1280,
                                                   empty ? 0 : 720, c.keepAspect, c.centre, c.fit);
        EXPECT_NEAR(map.xScale, c.expected.xScale, 1e-3);
        EXPECT_NEAR(map.yScale, c.expected.yScale, 1e-3);
        EXPECT_NEAR(map.xOffset, c.expected.xOffset, 1e-2);
        EXPECT_NEAR(map.yOffset, c.expected.yOffset, 1e-2);
    }
}

TEST_F(WindowMapping, RegistersAtInitAndMapsTheCurrentSizeAtOnce) {
    // Set before init so that init itself has a size to map: 1280 * 1.5 = 1920 and 720 * 1.5 =
    // 1080, with no resize event sent.
    adapter.setWindowed(1280, 720, 1.5f, 1.5f);
    initApp();
    EXPECT_EQ(app->baseScreenWidth(), 1280);
    EXPECT_TRUE(app->centre());
    EXPECT_EQ(rect(), (WindowRect{0, 0, 1920, 1080}));
    EXPECT_EQ(app->windowWidth(), 1920);

    // 1920 x 1200: scale 1.5, centred vertically.
    adapter.onResize(1920, 1200);
    EXPECT_EQ(rect(), (WindowRect{0, 60, 1920, 1080}));
    // The transform follows the rectangle: NDC (-1, 1) is the rectangle's top left.
    const Matrix44& m = graphics->viewport(0).windowTransform;
    // With x left out, the second row applied to y = 1 is the scale plus the translation, which
    // must land on the top edge at 60.
    EXPECT_FLOAT_EQ(m.at(1, 1) + m.at(1, 3), 60.0f);
}

TEST_F(WindowMapping, ViewportFlagsPlaceEachViewport) {
    initApp();
    // Widths that are not multiples of 4 show the rounding: 1921 grows to 1924 under cover, while
    // 1922 shrinks to 1920 under fit. The whole window keeps 1001 x 333 unrounded. In the
    // letterbox case the scale is 1, so (1080 - 720) / 2 = 180 rows lie above.
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t w, h;
        WindowRect expected;
    } cases[] = {
        {"global fit", 0, 1921, 1080, {0, 0, 1920, 1080}},
        {"cover rounds up to 4", ViewportOptions::COVER, 1921, 1080, {0, 0, 1924, 1080}},
        {"fit rounds down to 4", ViewportOptions::FIT, 1922, 1083, {0, 0, 1920, 1080}},
        {"whole window", ViewportOptions::WHOLE_WINDOW, 1001, 333, {0, 0, 1001, 333}},
        {"letterbox", 0, 1280, 1080, {0, 180, 1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportOptions options;
        options.flags = c.flags;
        // The options go in before the resize, because the rectangle read below is the one that
        // resize computes.
        graphics->setViewportOptions(0, options);
        RAppBase::onWindowResized(c.w, c.h);
        EXPECT_EQ(rect(), c.expected);
    }
}

TEST_F(WindowMapping, OptionsScaleAndOffsetTheViewport) {
    initApp();
    ViewportOptions options;
    options.scaleX = 0.5f;
    options.scaleY = 0.25f;
    options.offsetX = 10;
    options.offsetY = -20;
    graphics->setViewportOptions(0, options);
    RAppBase::onWindowResized(1920, 1080);
    // The mapped 1920 x 1080 shrinks to 960 x 270, and 270 rounds down to 268, a multiple of 4.
    // The offsets arrive as given, not multiplied by the window scale of 1.5.
    EXPECT_EQ(rect(), (WindowRect{10, -20, 960, 268}));
}

TEST_F(WindowMapping, HooksFollowTheSizeAndAspectSettings) {
    initApp();
    // Drops whatever init reported, so the list holds only the resize below.
    mappingApp->viewportHooks.clear();
    RAppBase::onWindowResized(1920, 1080);
    EXPECT_EQ(mappingApp->viewportHooks,
              (std::vector<std::string>{"resized(0,1280x720->1920x1080)", "changed(0)"}));

    // The same size again only reports the change.
    mappingApp->viewportHooks.clear();
    RAppBase::onWindowResized(1920, 1080);
    EXPECT_EQ(mappingApp->viewportHooks, (std::vector<std::string>{"changed(0)"}));

    // Stretching without the aspect kept reports the new aspect.
    app->setKeepAspect(false);
    mappingApp->viewportHooks.clear();
    // 1920 / 1200 = 1.6 replaces 16/9, so the aspect hook fires between the other two.
    RAppBase::onWindowResized(1920, 1200);
    EXPECT_EQ(mappingApp->viewportHooks,
              (std::vector<std::string>{"resized(0,1920x1080->1920x1200)", "aspect(0,1.77778->1.6)",
                                        "changed(0)"}));

    // Fixed scale: layout pixels stay 1:1 and no resize is reported.
    app->setFixedScale(true);
    app->setKeepAspect(true);
    mappingApp->viewportHooks.clear();
    RAppBase::onWindowResized(1600, 900);
    // The 1280 x 720 layout is centred unscaled: (1600 - 1280) / 2 = 160 and (900 - 720) / 2 = 90.
    EXPECT_EQ(rect(), (WindowRect{160, 90, 1280, 720}));
    EXPECT_EQ(mappingApp->viewportHooks, (std::vector<std::string>{"changed(0)"}));
}

} // namespace
