// The maker logo and the title on the interface tests' application, the title's files the
// generator's own: the logo's skip window and its end, the title's Start on each slot, its idle
// return, the paused title music and its version text.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/boot_logo_mode.h"
#include "game/screens/sub_mode_save_data.h"
#include "game/screens/title_mode.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/title_screen_manifest.h"
#include "tools/content/ui_sheet_content.h"

namespace title_screens_tests {

constexpr std::uint32_t DECIDE = 0x2;
constexpr std::uint32_t START = 0x800;

bool serveTitleFiles = true;

RRef<RMemBlock> titleFile(std::u16string_view path) {
    if (!serveTitleFiles)
        return nullptr;
    const PartAnimeManifest manifest = titleScreenManifest();
    if (path == manifest.binPath)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// A screen made and run by the test, as the application runs its current mode: its update
// after the logic step's input, unless a sub-mode is on top.
template <class Mode> class ScreenTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &titleFile;
        return o;
    }
    void SetUp() override {
        serveTitleFiles = true;
        SsLayerUiTest::SetUp();
        driver = std::make_unique<TickDriver>(app());
    }
    void TearDown() override {
        mode.reset();
        app().clearSubModes();
        // The title's Start unlocks the first trophy, whose notice has layers.
        app().clearNotices();
        driver.reset();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    void startMode() {
        mode = std::make_unique<Mode>();
        mode->start();
    }
    // One logic step with these held words (pressed on this step when not held the last);
    // true when the screen's update answered true.
    bool tick(std::uint32_t b0 = 0, std::uint32_t b1 = 0, std::uint32_t b2 = 0,
              std::uint32_t b3 = 0) {
        return driver->stepScreen(*mode, TickInput::held(b0, b1, b2, b3));
    }
    void runToStep(std::int32_t s, int limit = 400) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    std::vector<std::int64_t> sounds(const char* name) const {
        std::vector<std::int64_t> ids;
        for (const SoundCall& call : log.calls())
            if (call.name == name)
                ids.push_back(call.arguments[0]);
        return ids;
    }

    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Mode> mode;
    SoundCallLog log;
};

using BootLogoTest = ScreenTest<LGameMode_boot_logo>;

// The hold count on which the fade-out starts and the one on which the logo goes, with a
// decide pressed at a count (0 for none); the test's data has no logo picture, so this is also
// the logo's timing without its picture.
TEST_F(BootLogoTest, ADecideFromCount45CutsTheHoldAndTheLogoEndsAt360) {
    struct Case {
        std::int32_t pressAt;
        std::int32_t fadeOutAt; // the count whose update starts the fade-out
        int holdUpdates;        // updates of the hold until the mode asks for the title
    };
    for (const Case c : {Case{0, 300, 360}, Case{44, 300, 360}, Case{45, 45, 105},
                         Case{299, 299, 359}, Case{300, 300, 360}}) {
        SCOPED_TRACE(c.pressAt);
        startMode();
        runToStep(LGameMode_boot_logo::STEP_HOLD);
        // The update that reached the hold counted 1.
        std::int32_t fadeOutAt = -1;
        int updates = 1;
        while (mode->requestedStep != LGameMode_boot_logo::STEP_LEAVE && updates < 500) {
            const std::int32_t count = mode->holdCounter + 1;
            const bool fadingBefore = app().isFading(0, 0);
            tick(c.pressAt != 0 && count == c.pressAt ? DECIDE : 0);
            ++updates;
            if (fadeOutAt < 0 && !fadingBefore && app().isFading(0, 0))
                fadeOutAt = count;
        }
        EXPECT_EQ(fadeOutAt, c.fadeOutAt);
        EXPECT_EQ(updates, c.holdUpdates);
        EXPECT_EQ(mode->holdCounter, LGameMode_boot_logo::HOLD_END);
        // The next update asks for the title.
        EXPECT_TRUE(tick());
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_TITLE);
        mode.reset();
        app().requestMode(GAMEMODE_NONE);
    }
}

using TitleTest = ScreenTest<LGameMode_title>;

TEST_F(TitleTest, TheTitleShowsItsAnimationsStripsAndVersion) {
    startMode();
    for (const RRef<LSsLayer>& layer : mode->animations)
        ASSERT_TRUE(layer);
    EXPECT_EQ(mode->animations[0]->priority(), 250);
    EXPECT_EQ(mode->animations[2]->priority(), 248);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(mode->strips[i]);
        EXPECT_EQ(mode->strips[i]->width(), TITLE_STRIPS[i].width);
        EXPECT_EQ(mode->strips[i]->height(), TITLE_STRIPS[i].height);
        EXPECT_FLOAT_EQ(mode->strips[i]->x(), 640.0f);
        EXPECT_FLOAT_EQ(mode->strips[i]->y(), 655.0f);
    }
    ASSERT_TRUE(mode->version);
    EXPECT_EQ(mode->version->text(), u"ver:1.01");
    EXPECT_EQ(state().localSide(), SIDE_NONE);
}

TEST_F(TitleTest, TheMusicIsHeldUntil30StepsIntoTheTitleAfterItsSound) {
    startMode();
    // The update that reaches the title runs its first title update.
    runToStep(LGameMode_title::STEP_TITLE);
    const auto calls = [this] {
        std::vector<std::string> texts;
        for (const SoundCall& call : log.calls())
            texts.push_back(call.text());
        return texts;
    };
    // The track is started and held at once, then the title's sound plays.
    EXPECT_EQ(calls(), (std::vector<std::string>{"playBgm(16)", "pauseBgm()", "playSe(341,0)"}));
    log.clear();
    for (int update = 2; update < LGameMode_title::MUSIC_RESUME_STEPS; ++update) {
        tick();
        EXPECT_FALSE(mode->musicResumed) << update;
    }
    EXPECT_TRUE(calls().empty());
    tick();
    EXPECT_TRUE(mode->musicResumed);
    EXPECT_EQ(calls(), (std::vector<std::string>{"resumeBgm()"}));
    tick();
    EXPECT_EQ(calls(), (std::vector<std::string>{"resumeBgm()"})) << "resumed once";
}

TEST_F(TitleTest, TheFirstSlotPressingStartOrDecideBecomesSide0sDevice) {
    struct Case {
        std::uint32_t words[4];
        std::int16_t device;
    };
    for (const Case c :
         {Case{{0, 0, START, 0}, 2}, Case{{0, DECIDE, 0, START}, 1}, Case{{START, 0, 0, 0}, 0}}) {
        SCOPED_TRACE(c.device);
        startMode();
        runToStep(LGameMode_title::STEP_TITLE);
        tick();
        log.clear();
        tick(c.words[0], c.words[1], c.words[2], c.words[3]);
        EXPECT_EQ(mode->requestedStep, LGameMode_title::STEP_START_OUT);
        EXPECT_EQ(sounds("playSe"), (std::vector<std::int64_t>{2}));
        EXPECT_EQ(state().inputDevice(0), c.device);
        EXPECT_EQ(state().inputDeviceOfSide(SIDE_NONE), c.device);
        EXPECT_EQ(state().entry(0).inputDevice, c.device);
        EXPECT_EQ(state().localSide(), 0);
        EXPECT_FALSE(state().sideFlag(0));
        // The fade, then the main menu with the game-data load over it.
        bool ended = false;
        for (int i = 0; i < 60 && !ended; ++i)
            ended = tick();
        ASSERT_TRUE(ended);
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
        ASSERT_EQ(app().subModes().size(), 1u);
        EXPECT_NE(dynamic_cast<LSubMode_saveData_playData*>(app().subModes()[0]), nullptr);
        EXPECT_TRUE(state().isSideJoined(0));
        EXPECT_EQ(state().entry(0).inputDevice, c.device) << "joining keeps the device byte";
        app().clearSubModes();
        mode.reset();
        app().requestMode(GAMEMODE_NONE);
    }
}

TEST_F(TitleTest, TheIdleTitleReturnsToTheLogoAfter1980Updates) {
    startMode();
    runToStep(LGameMode_title::STEP_TITLE);
    // The update that reaches the title counts 1.
    for (int update = 2; update < LGameMode_title::IDLE_LIMIT; ++update) {
        tick();
        ASSERT_EQ(mode->requestedStep, LGameMode_title::STEP_TITLE) << update;
    }
    tick();
    EXPECT_EQ(mode->requestedStep, LGameMode_title::STEP_IDLE_OUT);
    bool ended = false;
    int updates = 0;
    for (; updates < 60 && !ended; ++updates)
        ended = tick();
    EXPECT_TRUE(ended);
    EXPECT_GE(updates, 30);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_BOOT_LOGO);
}

// Without its files the title builds nothing and still runs: its music, its prompt's timing
// and Start's way on to the menu stay.
TEST_F(TitleTest, WithoutItsFilesTheTitleStillLeadsOn) {
    serveTitleFiles = false;
    startMode();
    EXPECT_FALSE(mode->animations[0]);
    EXPECT_FALSE(mode->strips[0]);
    runToStep(LGameMode_title::STEP_TITLE);
    tick(START);
    bool ended = false;
    for (int i = 0; i < 60 && !ended; ++i)
        ended = tick();
    EXPECT_TRUE(ended);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
}

} // namespace title_screens_tests
