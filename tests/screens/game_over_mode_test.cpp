// Game over on the interface tests' application with the generated sheet: the timing of the
// fade-in, the hold and the fade-out, the animation held paused until the fade-in ends, Start on
// the first active input only, and the same timing without the sheet.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/screens/game_over_mode.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/content_files.h"

namespace game_over_tests {

using Mode = LGameMode_gameOver;

bool serveSheet = true;

RRef<RMemBlock> uiFile(std::u16string_view path) {
    if (!serveSheet || !path.starts_with(u"/spec_win/ssdata/gameover/"))
        return nullptr;
    for (const ContentFile& file : contentFiles())
        if (path == file.path)
            return file.make();
    return nullptr;
}

class GameOverTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.uiResourceFile = &uiFile;
        return o;
    }
    void SetUp() override {
        serveSheet = true;
        SsLayerUiTest::SetUp();
        files.emplace();
        for (const ContentFile& file : contentFiles())
            if (std::u16string_view(file.path) == u"/spec_win/ssdata/gameover/gameover.png")
                files->put(file.path, file.make());
        driver = std::make_unique<TickDriver>(app());
    }
    void TearDown() override {
        mode.reset();
        driver.reset();
        files.reset();
        SsLayerUiTest::TearDown();
    }
    void startMode() {
        mode = std::make_unique<Mode>();
        mode->start();
    }
    bool tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0) {
        return driver->stepScreen(*mode, TickInput::held(b0, b1));
    }
    // Updates until the mode asks for the main menu; answers how many it took.
    int runToMenu(int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            tick();
            if (app().pendingModeId() == GAMEMODE_CS_MAINMENU)
                return n;
        }
        return -1;
    }
    bool logged(const char* name, std::int64_t argument) const {
        return log.count(name, argument) > 0;
    }

    std::optional<SheetDataRoot> files;
    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    SoundCallLog log;
};

TEST_F(GameOverTest, TheAnimationWaitsForTheFadeInThenPlaysOnceAndHolds) {
    startMode();
    ASSERT_FALSE(mode->dataMissing());
    LSsLayer& layer = *mode->animationLayer();
    EXPECT_EQ(mode->firstFrameCounter, 2);
    int updates = 0;
    while (mode->step == Mode::STEP_FADE_IN && mode->requestedStep == Mode::STEP_FADE_IN) {
        EXPECT_EQ(layer.playState(), LSsLayer::STATE_PAUSED);
        EXPECT_EQ(layer.currentFrame(), 0.0f);
        tick();
        ASSERT_LT(++updates, 100);
    }
    EXPECT_EQ(updates, 31); // the update that starts the fade, then its 30 steps
    EXPECT_TRUE(logged("playBgm", Mode::GAME_OVER_BGM));
    EXPECT_TRUE(logged("playSe", Mode::SE_GAME_OVER));
    for (int i = 0; i < 200; ++i)
        tick();
    EXPECT_EQ(layer.playState(), LSsLayer::STATE_HOLDING);
    EXPECT_EQ(layer.currentFrame(), static_cast<float>(layer.lastFrame(Mode::ANIMATION)));
    EXPECT_FALSE(mode->layers[0]->isVisible());
}

// 30 steps of fade-in, the step that starts the hold, 480 of hold, the fade-out's 30 and the
// update that sees it ended.
constexpr int RUN_UPDATES = 30 + 480 + 1 + 30 + 1;

TEST_F(GameOverTest, TheRunLasts30And480And30Steps) {
    startMode();
    EXPECT_EQ(runToMenu(), RUN_UPDATES);
    EXPECT_TRUE(logged("stopBgm", Mode::END_MUSIC_FADE_MS)) << "the music stops over 450 ms";
}

TEST_F(GameOverTest, WithoutItsSheetTheRunKeepsItsTiming) {
    serveSheet = false;
    startMode();
    EXPECT_TRUE(mode->dataMissing());
    EXPECT_EQ(mode->animationLayer(), nullptr);
    EXPECT_EQ(runToMenu(), RUN_UPDATES);
}

TEST_F(GameOverTest, StartOnTheFirstActiveInputSkipsAtOnce) {
    startMode();
    tick();
    tick(0, Mode::START_MASK);
    EXPECT_NE(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
    EXPECT_FALSE(logged("stopBgm", Mode::SKIP_MUSIC_FADE_MS));
    EXPECT_TRUE(tick(Mode::START_MASK));
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
    EXPECT_TRUE(app().isFadedOut(0, 0));
    EXPECT_FALSE(app().isFading(0, 0));
    EXPECT_TRUE(logged("stopBgm", Mode::SKIP_MUSIC_FADE_MS)) << "the music stops over 33 ms";
}

} // namespace game_over_tests
