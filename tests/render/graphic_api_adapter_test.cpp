// The adapter interface's base behaviours, and the recording adapter that tests drive frames
// through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/graphic_api_adapter.h"
#include "engine/render/graphics_system.h"
#include "engine/render/recording_adapter.h"
#include "tests/support/base_layout.h"

namespace {

// Gives only what every implementation must; everything else is the interface's own.
class BareAdapter : public RGraphicApiAdapter {
public:
    void setRenderCallback(RenderCallback) override {}
    void setResizeCallback(ResizeCallback) override {}
    void setTickCallback(TickCallback) override {}
    void invokeRender() override {}
    void onResize(std::int32_t, std::int32_t) override {}
    void invokeTick() override {}
};

// Overrides setBorderless alone, so a call counted here can only have come from the test itself or
// from an interface method that forwards to it.
class BorderlessAdapter : public BareAdapter {
public:
    // Accepting the request matters as much as counting it: the interface's own version answers
    // false, and a caller that passes the answer on must now return true.
    bool setBorderless() override {
        ++borderlessCalls;
        return true;
    }
    int borderlessCalls = 0;
};

// BareAdapter overrides none of the methods asked here, so each answer is the interface's own. The
// scales are 1 rather than 0, which leaves a size multiplied by them unchanged, and the foreground
// question is the one state query answered with true.
TEST(GraphicApiAdapter, BaseAnswersAsAWindowThatIsNotThere) {
    BareAdapter adapter;
    EXPECT_FALSE(adapter.isActive());
    EXPECT_FALSE(adapter.setVSync(true));
    EXPECT_FALSE(adapter.isVSync());
    EXPECT_EQ(adapter.scaleX(), 1.0f);
    EXPECT_EQ(adapter.scaleY(), 1.0f);
    EXPECT_FALSE(adapter.setBorderless());
    EXPECT_FALSE(adapter.setFullScreen(1920, 1080));
    EXPECT_FALSE(adapter.isFullScreen());
    EXPECT_FALSE(adapter.isDisplayModeChanged());
    EXPECT_TRUE(adapter.isForeground());
    EXPECT_EQ(adapter.nativeWindow(), nullptr);
}

// The adapter is never handed the graphics state; it finds the published one when asked. The zero
// checks therefore have to run before the state is constructed, and the later answers change
// without any call on the adapter.
TEST(GraphicApiAdapter, SizeIsTheGraphicsStateBaseLayout) {
    BareAdapter adapter;
    EXPECT_EQ(adapter.width(), 0); // no graphics state
    EXPECT_EQ(adapter.height(), 0);
    RGraphicsSystem gs;
    ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    EXPECT_EQ(adapter.width(), 1280);
    EXPECT_EQ(adapter.height(), 720);
}

// BareAdapter refuses the same request, so the true result here comes from the overridden
// setBorderless. The size passed in plays no part in that override.
TEST(GraphicApiAdapter, FullScreenGoesThroughBorderless) {
    BorderlessAdapter adapter;
    EXPECT_TRUE(adapter.setFullScreen(1920, 1080));
    EXPECT_EQ(adapter.borderlessCalls, 1);
}

// What the registered callbacks saw; plain function pointers cannot capture.
struct CallbackEvents {
    // Borrowed from the running fixture, which sets it in SetUp and nulls it in TearDown. tick and
    // render dereference it unchecked, so they may be registered only while the fixture is alive;
    // resize does not touch it and works without one.
    static inline RRecordingAdapter* adapter = nullptr;
    // Static, so it outlives each test: whoever reads it must clear it first or it still holds the
    // events of the test before.
    static inline std::vector<std::string> events;
    // Requests the render from inside the tick, so one invokeTick runs the whole chain of tick,
    // render and present before it returns.
    static void tick() {
        events.push_back("tick");
        adapter->invokeRender();
    }
    static void render() {
        events.push_back("render");
        adapter->present();
    }
    static void resize(std::int32_t width, std::int32_t height) {
        events.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
};

class RecordingAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        CallbackEvents::adapter = &adapter;
        CallbackEvents::events.clear();
        ASSERT_TRUE(gs.setScreenLayout(std::span(&BASE_LAYOUT, 1)));
    }
    void TearDown() override { CallbackEvents::adapter = nullptr; }

    // Declared before the adapter, so it is constructed first and destroyed last: the adapter has
    // a graphics state to read its base size from for its whole life.
    RGraphicsSystem gs;
    RRecordingAdapter adapter;
};

TEST_F(RecordingAdapterTest, DrivesAFrameThroughTheRegisteredCallbacks) {
    adapter.invokeTick(); // nothing registered yet: recorded, nothing runs
    EXPECT_TRUE(CallbackEvents::events.empty());

    adapter.setTickCallback(&CallbackEvents::tick);
    adapter.setRenderCallback(&CallbackEvents::render);
    // Drops the calls recorded so far, the unanswered invokeTick and the two registrations, so the
    // list compared below begins with this frame.
    adapter.clear();
    adapter.invokeTick();
    EXPECT_EQ(CallbackEvents::events, (std::vector<std::string>{"tick", "render"}));
    EXPECT_EQ(adapter.calls(), (std::vector<std::string>{"invokeTick", "invokeRender", "present"}));

    // A null callback unregisters. The render request then runs nothing, and the count of present
    // stays at the 1 left by the tick above.
    adapter.setRenderCallback(nullptr);
    adapter.invokeRender();
    EXPECT_EQ(adapter.count("present"), 1);
}

TEST_F(RecordingAdapterTest, ResizeCallbackLearnsTheClientSizeAtOnceAndOnEveryResize) {
    // The scale has to be set before registering, because registration reports the client size at
    // once: 1280 x 1.5 = 1920 and 720 x 1.5 = 1080. onResize then passes on its own numbers
    // unscaled.
    adapter.setScale(1.5f);
    adapter.setResizeCallback(&CallbackEvents::resize);
    adapter.onResize(800, 600);
    EXPECT_EQ(CallbackEvents::events,
              (std::vector<std::string>{"resize 1920x1080", "resize 800x600"}));
    EXPECT_EQ(adapter.scaleX(), 1.5f); // the window's size does not rescale it
    EXPECT_EQ(adapter.calls(), (std::vector<std::string>{"setScale(1.5)", "setResizeCallback",
                                                         "onResize(800,600)"}));
}

TEST(RecordingAdapter, ResizeCallbackWaitsWhileTheBaseSizeIsUnknown) {
    CallbackEvents::events.clear();
    RRecordingAdapter adapter; // no graphics state: no base size
    adapter.setResizeCallback(&CallbackEvents::resize);
    EXPECT_TRUE(CallbackEvents::events.empty());
}

TEST_F(RecordingAdapterTest, AnswersWhatTheTestConfigures) {
    EXPECT_TRUE(adapter.isActive());
    EXPECT_TRUE(adapter.setVSync(true));
    EXPECT_TRUE(adapter.isVSync());
    // Makes later requests fail without touching the current setting, so the false passed next is
    // refused and the earlier true remains.
    adapter.setVSyncAccepted(false);
    EXPECT_FALSE(adapter.setVSync(false));
    EXPECT_TRUE(adapter.isVSync()); // a refused change keeps the last one applied

    EXPECT_TRUE(adapter.setBorderless());
    EXPECT_TRUE(adapter.isFullScreen());
    // The client size is the windowed size times the scales: 1280 x 2 = 2560 and 720 x 2 = 1440.
    // The call also ends full screen.
    adapter.setWindowed(1280, 720, 2.0f, 2.0f);
    EXPECT_FALSE(adapter.isFullScreen());
    EXPECT_EQ(adapter.clientWidth(), 2560);
    EXPECT_EQ(adapter.clientHeight(), 1440);
    adapter.setFullScreenAccepted(false);
    EXPECT_FALSE(adapter.setFullScreen(1920, 1080));
    EXPECT_FALSE(adapter.isFullScreen());

    adapter.setActive(false);
    adapter.setForeground(false);
    adapter.setDisplayModeChanged(true);
    EXPECT_FALSE(adapter.isActive());
    EXPECT_FALSE(adapter.isForeground());
    EXPECT_TRUE(adapter.isDisplayModeChanged());

    // Requests are recorded even when refused, as setVSync(0) and the full-screen call show, while
    // the setters that only configure answers, such as setActive or setVSyncAccepted, leave no
    // entry. A new recorded call in the adapter would break this exact comparison.
    EXPECT_EQ(adapter.calls(),
              (std::vector<std::string>{"setVSync(1)", "setVSync(0)", "setBorderless",
                                        "setWindowed(1280,720,2,2)", "setFullScreen(1920,1080)"}));
}

} // namespace
