// The script-event mode over a whole application and its script machine: the scene camera, the
// clean window and the stored script loaded and started; a script that does not load ends the
// scene at the first update with everything cleared; a mode asked for while a scene runs leaves
// no script, window state or stage behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/app/script_globals.h"
#include "game/battle/event_camera.h"
#include "game/screens/screen_factory.h"
#include "game/screens/tat_event_mode.h"
#include "game/script/tat_vm.h"
#include "game/ui/adv_message_window.h"
#include "tests/app/game_app_fixture.h"
#include "tools/writers/tat_assembler.h"

namespace tat_event_mode_tests {

using Mode = LGameMode_tat_event;
constexpr char16_t SCENE[] = u"/script_tat/tovan/ac_tovan_prologue.txt";

// Holds the scene open as a message waiting for its reader would.
std::int32_t holdScene(TatVM& vm) {
    vm.suspend();
    return 0;
}

class TatEventModeTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        factory = withMatchScreens(factory);
        startApp();
        ASSERT_TRUE(app->scriptVM());
        ASSERT_TRUE(app->messageWindow());
        ASSERT_TRUE(app->eventCamera());
        setScriptEvent(u"", GAMEMODE_NONE);
    }
    void TearDown() override {
        mode.reset();
        setScriptEvent(u"", GAMEMODE_NONE);
        GameAppTest::TearDown();
    }
    TatVM& vm() { return *app->scriptVM(); }
    // A scene under path that waits in its first step until resumed; its id.
    std::int32_t loadHeldScene(const std::u16string& path) {
        vm().registerNative(u"holdScene", &holdScene);
        auto record = std::make_unique<TatScriptRecord>();
        record->sourcePath = path;
        const TatListingResult result = assembleTatListing(
            ".function main 0 0\nPUSH_STRING \"holdScene\"\nRESOLVE\nCALL 0 0\nRET\n", *record,
            path);
        EXPECT_TRUE(result.ok) << result.error;
        return vm().registerScript(std::move(record));
    }
    // The window and camera as a fight or an earlier scene leaves them.
    void dirtyWindowAndCamera() {
        AdvMessageWindow& window = *app->messageWindow();
        window.shown = true;
        window.fadeWait = true;
        window.messageState = 3;
        EventCamera& camera = *app->eventCamera();
        camera.mode = EventCamera::MODE_FOLLOW;
        camera.presetIndex = 1;
        camera.zoom = 1.5f;
    }
    bool windowClean() const {
        const AdvMessageWindow& window = *app->messageWindow();
        return !window.shown && !window.fadeWait && window.messageState == 0;
    }
    void startMode(const std::u16string& path, std::int32_t returnMode) {
        setScriptEvent(path, returnMode);
        mode = std::make_unique<Mode>();
        mode->start();
    }
    int stageUnloads() { return int(eventsWithPrefix("BGStageManager::unload").size()); }

    std::unique_ptr<Mode> mode;
};

TEST_F(TatEventModeTest, StartFilmsFromTheStoryPresetCleansTheWindowAndStartsTheStoredScript) {
    const std::int32_t id = loadHeldScene(SCENE);
    ASSERT_GE(id, 0);
    dirtyWindowAndCamera();
    startMode(SCENE, GAMEMODE_ARCADE_STGCTRL);
    const EventCamera& camera = *app->eventCamera();
    EXPECT_EQ(camera.mode, EventCamera::MODE_GLIDE);
    EXPECT_EQ(camera.presetIndex, Mode::CAMERA_PRESET);
    EXPECT_FLOAT_EQ(camera.zoom, 1.0f) << "the tracking was reset";
    EXPECT_TRUE(windowClean());
    EXPECT_EQ(mode->scriptId, id);
    EXPECT_EQ(vm().state, TATVM_WAITING) << "the scene runs until its first wait";

    // While the scene runs the mode only waits.
    const std::int32_t pending = app->pendingModeId();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mode->update());
    EXPECT_EQ(app->pendingModeId(), pending);
    EXPECT_EQ(mode->traceStep(), Mode::STEP_PLAYING);

    // Once it has ended, the return mode follows.
    vm().resume();
    vm().runFrame();
    ASSERT_EQ(vm().state, TATVM_IDLE);
    EXPECT_FALSE(mode->update());
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_ARCADE_STGCTRL);
    EXPECT_EQ(mode->traceStep(), Mode::STEP_RETURNING);
    EXPECT_EQ(vm().scriptCount(), 0u) << "the scene's scripts are unloaded";
}

TEST_F(TatEventModeTest, AScriptThatDoesNotLoadEndsTheSceneAtTheFirstUpdate) {
    // A machine still busy with another scene is reset before the load.
    const std::int32_t other = loadHeldScene(u"/script_tat/other.txt");
    ASSERT_TRUE(vm().startScript(other));
    ASSERT_EQ(vm().state, TATVM_WAITING);
    log->clear();
    startMode(u"/script_tat/missing.txt", GAMEMODE_HARIAI);
    EXPECT_EQ(mode->scriptId, -1);
    EXPECT_EQ(vm().state, TATVM_IDLE);
    EXPECT_EQ(stageUnloads(), 0);

    EXPECT_FALSE(mode->update());
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_HARIAI);
    EXPECT_EQ(stageUnloads(), 1);
    EXPECT_EQ(vm().scriptCount(), 0u);
    EXPECT_TRUE(windowClean());
}

TEST_F(TatEventModeTest, AModeAskedForDuringASceneLeavesNothingBehind) {
    ASSERT_GE(loadHeldScene(SCENE), 0);
    startMode(SCENE, GAMEMODE_HARIAI);
    ASSERT_EQ(vm().state, TATVM_WAITING);
    EXPECT_FALSE(mode->update());
    // The story window is in the middle of a message when the request comes.
    app->messageWindow()->shown = true;
    app->messageWindow()->messageState = 2;
    log->clear();
    app->requestMode(GAMEMODE_CS_MAINMENU);
    mode->finishRequested = true; // as the request flags the running mode
    EXPECT_TRUE(mode->update());
    EXPECT_EQ(app->pendingModeId(), GAMEMODE_CS_MAINMENU) << "the scene's return is not asked";
    mode->finish();
    EXPECT_EQ(vm().state, TATVM_IDLE);
    EXPECT_EQ(vm().scriptCount(), 0u);
    EXPECT_EQ(stageUnloads(), 1);
    EXPECT_TRUE(windowClean()) << "the next mode finds a clean window";
}

} // namespace tat_event_mode_tests
