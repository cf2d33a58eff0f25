// The start-up loader over a whole application with a recording effect loader, the trophy
// stand-in's settable delivery delay and the real settings load over an empty save folder: one
// effect id a step, the wait for the background loads, the settings load's retries and its
// bound, the loaded settings applied, a second entry and the command line's first mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "engine/media/input_config.h"
#include "engine/online/steam_achievement.h"
#include "game/app/achievements.h"
#include "game/app/game_stat_manager.h"
#include "game/app/save_data.h"
#include "game/battle/async_file_request.h"
#include "game/battle/effect_loader.h"
#include "game/screens/main_menu.h"
#include "game/screens/screen_factory.h"
#include "game/screens/select_controller.h"
#include "game/screens/startup_loader.h"
#include "game/screens/sub_mode_save_data.h"
#include "platform/online_service.h"
#include "tests/app/game_app_fixture.h"
#include "tests/media/input_rig.h"

namespace startup_loader_tests {

// What the recording loader saw: each call with the logic step it came in.
struct EffectCall {
    bool load = false;
    int id = 0;
    std::int32_t step = 0;
};
std::vector<EffectCall> effectCalls;
// The id whose load stays in flight until the test ends it; 0 for none.
int heldEffect = 0;

class RecordingEffectLoader : public EffectLoader {
public:
    bool loadScene(int id, std::u16string_view) override {
        effectCalls.push_back({true, id, GameApp::instance()->logicStepCounter()});
        if (id == heldEffect)
            entry(id).pendingRequest = AsyncFileRequest::create();
        return true;
    }
    void unloadScene(int id) override {
        effectCalls.push_back({false, id, GameApp::instance()->logicStepCounter()});
    }
};

RRef<EffectLoader> makeRecordingLoader() {
    return RRef<EffectLoader>(new RecordingEffectLoader);
}

std::int32_t trophyDelay = 0;
std::unique_ptr<kq::steam_achievement> makeTrophyStandIn() {
    auto standIn = std::make_unique<kq::steam_achievement_stand_in>();
    standIn->setDelay(trophyDelay);
    return standIn;
}

class StartupLoaderTest : public GameAppTest {
protected:
    void SetUp() override {
        effectCalls.clear();
        heldEffect = 0;
        trophyDelay = 0;
        setAchievementManagerMaker(&makeTrophyStandIn);
        GameAppTest::SetUp();
        factory = withMatchScreens(factory);
        factory.effectLoader = &makeRecordingLoader;
    }
    void TearDown() override {
        LGameMode_init::setStartRequest(-1, 0);
        GameAppTest::TearDown();
        setAchievementManagerMaker(nullptr);
    }

    LGameMode_init* loader() const { return dynamic_cast<LGameMode_init*>(app->currentMode()); }
    // Frames until the loader is in step s (at most limit); the loader's step then.
    std::int32_t runToStep(std::int32_t s, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (loader() && loader()->step == s)
                return s;
            app->update(1.0f);
        }
        return loader() ? loader()->step : -1;
    }
    // Frames until mode id is current.
    bool runToMode(std::int32_t id, int limit = 3000) {
        for (int i = 0; i < limit && app->currentModeId() != id; ++i)
            app->update(1.0f);
        return app->currentModeId() == id;
    }
};

TEST_F(StartupLoaderTest, EffectsLoadOneIdAStepAndTheRunGoesOnToTheLogo) {
    startApp();
    ASSERT_TRUE(runToMode(GAMEMODE_BOOT_LOGO));
    std::vector<int> loaded;
    std::vector<std::int32_t> steps;
    for (std::size_t i = 0; i < effectCalls.size(); ++i) {
        const EffectCall& call = effectCalls[i];
        if (!call.load)
            continue;
        loaded.push_back(call.id);
        steps.push_back(call.step);
        // Each load follows the unload of its own id in the same step.
        ASSERT_GT(i, 0u);
        EXPECT_FALSE(effectCalls[i - 1].load);
        EXPECT_EQ(effectCalls[i - 1].id, call.id);
        EXPECT_EQ(effectCalls[i - 1].step, call.step);
    }
    ASSERT_EQ(loaded.size(), 231u);
    for (int k = 0; k < 231; ++k) {
        EXPECT_EQ(loaded[static_cast<std::size_t>(k)], k + 1);
        if (k > 0) {
            EXPECT_EQ(steps[static_cast<std::size_t>(k)],
                      steps[static_cast<std::size_t>(k - 1)] + 1);
        }
    }
    // The step after the loader: resident data, the ready flag, the input logs.
    EXPECT_TRUE(LGameMode_init::startupDone());
    EXPECT_TRUE(systemDataReady());
    EXPECT_NE(app->inputLog(0), nullptr);
}

TEST_F(StartupLoaderTest, TheWaitHoldsWhileALoadRunsAndAFailedLoadDoesNotHoldIt) {
    heldEffect = 100;
    startApp();
    ASSERT_EQ(runToStep(LGameMode_init::STEP_EFFECT_WAIT), LGameMode_init::STEP_EFFECT_WAIT);
    for (int i = 0; i < 120; ++i)
        app->update(1.0f);
    ASSERT_NE(loader(), nullptr);
    EXPECT_EQ(loader()->step, LGameMode_init::STEP_EFFECT_WAIT);
    // The load ends as failed: its error is handed out once and the loader goes on.
    app->effectLoader()->entry(heldEffect).pendingRequest->fail(2);
    EXPECT_TRUE(runToMode(GAMEMODE_BOOT_LOGO, 200));
}

TEST_F(StartupLoaderTest, TheSettingsLoadIsRetriedUntilTheTrophyStatisticsArrive) {
    struct Case {
        std::int32_t delay;
        bool loadPushed; // the settings load ran, rather than the loader giving up
    };
    for (const Case c : {Case{120, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.delay);
        TearDown();
        SetUp();
        trophyDelay = c.delay;
        startApp();
        ASSERT_EQ(runToStep(LGameMode_init::STEP_LOAD_SETTINGS),
                  LGameMode_init::STEP_LOAD_SETTINGS);
        bool pushed = false;
        int steps = 0;
        for (; steps < 2500 && app->currentModeId() == GAMEMODE_INIT; ++steps) {
            pushed = pushed || !app->subModes().empty();
            app->update(1.0f);
        }
        EXPECT_EQ(pushed, c.loadPushed);
        EXPECT_EQ(app->pendingModeId() == GAMEMODE_BOOT_LOGO ||
                      app->currentModeId() == GAMEMODE_BOOT_LOGO,
                  true);
        if (c.loadPushed) {
            EXPECT_LT(steps, 300);
        } else {
            EXPECT_GE(steps, LGameMode_init::SETTINGS_LOAD_LIMIT);
        }
    }
}

TEST_F(StartupLoaderTest, TheLoadedSettingsSetThePacingAndTheWindow) {
    struct Case {
        std::uint8_t verticalSync;
        std::uint8_t fullscreen;
        bool windowFullScreen;
        std::int32_t pacing;
        const char* windowCall; // expected among the adapter's calls; null for neither
    };
    for (const Case c : {Case{0, 0, false, 2, nullptr}, Case{1, 0, false, 1, nullptr},
                         Case{1, 1, false, 1, "setBorderless"},
                         Case{0, 0, true, 2, "setWindowed(1280,720,1,1)"}}) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.verticalSync) << int(c.fullscreen) << c.windowFullScreen);
        TearDown();
        SetUp();
        // The inputs over a keyboard, so that the device list the start-up builds has a
        // device for the saved bindings.
        InputRig input;
        input.install();
        RRecordingAdapter adapter;
        startApp(&adapter);
        ASSERT_EQ(runToStep(LGameMode_init::STEP_LOAD_SETTINGS),
                  LGameMode_init::STEP_LOAD_SETTINGS);
        liveSystemConfig().verticalSync = c.verticalSync;
        liveSystemConfig().fullscreen = c.fullscreen;
        if (c.windowFullScreen)
            adapter.setFullScreen(1920, 1080);
        // The first device's saved bindings: its eighth binding on the keyboard's Q.
        const std::vector<InputDeviceEntry*> devices = copyActiveInputDevices();
        ASSERT_FALSE(devices.empty());
        liveSystemConfig().bindingSlotValid[0] = 1;
        liveSystemConfig().setBindingKeyName(0, 7, "KB_Q");
        devices[0]->bindings[7] = {};
        adapter.clear();
        ASSERT_TRUE(runToMode(GAMEMODE_BOOT_LOGO, 400));
        EXPECT_EQ(devices[0]->bindings[7].keyName, "KB_Q") << "the saved bindings are applied";
        EXPECT_EQ(app->framePacing(), c.pacing);
        const int borderless = adapter.count("setBorderless");
        EXPECT_EQ(borderless, c.windowCall && std::string(c.windowCall) == "setBorderless" ? 1 : 0);
        if (c.windowCall) {
            EXPECT_EQ(adapter.count(c.windowCall), 1);
        }
        EXPECT_NE(app->inputLog(1), nullptr);
        app->term();
    }
}

TEST_F(StartupLoaderTest, ASecondEntryAsksForTheLogoOnItsFirstUpdate) {
    startApp();
    ASSERT_TRUE(runToMode(GAMEMODE_BOOT_LOGO));
    const std::size_t calls = effectCalls.size();
    app->requestMode(GAMEMODE_INIT);
    for (int i = 0; i < 20 && app->previousModeId() != GAMEMODE_BOOT_LOGO; ++i)
        app->update(1.0f);
    // The frame that makes it runs its first update, which ends it.
    for (int i = 0; i < 20 && app->previousModeId() != GAMEMODE_INIT; ++i)
        app->update(1.0f);
    ASSERT_EQ(app->previousModeId(), GAMEMODE_INIT);
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_BOOT_LOGO);
    EXPECT_EQ(effectCalls.size(), calls);
}

TEST_F(StartupLoaderTest, TheCommandLinesFirstModeComesAfterTheLoadWithTheMenusSetUp) {
    LGameMode_init::setStartRequest(GAMEMODE_CS_MAINMENU, PLAY_TYPE_VERSUS);
    setMenuSlotQuery([](std::int32_t slot) { return slot == 0; });
    startApp();
    ASSERT_TRUE(runToMode(GAMEMODE_CS_MAINMENU));
    EXPECT_EQ(app->previousModeId(), GAMEMODE_INIT);
    setMenuSlotQuery(nullptr);
    EXPECT_EQ(effectCalls.size(), 2u * 231u);
    GameStatManager& state = *app->gameStatManagerInPlace();
    EXPECT_EQ(state.playType(), PLAY_TYPE_VERSUS);
    EXPECT_EQ(state.localSide(), 0);
    EXPECT_EQ(state.inputDeviceOfSide(0), 0);
    EXPECT_EQ(state.inputDeviceOfSide(1), INPUT_DEVICE_NONE);
    EXPECT_TRUE(state.isSideJoined(0));
    EXPECT_TRUE(state.isSideJoined(1));
}

// The load stand-ins make a stored save the live data, and keep the live data when the store
// is damaged or missing.
TEST_F(StartupLoaderTest, TheLoadsTakeAStoredSaveAndKeepTheLiveDataOtherwise) {
    startApp();
    const auto runLoad = [](LSubMode& load) {
        for (int i = 0; i < 100; ++i)
            if (load.update())
                return true;
        return false;
    };
    // The settings load waits for the trophy statistics.
    EXPECT_FALSE(LSubMode_saveData_confData::startLoad());
    initAchievements();
    app->syncAchievements();
    ASSERT_TRUE(LSubMode_saveData_confData::startLoad());
    app->clearSubModes();

    liveSystemConfig().verticalSync = 0;
    ASSERT_EQ(writeSystemSave(), 0);
    playData().setUnlockBit(7, true);
    ASSERT_EQ(writeGameSave(), 0);
    for (int i = 0; i < 100 && !(isSystemSaveIdle() && isGameSaveIdle()); ++i)
        app->update(1.0f);
    liveSystemConfig().verticalSync = 1;
    playData().setUnlockBit(7, false);
    LSubMode_saveData_confData settings;
    ASSERT_TRUE(runLoad(settings));
    EXPECT_EQ(liveSystemConfig().verticalSync, 0);
    LSubMode_saveData_playData game;
    ASSERT_TRUE(runLoad(game));
    EXPECT_TRUE(playData().unlockBit(7));

    // A damaged settings file: the live settings stay.
    const std::filesystem::path file =
        folder / utf16ToUtf8(saveFolder().pathOf(SYSTEM_SAVE_FILE)).substr(1);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a save";
    liveSystemConfig().verticalSync = 1;
    LSubMode_saveData_confData damaged;
    ASSERT_TRUE(runLoad(damaged));
    EXPECT_EQ(liveSystemConfig().verticalSync, 1);
}

// The play-data save pushed over a screen ends once the store is idle, with what it wrote read
// back by the load.
TEST_F(StartupLoaderTest, ThePlayDataSaveWritesAndEndsWhenTheStoreIsIdle) {
    startApp();
    playData().setUnlockBit(9, true);
    LSubMode_saveData_playData::startSave();
    ASSERT_EQ(app->subModes().size(), 1u);
    auto* save = dynamic_cast<LSubMode_saveData_playData*>(app->subModes().back());
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->saving);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i)
        ended = save->update();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(isGameSaveIdle());
    EXPECT_EQ(save->saveStatus, 0);
    app->clearSubModes();
    playData().setUnlockBit(9, false);
    LSubMode_saveData_playData load;
    for (int i = 0; i < 100 && !load.update(); ++i) {
    }
    EXPECT_TRUE(playData().unlockBit(9));
}

// The controller choice by the active slots and the menu's set-up of the item, which the
// command line's first mode shares.
TEST_F(StartupLoaderTest, TheMenusSetUpJoinsTheSidesOfEachPlayType) {
    struct Case {
        std::int32_t playType;
        bool secondSlot;
        bool secondJoined;
        std::int16_t secondDevice;
    };
    startApp();
    GameStatManager& state = *app->gameStatManagerInPlace();
    for (const Case c : {Case{PLAY_TYPE_STORY, true, false, INPUT_DEVICE_NONE},
                         Case{PLAY_TYPE_VERSUS, true, true, 1},
                         Case{PLAY_TYPE_VERSUS, false, true, INPUT_DEVICE_NONE},
                         Case{PLAY_TYPE_TRAINING, true, false, INPUT_DEVICE_NONE}}) {
        SCOPED_TRACE(::testing::Message() << c.playType << " " << c.secondSlot);
        setMenuSlotQuery(c.secondSlot ? +[](std::int32_t slot) { return slot < 2; }
                                      : +[](std::int32_t slot) { return slot == 0; });
        state.initialize();
        state.setSideFlag(0);
        state.setPlayType(c.playType);
        chooseControllersFrom(state, 0);
        setUpMainMenuGame(state, mainMenuKindOfPlayType(c.playType), 0);
        setMenuSlotQuery(nullptr);
        EXPECT_EQ(state.playType(), c.playType);
        EXPECT_EQ(state.localSide(), 0);
        EXPECT_EQ(state.inputDevice(0), 0);
        EXPECT_TRUE(state.isSideJoined(0));
        EXPECT_EQ(state.isSideJoined(1), c.secondJoined);
        EXPECT_EQ(state.inputDevice(1), c.secondDevice);
        EXPECT_FALSE(state.ladderBuilt());
        EXPECT_EQ(state.sideFlag(0), c.playType == PLAY_TYPE_TRAINING);
        if (c.playType == PLAY_TYPE_TRAINING) {
            ASSERT_TRUE(state.activeEntry(1));
            EXPECT_EQ(state.activeEntry(1)->roundShort, 2);
        }
    }
}

} // namespace startup_loader_tests
