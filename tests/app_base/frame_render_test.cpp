// The render callback: the movie tick, every viewport in the graphics state's order, the
// present, then the deferred releases; nothing while an error box is open or off the main
// thread.
#include <span>
#include <thread>

#include "engine/core/platform_state.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "tests/app_base/recording_app.h"

namespace {

// Runs the adapter's render callback over a two-viewport layout and compares what was recorded
// with the expected sequence. The fixture swaps the base fixture's application for one whose
// viewport hook writes the id and the current viewport into the fixture's call log. Presents are
// counted from the adapter's own list, so each test reads two records.
class ViewportApp : public RecordingApp {
public:
    void renderViewport(std::int32_t id) override {
        if (mediaLog)
            mediaLog->append("renderViewport(" + std::to_string(id) + ") current " +
                             std::to_string(graphicsSystem()->currentViewport()));
    }
};

class FrameRender : public AppBaseTest {
protected:
    void SetUp() override {
        AppBaseTest::SetUp();
        graphics = std::make_unique<RGraphicsSystem>();
        const LayoutRect layouts[] = {{0, 0, 1280, 720}, {0, 0, 640, 360}};
        ASSERT_TRUE(graphics->setScreenLayout(std::span(layouts)));
        auto viewportApp = std::make_unique<ViewportApp>();
        viewportApp->mediaLog = &log;
        app = std::move(viewportApp);
        app->setClock(FakeClock::clock());
        initApp();
        log.clear();
    }
    void TearDown() override {
        // The application goes first, while the graphics system still exists. Unused textures are
        // released before that system is destroyed and before the base fixture drops the heaps.
        app.reset();
        releaseAllUnusedTextures();
        graphics.reset();
        AppBaseTest::TearDown();
    }

    CallLog log;
    std::unique_ptr<RGraphicsSystem> graphics;
};

TEST_F(FrameRender, DrawsEveryViewportThenPresentsThenReleases) {
    RRef<RTexture> texture(new RTexture);
    // Counted while the texture is still referenced, so the frame must leave exactly one fewer.
    const std::size_t textures = textureCount();
    texture.reset(); // let go of during the frame: released after its present
    adapter.invokeRender();
    EXPECT_EQ(log.calls(),
              (std::vector<std::string>{"tickMoviePlayer", "renderViewport(0) current 0",
                                        "renderViewport(1) current 1"}));
    const std::vector<std::string> calls = adapter.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "present"), 1);
    EXPECT_EQ(textureCount(), textures - 1);
}

TEST_F(FrameRender, NothingWhileSuspendedOrOffTheMainThread) {
    renderSuspended = true;
    adapter.invokeRender();
    renderSuspended = false;
    // The flag is false again here, so the calling thread is the only reason left to draw nothing.
    // The join comes before the logs are read.
    std::thread other([] { RAppBase::render(); });
    other.join();
    EXPECT_EQ(log.calls(), std::vector<std::string>{});
    const std::vector<std::string> calls = adapter.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "present"), 0);
}

} // namespace
