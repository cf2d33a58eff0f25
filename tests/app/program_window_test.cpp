// The program entry over the real window adapter: the window opens at 1280 x 720, the first
// frame is kept and saved as a black PNG, and the window is gone once the entry returns.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_base.h"
#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/render/graphics_system.h"
#include "platform/message_box.h"
#include "tests/app/recorded_boxes.h"
#include "tests/support/image_fixtures.h"

namespace {

struct Seen {
    static inline bool ready = false;
    static inline bool saved = false;
    static inline std::string path;
};

// Ends after two frames and saves the kept frame while the window still exists.
class ShotApp : public RAppBase {
public:
    void preUpdate(float, float) override {
        Seen::ready = graphicsSystem() && graphicsSystem()->isReady();
        if (updateCounter() >= 2) {
            requestQuit();
            requestStopStepping();
        }
    }
    void onTerm() override {
        Seen::saved = saveLastFrame(adapter(), Seen::path);
        RAppBase::onTerm();
    }
};

std::unique_ptr<RAppBase> createShotApp() {
    return std::make_unique<ShotApp>();
}

TEST(ProgramWindow, OpensTheWindowAndSavesTheBlackFirstFrame) {
    if (!windowSystemAvailable())
        GTEST_SKIP() << "no display";
    boxes.clear();
    const auto previous = kq::platform::setMessageBoxBackend(&recordBox);
    Seen::path = ::testing::TempDir() + "program_window_shot.png";
    std::remove(Seen::path.c_str());

    ProgramConfig config;
    config.heaps = HeapTableConfig::sized(1 << 20, 1 << 20);
    config.hooks.createApplication = &createShotApp;
    config.adapter = windowAdapterFactory(true);
    const int code = runProgram(0, nullptr, config);
    kq::platform::setMessageBoxBackend(previous);

    ASSERT_EQ(code, PROGRAM_EXIT_OK) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Seen::ready);
    ASSERT_TRUE(Seen::saved);
    EXPECT_EQ(graphicsSystem(), nullptr);

    int width = 0, height = 0;
    image_fixtures::Bytes rgba;
    ASSERT_TRUE(image_fixtures::readPngFile(Seen::path, width, height, rgba));
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    std::size_t notBlack = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        notBlack += rgba[i] != 0 || rgba[i + 1] != 0 || rgba[i + 2] != 0 || rgba[i + 3] != 255;
    EXPECT_EQ(notBlack, 0u);
    std::remove(Seen::path.c_str());
}

} // namespace
