// The main menu on the interface tests' application with the generator's menu file and sheet,
// run through the tick driver's input words: its layers and plays, the intro and the list's
// wait, the cursor's ends, every item's way on with the game state it leaves, the controller
// choice's answers, the online refusal, back to the title, exit, the remembered cursor and a
// menu without its animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/media/game_sound.h"
#include "engine/media/sound_call_log.h"
#include "engine/online/steam_user.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/screens/main_menu.h"
#include "game/screens/online_globals.h"
#include "game/screens/screen_factory.h"
#include "game/screens/select_controller.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/sub_mode_save_data.h"
#include "game/ui/button_guide.h"
#include "platform/event_pump.h"
#include "platform/recording_audio_backend.h"
#include "tests/support/sound_channel_fixtures.h"
#include "tests/support/ui/ss_layer_fixture.h"
#include "tests/support/ui/tick_driver.h"
#include "tools/content/main_menu_manifest.h"
#include "tools/content/part_anime_content.h"
#include "tools/content/ui_sheet_content.h"

namespace main_menu_tests {

using Menu = LGameMode_CS_mainmenu;

// Each input is one bit, so a step can hold several at once: CONFIRM | CANCEL is the word 0x6, and
// UP | DOWN is 0x6000.
constexpr std::uint32_t CONFIRM = 0x2;
constexpr std::uint32_t CANCEL = 0x4;
constexpr std::uint32_t UP = 0x2000;
constexpr std::uint32_t DOWN = 0x4000;
// The fade of the music the menu stops.
constexpr std::int64_t MUSIC_STOP_MS = 1000;

// Both switches are globals because menuFile is handed over as a plain function pointer and has no
// fixture to ask. A test may clear them, so SetUp sets them again.
bool serveFile = true;
bool serveSheet = true;

// The path is compared first and the switch second. A withheld file therefore falls through to the
// null at the end, the same answer as for a path that is not the menu's.
RRef<RMemBlock> menuFile(std::u16string_view path) {
    const PartAnimeManifest manifest = mainMenuManifest();
    if (path == manifest.binPath && serveFile)
        return makePartAnimeFile(manifest);
    if (path == manifest.sheetPath && serveSheet)
        return makeUiSheetDocument(*uiSheetContent(manifest.uiAnimeId));
    return nullptr;
}

// A screen for mode 26 while no online screen exists.
class OnlineTopStandIn final : public LGameMode {};
// The caller owns the new object; the factory check below takes it into a unique_ptr.
LGameMode* makeOnlineTopStandIn() {
    return new OnlineTopStandIn;
}

class MainMenuTest : public SsLayerUiTest {
protected:
    UiAppOptions options() const override {
        UiAppOptions o;
        o.animeData = &createAnimeData;
        o.uiResourceFile = &menuFile;
        o.testFonts = {TestFontShape{}};
        return o;
    }
    // The base SetUp comes before the first use of app(). The rest puts back process-wide values
    // that an earlier test may have changed: the log-on answer, the scripted controller choice,
    // the registered online screen and the remembered cursor. The title as previous mode makes the
    // intro start at frame 0.
    void SetUp() override {
        serveFile = true;
        serveSheet = true;
        SsLayerUiTest::SetUp();
        sound.emplace(audio);
        driver = std::make_unique<TickDriver>(app());
        app().installButtonGuide(new ButtonGuide(ButtonGuide::LANGUAGE_ENGLISH));
        app().setNoNetSession(false);
        app().setPreviousModeId(GAMEMODE_TITLE);
        setStandInSteamUserLoggedOn(true);
        setNextControllerChoice(std::nullopt);
        registerScreenMode(GAMEMODE_CS_ONLINE_TOP, nullptr);
        mainMenuCursor = 0;
    }
    // The menu goes first, while the application, the driver and the sound output it ran on still
    // exist. It is dropped without finish(), so mainMenuCursor may keep an old row until the next
    // SetUp writes 0. The scripted answers and the registered screen outlive the fixture and are
    // taken back here.
    void TearDown() override {
        mode.reset();
        app().clearSubModes();
        app().installButtonGuide(nullptr);
        driver.reset();
        setStandInSteamUserLoggedOn(std::nullopt);
        setNextControllerChoice(std::nullopt);
        registerScreenMode(GAMEMODE_CS_ONLINE_TOP, nullptr);
        sound.reset();
        SsLayerUiTest::TearDown();
    }
    GameStatManager& state() { return *app().gameStatManagerInPlace(); }
    ButtonGuide& guide() { return *app().buttonGuide(); }
    // A menu still open is finished before the new one is built, so what its finish() stores is
    // there for the new start(). Tests that set values for start() to read must set them before
    // this call.
    void startMenu() {
        if (mode)
            mode->finish();
        mode = std::make_unique<Menu>();
        mode->start();
    }
    // One update with the given buttons held on slot 0. The answer is the screen's own: true once
    // it has ended and left its next mode pending.
    bool tick(std::uint32_t buttons = 0) {
        return driver->stepScreen(*mode, TickInput::held(buttons));
    }
    // A press of one step and its release.
    bool press(std::uint32_t buttons) {
        // The release step has to run even when the press already ended the screen, so tick()
        // stands on the left of the || where it cannot be skipped.
        const bool ended = tick(buttons);
        return tick() || ended;
    }
    // The step is looked at before each update, so nothing runs when the menu is already there.
    // The assertion at the end leaves only this helper; the calling test goes on after a failure.
    void runToStep(std::int32_t s, int limit = 200) {
        for (int i = 0; i < limit && mode->step != s; ++i)
            tick();
        ASSERT_EQ(mode->step, s);
    }
    // Runs until the update answers true; false when it did not within the limit.
    bool runToEnd(int limit = 120) {
        for (int i = 0; i < limit; ++i)
            if (tick())
                return true;
        return false;
    }
    // The menu is left at STEP_CHOOSE, ready for a press, with music playing. Opening it takes the
    // whole intro and the list's wait, within the 200 updates of runToStep.
    void openAtRow(std::int16_t row) {
        if (mode)
            mode->finish();
        mode.reset();
        // finish() writes the old menu's cursor into mainMenuCursor, so the wanted row has to be
        // written after it, or the menu would open on the row left before. With the pointer
        // already empty, startMenu() does not finish the old menu a second time.
        mainMenuCursor = row;
        startMenu();
        runToStep(Menu::STEP_CHOOSE);
        playMusic();
    }
    // Music on the music channel, as the menu's step 0 leaves it with the track's file present:
    // the menu's stops are taken only while something plays there.
    void playMusic() {
        // An earlier case may have left this channel fading out. Cutting it and playing a new
        // sound means that a later isStopping() tells of the menu under test and not of the one
        // before.
        music().stopNow();
        ASSERT_TRUE(sound->manager->play(BGM_CHANNEL, sound_fixtures::pcmSound(), true, 1.0f));
        ASSERT_TRUE(isBgmPlaying());
    }
    RSoundChannel& music() { return sound->channels[BGM_CHANNEL]; }
    // The application's own loop, each round of the window system running one menu step, for
    // at most limit steps: a quit request counts only while that loop runs. Answers, step by
    // step, whether the program had been asked to end.
    std::vector<bool> runInTheLoop(int limit) {
        // The event pump backend is a plain function, so the fixture reaches it through the static
        // pointer, which is valid only while run() is working.
        looping = this;
        loopLimit = limit;
        quitAfterStep.clear();
        // The setter answers the backend that was installed before, and it is put back after
        // run(), so later tests pump events as they did.
        const kq::platform::EventPumpBackend previous =
            kq::platform::setEventPumpBackend(&oneMenuStepPerRound);
        app().run();
        kq::platform::setEventPumpBackend(previous);
        looping = nullptr;
        return quitAfterStep;
    }
    // Called once for each round of the application's loop. With a limit of 60 it runs 60 menu
    // steps, and the 61st round reports the window closed. A shorter result list therefore means
    // that the loop ended by itself, through a quit request.
    static kq::platform::PlatformEvents oneMenuStepPerRound() {
        MainMenuTest& test = *looping;
        if (static_cast<int>(test.quitAfterStep.size()) >= test.loopLimit)
            return {false, true}; // the window closes: the loop ends either way
        test.tick();
        // Read after the step, so the entry that turns true belongs to the very update that asked
        // for the quit.
        test.quitAfterStep.push_back(test.app().isQuitRequested());
        return {true, false};
    }
    // Counts only stops logged with the 1000 ms fade, and over the whole test, so a test with
    // several menus compares against an earlier count.
    int musicStops() const { return log.count("stopBgm", MUSIC_STOP_MS); }
    std::size_t sounds(std::int64_t id) const { return log.count("playSe", id); }
    // Layers are numbered from 1 here and in the tests, while the array starts at 0: layer(5), the
    // list, is layers[4]. The pointer is not checked, so this is only for a menu whose animations
    // were built.
    LSsLayer& layer(int n) { return *mode->layers[n - 1]; }

    // Declared before the sound output built on it, since members are destroyed in reverse order
    // and the output must not outlive its backend.
    kq::platform::RecordingAudioBackend audio;
    std::optional<sound_fixtures::SoundOutput> sound;
    std::unique_ptr<TickDriver> driver;
    std::unique_ptr<Menu> mode;
    SoundCallLog log;
    static inline MainMenuTest* looping = nullptr;
    int loopLimit = 0;
    std::vector<bool> quitAfterStep;
};

TEST_F(MainMenuTest, StartBuildsTheFiveLayersWithTheirPlaysAndClearsTheOnlineValues) {
    // Every value is set to something other than its cleared state first; otherwise the checks
    // after startMenu() would pass even if start() left them alone.
    onlineReturnMode = GAMEMODE_CS_ONLINE_ROOM;
    GameApp::instance()->setOnlineStandby(true);
    state().match().netMatch = 2;
    state().match().netWord = 1;
    state().stash().valid = 1;
    state().stash().playType = PLAY_TYPE_RANKED;
    startMenu();
    EXPECT_EQ(onlineReturnMode, GAMEMODE_CS_MAINMENU);
    EXPECT_FALSE(GameApp::instance()->onlineStandby());
    EXPECT_EQ(state().match().netMatch, 0);
    EXPECT_EQ(state().match().netWord, 0);
    EXPECT_EQ(state().stash().valid, 0);
    EXPECT_EQ(state().stash().playType, PLAY_TYPE_NONE);
    EXPECT_TRUE(app().isFadedOut(0, 0));

    struct Expected {
        std::int32_t priority, animation, endMode;
        float frameStep;
    };
    // Row n - 1 belongs to layer n. The priorities fall by one from layer to layer, 251 - n, so
    // layer 1 has 250 and layer 5 has 246. Only layer 4 advances by half a frame per update.
    const Expected expected[5] = {{250, 1, LSsLayer::END_HOLD, 1.0f},
                                  {249, 0, LSsLayer::END_LOOP_START, 1.0f},
                                  {248, 2, LSsLayer::END_LOOP_FRAME, 1.0f},
                                  {247, 5, LSsLayer::END_HOLD, 0.5f},
                                  {246, 3, LSsLayer::END_HOLD, 1.0f}};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(mode->layers[n - 1]);
        LSsLayer& l = layer(n);
        EXPECT_FALSE(l.isInvalid());
        EXPECT_EQ(l.priority(), expected[n - 1].priority);
        EXPECT_EQ(l.renderGroup(), 0);
        EXPECT_EQ(l.drawOffsetX(), 640);
        EXPECT_EQ(l.drawOffsetY(), 360);
        EXPECT_EQ(l.currentAnimation(), expected[n - 1].animation);
        EXPECT_EQ(l.endMode(), expected[n - 1].endMode);
        EXPECT_FLOAT_EQ(l.frameStep(), expected[n - 1].frameStep);
        EXPECT_FLOAT_EQ(l.currentFrame(), 0.0f);
        EXPECT_TRUE(l.isVisible());
    }
    EXPECT_FLOAT_EQ(layer(3).loopFrame(), 840.0f);
    EXPECT_FLOAT_EQ(layer(4).stopFrame(), 60.0f);
    EXPECT_FLOAT_EQ(layer(5).stopFrame(), 60.0f);
    // The plate's "button_guide" part is hidden, its other part not.
    const auto& parts = layer(4).partOverrides();
    // Fatal, because the two lines below index the parts and would read past the end of a shorter
    // list.
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts[0].visible, 1);
    EXPECT_EQ(parts[1].visible, 0);
    ASSERT_TRUE(mode->description);
    EXPECT_FALSE(mode->description->isVisible());
    EXPECT_TRUE(mode->description->text().empty());
    EXPECT_EQ(mode->description->priority(), 200);
    EXPECT_EQ(mode->description->fontId(), 1);

    // Layer 4 plays at half speed; layer 3 runs its 900 frames once, then loops from 840.
    for (int i = 0; i < 20; ++i)
        tick();
    // After 20 updates layer 5 is near frame 20 and layer 4 near 10. The tolerance of one frame
    // allows for a start that differs by an update.
    EXPECT_NEAR(layer(4).currentFrame(), layer(5).currentFrame() / 2.0f, 1.0f);
    // Together with the 20 above that is 920 updates. Layer 3 passes its end at 900 once and goes
    // back to 840, so it should stand around 860, inside the 60-frame loop.
    for (int i = 0; i < 900; ++i)
        tick();
    EXPECT_GE(layer(3).currentFrame(), 840.0f);
    EXPECT_LT(layer(3).currentFrame(), 900.0f);
    EXPECT_EQ(layer(3).playState(), LSsLayer::STATE_PLAYING);
}

TEST_F(MainMenuTest, BackFromTheGuideOrTheOptionsSkipsTheIntro) {
    struct Case {
        std::int32_t previous;
        float sweep, plate, list;
    };
    // The plate and the list stop at frame 60, so starting at 58 leaves two frames to play, and
    // the sweep starts at its loop frame 840. The title case comes last to show that the skip
    // depends on the previous mode and does not stick from the cases before.
    for (const Case c : {Case{GAMEMODE_CS_SYSTEMGUIDE, 840.0f, 58.0f, 58.0f},
                         Case{GAMEMODE_STM_OPTION, 840.0f, 58.0f, 58.0f},
                         Case{GAMEMODE_TITLE, 0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.previous);
        app().setPreviousModeId(c.previous);
        startMenu();
        EXPECT_FLOAT_EQ(layer(3).currentFrame(), c.sweep);
        EXPECT_FLOAT_EQ(layer(4).currentFrame(), c.plate);
        EXPECT_FLOAT_EQ(layer(5).currentFrame(), c.list);
    }
}

TEST_F(MainMenuTest, TheIntroPlaysTheMusicReleasesTheSidesAndWaitsForTheList) {
    // Leaves behind what a finished versus game would: a local side, a play type and a joined
    // side. The intro has to release all of it before the list step.
    state().setLocalSide(0);
    state().setPlayType(PLAY_TYPE_VERSUS);
    state().joinSide(0);
    state().resetSide(1);
    startMenu();
    tick();
    EXPECT_EQ(log.count("playBgm", Menu::MENU_BGM), 1u);
    runToStep(Menu::STEP_LIST);
    EXPECT_EQ(state().localSide(), SIDE_NONE);
    EXPECT_EQ(state().playType(), PLAY_TYPE_NONE);
    EXPECT_FALSE(state().isSideJoined(0));
    EXPECT_FALSE(state().isSideInUse(1));
    EXPECT_FALSE(state().entry(1).active);
    EXPECT_TRUE(app().isFading(0, 0));
    // The list comes in over 60 frames; only then the highlight, the caption and the text.
    int waited = 0;
    // requestedStep is looked at, not step, because a step asked for in one update is taken up in
    // the next; this way the loop stops in the update that ends the wait. The bound of 100 keeps a
    // menu that never moves on from hanging the test.
    while (mode->requestedStep == Menu::STEP_LIST && waited < 100) {
        EXPECT_EQ(guide().captionState(), ButtonGuide::CAPTION_NONE);
        tick();
        ++waited;
    }
    // The list plays one frame per update up to frame 60. The bound is a little lower because some
    // frames have already played when the counting starts.
    EXPECT_GE(waited, 55);
    EXPECT_EQ(mode->requestedStep, Menu::STEP_CHOOSE);
    EXPECT_EQ(guide().caption(),
              buttonGuideStandardCaption(ButtonGuide::LANGUAGE_ENGLISH, Menu::CAPTION_FLAGS));
    EXPECT_EQ(layer(5).currentAnimation(), Menu::HIGHLIGHT_ANIMATION);
    // In the highlight animation row r is shown by frame r + 1, so row 0 stands on frame 1.
    EXPECT_FLOAT_EQ(layer(5).currentFrame(), 1.0f);
    LTextLayer& text = *mode->description;
    EXPECT_TRUE(text.isVisible());
    EXPECT_EQ(text.text(), MAIN_MENU_ITEMS[0].description);
    EXPECT_GT(text.measuredWidth(), 0.0f);
    EXPECT_FLOAT_EQ(text.x() + text.measuredWidth() / 2.0f, 880.0f);
    EXPECT_FLOAT_EQ(text.y() + text.measuredHeight() / 2.0f, 602.0f);

    // A press skips the wait.
    startMenu();
    runToStep(Menu::STEP_LIST);
    tick(DOWN);
    tick();
    EXPECT_EQ(mode->step, Menu::STEP_CHOOSE);
    EXPECT_LT(layer(5).currentFrame(), 60.0f);
}

TEST_F(MainMenuTest, TheCursorStopsAtTheEndsWhileHeldAndWrapsOnAFreshPress) {
    struct Case {
        const char* name;
        std::int16_t from;
        std::uint32_t held;
        std::int16_t whileHeld;
        std::int16_t afterFreshPress;
    };
    // The seven rows run from 0 to 6. A fresh press at an end goes round to the other one in the
    // same update: down from 6 gives 0, up from 0 gives 6.
    for (const Case c : {Case{"down on row 6", 6, DOWN, 6, 0}, Case{"up on row 0", 0, UP, 0, 6}}) {
        SCOPED_TRACE(c.name);
        openAtRow(c.from);
        tick(c.held); // the fresh press wraps at once
        EXPECT_EQ(mode->cursor, c.afterFreshPress);
        tick();
    }
    // Held from the other end: it walks and stays.
    openAtRow(0);
    // 200 updates are far more than the six moves from row 0 to row 6 need, so the cursor has
    // reached the end and the held button keeps asking for more. It must stay on 6, since a repeat
    // does not wrap.
    for (int i = 0; i < 200; ++i)
        tick(DOWN);
    EXPECT_EQ(mode->cursor, 6);
    // The empty update releases the button, so the press after it counts as fresh and wraps from 6
    // to 0.
    tick();
    press(DOWN);
    EXPECT_EQ(mode->cursor, 0);

    // Up and down together change nothing and play nothing.
    for (std::int16_t row : {std::int16_t{0}, std::int16_t{3}, std::int16_t{6}}) {
        openAtRow(row);
        // The log runs on over the whole test, so the count is taken after the menu has opened and
        // only what this press adds is compared.
        const std::size_t moves = sounds(5);
        press(UP | DOWN);
        EXPECT_EQ(mode->cursor, row);
        EXPECT_EQ(sounds(5), moves);
        EXPECT_FLOAT_EQ(layer(5).currentFrame(), static_cast<float>(row + 1));
    }

    // Each move plays 5 and moves the highlight and the description.
    openAtRow(2);
    const std::size_t moves = sounds(5);
    press(DOWN);
    EXPECT_EQ(mode->cursor, 3);
    EXPECT_EQ(sounds(5), moves + 1);
    tick();
    EXPECT_FLOAT_EQ(layer(5).currentFrame(), 4.0f);
    EXPECT_EQ(mode->description->text(), MAIN_MENU_ITEMS[3].description);
}

// The rows that go through the controller choice: the play type, the choice pushed, the text
// hidden; an answer of 1 leaves for the select with the game state set up.
TEST_F(MainMenuTest, StoryVersusAndTrainingGoThroughTheControllerChoice) {
    struct Case {
        const char* name;
        std::int16_t row;
        std::int32_t playType;
        std::int32_t localSide;
        bool side0Joined, side1Joined;
    };
    for (const Case c : {Case{"story", 0, PLAY_TYPE_STORY, 0, true, false},
                         Case{"story on side 1", 0, PLAY_TYPE_STORY, 1, false, true},
                         Case{"versus", 1, PLAY_TYPE_VERSUS, 0, true, true},
                         Case{"training", 2, PLAY_TYPE_TRAINING, 0, true, false},
                         Case{"training on side 1", 2, PLAY_TYPE_TRAINING, 1, false, true}}) {
        SCOPED_TRACE(c.name);
        app().clearSubModes();
        state().training().startOption = 3;
        state().setSideFlag(0);
        openAtRow(c.row);
        // The fields are cancelled, local side, and the device of side 0 and of side 1. The choice
        // screen answers with this instead of waiting for input, so it has to be set before the
        // confirm.
        setNextControllerChoice(ControllerChoice{false, c.localSide, 0, 1});
        const std::size_t confirms = sounds(3);
        tick(CONFIRM);
        EXPECT_EQ(sounds(3), confirms + 1);
        EXPECT_EQ(guide().captionState(), ButtonGuide::CAPTION_NONE);
        // The steps after a confirm come one per update: the sound and the cleared caption at
        // once, the play type in the next, the choice's sub mode in the one after that.
        tick();
        EXPECT_EQ(state().playType(), c.playType);
        tick();
        ASSERT_EQ(app().subModes().size(), 1u);
        EXPECT_NE(dynamic_cast<LSubMode_selectController*>(app().subModes()[0]), nullptr);
        EXPECT_FALSE(mode->description->isVisible());
    }
}

TEST_F(MainMenuTest, AChosenSideLeavesForTheSelectWithTheGameStateSetUp) {
    struct Case {
        const char* name;
        std::int16_t row;
        std::int32_t localSide;
        std::int32_t playType;
    };
    for (const Case c :
         {Case{"story", 0, 0, PLAY_TYPE_STORY}, Case{"versus", 1, 0, PLAY_TYPE_VERSUS},
          Case{"training", 2, 0, PLAY_TYPE_TRAINING},
          Case{"training on side 1", 2, 1, PLAY_TYPE_TRAINING}}) {
        SCOPED_TRACE(c.name);
        app().clearSubModes();
        // Stale values on purpose: a start option of 3 and a flag on side 1. Training has to reset
        // the option to 0 but keep the flag, while story and versus have to clear the flag.
        state().training().startOption = 3;
        state().setSideFlag(1);
        openAtRow(c.row);
        setNextControllerChoice(ControllerChoice{false, c.localSide, 0, 1});
        const int stops = musicStops();
        tick(CONFIRM);
        bool ended = false;
        int steps = 0;
        while (!ended && steps < 100) {
            ended = tick();
            ++steps;
            // Runs in every update of the fade, so the count would go past stops + 1 if the menu
            // asked for the stop again in each one.
            if (mode->step == Menu::STEP_LEAVE && !ended) {
                EXPECT_EQ(musicStops(), stops + 1) << "the music stops as the fade starts";
                EXPECT_TRUE(music().isStopping());
            }
        }
        ASSERT_TRUE(ended);
        EXPECT_GE(steps, 30) << "the fade over 30 steps comes first";
        EXPECT_EQ(musicStops(), stops + 1) << "over 1000 ms, once";
        EXPECT_TRUE(music().isStopping());
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_SELECT_CHARA);
        ASSERT_EQ(app().subModes().size(), 1u);
        EXPECT_NE(dynamic_cast<LSubMode_saveData_playData*>(app().subModes()[0]), nullptr);
        EXPECT_EQ(state().playType(), c.playType);
        EXPECT_FALSE(state().ladderBuilt());
        EXPECT_EQ(state().localSide(), c.localSide);
        EXPECT_EQ(state().inputDevice(0), 0);
        EXPECT_EQ(state().inputDevice(1), 1);
        // Turns one side into the other: 1 - 0 is 1 and 1 - 1 is 0.
        const std::int32_t other = 1 - c.localSide;
        EXPECT_TRUE(state().isSideJoined(c.localSide));
        if (c.playType == PLAY_TYPE_VERSUS) {
            EXPECT_TRUE(state().isSideJoined(other));
        }
        // In training the other side takes part without having joined: it is in use and has an
        // entry, but no player sits there. Versus joins both sides.
        if (c.playType == PLAY_TYPE_TRAINING) {
            EXPECT_FALSE(state().isSideJoined(other));
            EXPECT_TRUE(state().isSideInUse(other));
            // Fatal, because the next line goes through the pointer.
            ASSERT_TRUE(state().activeEntry(other));
            EXPECT_EQ(state().activeEntry(other)->roundShort, 2);
            EXPECT_EQ(state().training().startOption, 0);
            EXPECT_TRUE(state().sideFlag(1)) << "training keeps the side flags";
        } else {
            EXPECT_FALSE(state().sideFlag(1));
        }
        // The next openAtRow() calls finish() on this same object again, so the menu has to bear a
        // second call.
        mode->finish();
    }
}

TEST_F(MainMenuTest, ACancelledChoiceComesBackToTheListWithTheMusicOn) {
    openAtRow(1);
    // Only the cancelled flag is given; the sides and devices keep their defaults, as a cancelled
    // choice leaves none to take.
    setNextControllerChoice(ControllerChoice{true});
    tick(CONFIRM);
    for (int i = 0; i < 6; ++i)
        tick();
    EXPECT_EQ(mode->step, Menu::STEP_CHOOSE);
    EXPECT_EQ(selectControllerResult, -1);
    EXPECT_TRUE(app().subModes().empty());
    EXPECT_TRUE(mode->description->isVisible());
    EXPECT_EQ(guide().caption(),
              buttonGuideStandardCaption(ButtonGuide::LANGUAGE_ENGLISH, Menu::CAPTION_FLAGS));
    // openAtRow() put music on the channel, so a stop by the menu would have been logged; the zero
    // means that none was asked for.
    EXPECT_EQ(log.count("stopBgm", MUSIC_STOP_MS), 0);
    EXPECT_TRUE(isBgmPlaying());
    EXPECT_FALSE(music().isStopping()) << "the music plays on";
    EXPECT_FALSE(app().isFading(0, 0));
}

// The guide, the options and (with a screen for it) the online area keep the music and seat
// side 0 on the confirming device.
TEST_F(MainMenuTest, TheGuideTheOptionsAndTheOnlineAreaSeatSideZeroOnTheConfirmingDevice) {
    // The online screen is unknown to the factory until it is registered below. The options mode
    // is not made by this factory either, yet its row still leads there: the refusal for a missing
    // screen concerns the online row.
    EXPECT_FALSE(screensMakeMode(GAMEMODE_CS_ONLINE_TOP));
    EXPECT_TRUE(screensMakeMode(GAMEMODE_CS_MAINMENU));
    EXPECT_TRUE(screensMakeMode(GAMEMODE_CS_SYSTEMGUIDE));
    EXPECT_FALSE(screensMakeMode(GAMEMODE_STM_OPTION));
    registerScreenMode(GAMEMODE_CS_ONLINE_TOP, &makeOnlineTopStandIn);
    ASSERT_TRUE(screensMakeMode(GAMEMODE_CS_ONLINE_TOP));
    {
        std::unique_ptr<LGameMode> made(screensGameModeFactory(0, GAMEMODE_CS_ONLINE_TOP));
        EXPECT_NE(dynamic_cast<OnlineTopStandIn*>(made.get()), nullptr);
    }
    struct Case {
        const char* name;
        std::int16_t row;
        std::int32_t target;
        bool side1Joined;
    };
    // Slot 2 is the first active device: its press is the one the menu reads.
    for (const Case c : {Case{"guide", 4, GAMEMODE_CS_SYSTEMGUIDE, false},
                         Case{"options", 5, GAMEMODE_STM_OPTION, false},
                         Case{"online", 3, GAMEMODE_CS_ONLINE_TOP, true}}) {
        SCOPED_TRACE(c.name);
        app().clearSubModes();
        // Set to no side first, so the 0 checked for the online row can only come from the menu.
        state().stash().localSide = SIDE_NONE;
        openAtRow(c.row);
        // With slots 0 and 1 inactive, the confirm on slot 2 is the one read, and confirmDevice
        // becomes 2. Both are switched on again after the run, because the next case opens its
        // menu with tick(), which drives slot 0.
        driver->input(0).active = false;
        driver->input(1).active = false;
        TickInput input = TickInput::held(0, 0, CONFIRM);
        driver->stepScreen(*mode, input);
        EXPECT_EQ(mode->confirmDevice, 2);
        ASSERT_TRUE(runToEnd());
        driver->input(0).active = true;
        driver->input(1).active = true;
        EXPECT_EQ(app().pendingModeId(), c.target);
        EXPECT_EQ(log.count("stopBgm", MUSIC_STOP_MS), 0);
        EXPECT_FALSE(music().isStopping()) << "the music runs on into the next screen";
        EXPECT_EQ(state().playType(), PLAY_TYPE_NONE);
        EXPECT_EQ(state().localSide(), 0);
        EXPECT_EQ(state().entry(0).inputDevice, 2);
        EXPECT_EQ(state().inputDevice(0), 2);
        // Side 1 gets no device in any of the three cases, not even online, where it counts as
        // joined.
        EXPECT_EQ(state().inputDevice(1), INPUT_DEVICE_NONE);
        EXPECT_TRUE(state().isSideJoined(0));
        EXPECT_EQ(state().isSideJoined(1), c.side1Joined);
        if (c.row == 3) {
            EXPECT_EQ(state().stash().localSide, 0);
        }
        mode->finish();
    }
}

TEST_F(MainMenuTest, TheOnlineItemIsRefusedOfflineLoggedOffOrWithoutItsScreen) {
    struct Case {
        const char* name;
        bool offline;
        bool loggedOn;
        bool screen;
    };
    // Each case has exactly one reason for the refusal and the other two conditions met, so every
    // reason is shown to be enough alone.
    for (const Case c :
         {Case{"network unavailable", true, true, true}, Case{"logged off", false, false, true},
          Case{"no online screen", false, true, false}}) {
        SCOPED_TRACE(c.name);
        app().setNoNetSession(c.offline);
        setStandInSteamUserLoggedOn(c.loggedOn);
        registerScreenMode(GAMEMODE_CS_ONLINE_TOP, c.screen ? &makeOnlineTopStandIn : nullptr);
        openAtRow(3);
        const std::size_t confirms = sounds(3);
        const std::size_t cancels = sounds(4);
        // The refusal takes the confirm and drops the cancel held with it. On the guide's row the
        // same two buttons lead back to the title, as the cancel test shows.
        tick(CONFIRM | CANCEL);
        ASSERT_EQ(app().subModes().size(), 1u);
        const auto* box = dynamic_cast<const LSubMode_dialog*>(app().subModes()[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->type(), 4);
        EXPECT_EQ(box->text(), MAIN_MENU_OFFLINE_MESSAGE);
        // A limit of 0 means none: the box is still open after the 300 updates below.
        EXPECT_EQ(box->timeLimit(), 0);
        EXPECT_EQ(sounds(3), confirms);
        EXPECT_EQ(sounds(4), cancels) << "the cancel of that step is not taken";
        // Open for good until a confirm.
        for (int i = 0; i < 300; ++i)
            tick();
        EXPECT_EQ(app().subModes().size(), 1u);
        press(CONFIRM);
        EXPECT_TRUE(app().subModes().empty());
        tick();
        EXPECT_EQ(mode->step, Menu::STEP_CHOOSE);
        EXPECT_EQ(mode->cursor, 3);
        EXPECT_EQ(sounds(3), confirms);
    }
}

TEST_F(MainMenuTest, CancelFadesEverythingOutAndGoesBackToTheTitle) {
    openAtRow(2);
    // The cancel sound comes in the update of the press. The stop of the music comes one update
    // later, when STEP_BACK is taken up, so the count is still 0 here.
    tick(CANCEL);
    EXPECT_EQ(sounds(4), 1u);
    EXPECT_EQ(musicStops(), 0);
    tick();
    EXPECT_EQ(mode->step, Menu::STEP_BACK);
    EXPECT_EQ(musicStops(), 1) << "the music stops over 1000 ms";
    EXPECT_TRUE(music().isStopping());
    EXPECT_EQ(guide().captionState(), ButtonGuide::CAPTION_NONE);
    EXPECT_TRUE(app().isFading(0, 0));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_TITLE);

    // Confirm and cancel in one step: both sounds, and back to the title.
    openAtRow(4);
    tick(CONFIRM | CANCEL);
    EXPECT_EQ(sounds(3), 1u);
    EXPECT_EQ(sounds(4), 2u);
    tick();
    EXPECT_EQ(mode->step, Menu::STEP_BACK);
    EXPECT_EQ(musicStops(), 2);
}

TEST_F(MainMenuTest, ExitFadesOutAndEndsTheProgramWithoutAQuestion) {
    openAtRow(6);
    tick(CONFIRM);
    // Only the start of the fade may run here. A quit request counts only inside the application's
    // loop, so if the fade ended in these direct steps the request would be lost.
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(mode->step, Menu::STEP_EXIT_QUIT);
    EXPECT_TRUE(app().isFading(0, 0));
    ASSERT_FALSE(app().isRunning());

    // In the program's loop the quit is asked for once the fade has ended, and the loop ends.
    const std::vector<bool> quit = runInTheLoop(60);
    ASSERT_FALSE(quit.empty());
    EXPECT_TRUE(quit.back()) << "the quit ends the loop";
    // Three updates of the fade may already have run above, and 30 - 3 leaves 27 for the loop.
    // Fewer than 60 entries show that the quit, and not the step limit, ended it.
    EXPECT_GE(quit.size(), 27u) << "the fade's 30 steps come first";
    EXPECT_LT(quit.size(), 60u);
    EXPECT_EQ(std::count(quit.begin(), quit.end(), true), 1);
    EXPECT_FALSE(app().isFading(0, 0));
    EXPECT_TRUE(app().isFadedOut(0, 0));
    EXPECT_FALSE(app().isRunning());
    // The quit was asked for in the update that also requested STEP_ENDING. The loop ended before
    // another update could take that step up, so it appears only in the second run.
    EXPECT_EQ(mode->step, Menu::STEP_EXIT_QUIT);
    EXPECT_EQ(mode->requestedStep, Menu::STEP_ENDING);
    EXPECT_TRUE(app().subModes().empty()) << "no question is asked";
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_NONE);
    // Step 2002 for good: in the loop again it asks for nothing more and never ends.
    const std::vector<bool> after = runInTheLoop(10);
    // Ten entries mean that the window's close ended this run. All of them false also means that
    // the first run's request did not carry over.
    EXPECT_EQ(after, std::vector<bool>(10, false));
    EXPECT_EQ(mode->step, Menu::STEP_ENDING);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_NONE);
}

TEST_F(MainMenuTest, TheMenuReopensOnTheRowLeftAndAnswersAModeRequest) {
    openAtRow(0);
    for (int i = 0; i < 4; ++i)
        press(DOWN);
    ASSERT_EQ(mode->cursor, 4);
    mode->finish();
    EXPECT_EQ(mainMenuCursor, 4);
    // Already finished above, so it is dropped here to keep startMenu() from finishing it again.
    // The new menu takes its row from mainMenuCursor in start().
    mode.reset();
    startMenu();
    EXPECT_EQ(mode->cursor, 4);
    runToStep(Menu::STEP_CHOOSE);
    EXPECT_FLOAT_EQ(layer(5).currentFrame(), 5.0f);
    EXPECT_EQ(mode->description->text(), MAIN_MENU_ITEMS[4].description);
    mode->finishRequested = true;
    EXPECT_TRUE(tick());
}

// Without the menu's file or sheet nothing is built, but every item still leads on.
TEST_F(MainMenuTest, WithoutItsAnimationsTheMenuStillLeadsToEveryItem) {
    // Exactly one of the two is withheld in each round, as serveSheet takes the opposite value of
    // serveFile.
    for (const bool missingFile : {true, false}) {
        SCOPED_TRACE(missingFile ? "file 33 missing" : "sheet 48 missing");
        serveFile = !missingFile;
        serveSheet = missingFile;
        // Drops what the caches still know from the round before, so the menu has to ask menuFile
        // again and meets the missing file.
        app().clearWeakCaches();
        // With a screen registered and the user logged on by SetUp, row 3 is not refused and can
        // be followed like the others.
        registerScreenMode(GAMEMODE_CS_ONLINE_TOP, &makeOnlineTopStandIn);
        for (std::int16_t row = 0; row < MAIN_MENU_ITEM_COUNT; ++row) {
            SCOPED_TRACE(row);
            app().clearSubModes();
            openAtRow(row);
            for (const RRef<LSsLayer>& l : mode->layers)
                EXPECT_FALSE(l);
            EXPECT_TRUE(mode->description->isVisible());
            EXPECT_EQ(mode->description->text(), MAIN_MENU_ITEMS[row].description);
            tick(CONFIRM);
            const bool ended = runToEnd();
            // These updates run outside the application's loop, so the quit has no effect and the
            // menu stays in STEP_ENDING. runToEnd() uses up its 120 updates and answers false,
            // which is right for this row alone.
            if (MAIN_MENU_ITEMS[row].kind == MAIN_MENU_EXIT) {
                EXPECT_FALSE(ended);
                EXPECT_EQ(mode->step, Menu::STEP_ENDING);
            } else {
                ASSERT_TRUE(ended);
                EXPECT_EQ(app().pendingModeId(), MAIN_MENU_ITEMS[row].targetMode);
            }
            mode->finish();
        }
        openAtRow(0);
        press(DOWN);
        EXPECT_EQ(mode->cursor, 1);
        tick(CANCEL);
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_TITLE);
    }
}

} // namespace main_menu_tests
