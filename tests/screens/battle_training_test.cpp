// Training in the battle mode, on the interface tests' application with bare fighters whose
// command inputs the tests write: the damage digits, the recorder's cycle and indicator, the
// end of recording by pause, knock-out and restart, the start positions and gauge presets of a
// restarted round, and the online standby with its icons and question.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/sprite.h"
#include "game/app/script_globals.h"
#include "game/battle/stage_bounds.h"
#include "game/fighter/command_input.h"
#include "game/netplay/net_play_manager.h"
#include "game/screens/battle_sub_modes.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/sub_mode_stm_qm_menu.h"
#include "game/ui/screen_text_log.h"
#include "tests/screens/battle_mode_fixture.h"
#include "tests/support/ui/ss_files.h"

namespace battle_mode_tests {

// These are bits of a fighter's command input, not device buttons: through the default remap,
// device bit 0x200 gives RECORD and device bit 0x400 gives PLAYBACK, as the pause test checks.
constexpr std::uint32_t RECORD = 0x400;
constexpr std::uint32_t PLAYBACK = 0x800;

// Runs the mode with two bare fighters, local on side 0 and dummy on side 1. The recorder and the
// input logs belong to the application, not to the mode, so the fixture sets them up and clears
// them itself.
class TrainingTest : public BattleModeTest {
protected:
    void SetUp() override {
        BattleModeTest::SetUp();
        setUpSides(PLAY_TYPE_TRAINING);
        startMode();
        // buildLayers returns false while it still has work, so it is called until it returns
        // true. The tests then read the digit, damage and indicator layers directly.
        while (!mode->buildLayers()) {
        }
        local = addFighter(0);
        dummy = addFighter(1);
        app().clearRecording();
        app().setRecordingLoop(false);
        app().createInputLogs();
    }
    void TearDown() override {
        // Sub modes and logs are reached through app(), so they go before the base fixture's
        // teardown.
        app().clearSubModes();
        app().destroyInputLogs();
        BattleModeTest::TearDown();
    }

    // Looks at log 0 alone. A missing log or text also answers false, so a false result means "not
    // shown" and does not prove that a log exists.
    bool logsShown() {
        const ScreenTextLog* log = app().inputLog(0);
        return log && log->text() && log->text()->isVisible();
    }

    TrainingState& training() { return state().training(); }

    // One step of the recording controls with these newly pressed command-input bits.
    void controls(std::uint32_t localPressed, std::uint32_t dummyPressed = 0) {
        // The bits are written straight into the fighters, bypassing device and remap, and cleared
        // after the step so that a later step or mode update does not take the same press again.
        local->commandInput.pressed = localPressed;
        dummy->commandInput.pressed = dummyPressed;
        mode->runRecordingControls();
        local->commandInput.pressed = dummy->commandInput.pressed = 0;
    }
    // Writes a different input for each step, so recordSteps(5) records 0x10 to 0x14. It adds
    // frames without touching the recorder's state, which the tests set separately.
    void recordSteps(int steps) {
        for (int i = 0; i < steps; ++i)
            app().recordInputFrame(0x10u + static_cast<std::uint32_t>(i), 1, false);
    }

    // The number shown on damage row r, read from its visible digits ("" when none is shown).
    std::string shownRow(int row) {
        std::string out;
        // Each row owns five digits, and index 0 of a row is its ones digit. Going from 4 down to
        // 0 builds the text from the highest place: for 305 in row 0, digits 4 and 3 are hidden
        // and 2, 1 and 0 give "305".
        for (int j = 4; j >= 0; --j) {
            const RRef<LImageLayer> digit = mode->damageDigit(row * 5 + j);
            if (!digit || !digit->isVisible())
                continue;
            // The digits lie 24 units apart along u in the texture, so the sprite's left edge
            // tells the value: u of 72 reads as '3'.
            out += static_cast<char>('0' + static_cast<int>(digit->sprite()->uvU() / 24.0f));
        }
        return out;
    }

    // The fight's step, fighting.
    void fight() {
        // Writes the step, round state, timer, result and lock afresh, so a loop can call it
        // before each case whatever the previous update left behind. The timer of 500 leaves the
        // round time to run.
        putInStep(13);
        mode->roundState = LGameMode_stage::ROUND_FIGHTING;
        mode->roundTimer = 500;
        mode->frameResult = 0;
        state().match().lockWord = 0;
    }

    LCharacter* local = nullptr;
    LCharacter* dummy = nullptr;
};

// The last case takes the largest 16-bit value, 32767, which fills all five digits of a row. It
// also exceeds the stored best of 100, so updateTraining must raise the best before drawing row 2.
TEST_F(TrainingTest, DamageRowsShowTheirValuesWithoutLeadingZeros) {
    struct Case {
        const char* name;
        std::int16_t lastHit, combo, best;
        const char* rows[3];
    };
    const Case cases[] = {
        {"305, 1240 and a best of 2005", 305, 1240, 2005, {"305", "1240", "2005"}},
        {"nothing dealt yet", 0, 0, 0, {"0", "0", "0"}},
        {"a combo above the best raises it", 7, 32767, 100, {"7", "32767", "32767"}},
    };
    training().damageDisplay = 1;
    for (const Case& c : cases) {
        mode->trainingLastHitDamage = c.lastHit;
        mode->trainingComboDamage = c.combo;
        // The best is written for every case because it otherwise carries over: after the first
        // case's 2005, the second would show 2005 instead of 0.
        mode->bestComboDamage = c.best;
        mode->updateTraining();
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(shownRow(row), c.rows[row]) << c.name << ", row " << row;
        EXPECT_TRUE(mode->trainingDamageLayer()->isVisible()) << c.name;
        EXPECT_EQ(mode->trainingDamageLayer()->currentAnimation(), 0) << c.name;
    }
}

// Row 1 follows the current combo and row 2 the best, so after 2005 and then 800 they differ. The
// reset with skipIntro stands for a restarted round, and it must keep both the best and the combo
// value.
TEST_F(TrainingTest, TheBestComboSurvivesASmallerComboAndARestartAndDisplayOffHidesAll) {
    training().damageDisplay = 1;
    mode->trainingComboDamage = 2005;
    mode->updateTraining();
    mode->trainingComboDamage = 800;
    mode->updateTraining();
    EXPECT_EQ(shownRow(2), "2005");
    mode->skipIntro = true;
    mode->resetRoundState();
    mode->updateTraining();
    EXPECT_EQ(mode->bestComboDamage, 2005);
    EXPECT_EQ(shownRow(1), "800");
    EXPECT_EQ(shownRow(2), "2005");

    training().damageDisplay = 0;
    mode->updateTraining();
    EXPECT_FALSE(mode->trainingDamageLayer()->isVisible());
    // Three rows of five make 15 digits. Each has its own visibility, so hiding the damage layer
    // alone would not satisfy this.
    for (int i = 0; i < 15; ++i)
        EXPECT_FALSE(mode->damageDigit(i)->isVisible()) << "digit " << i;
}

// The state numbers are 0 off, 1 waiting for the first input, 2 recording, 3 holding a recording
// ready and 4 playing back. Each press starts from the state the previous one left, so the order
// of the table rows matters.
TEST_F(TrainingTest, TheRecorderCyclesByTheLocalAndTheDummysButtons) {
    struct Press {
        const char* name;
        std::uint32_t local, dummy;
        std::int32_t state;
    };
    training().playbackLoop = 1;
    const Press presses[] = {
        {"record on the local side while idle", RECORD, 0, 1},
        {"the dummy's record while waiting gives up", 0, RECORD, 0},
        {"record again", RECORD, 0, 1},
        {"the local side's record while waiting does nothing", RECORD, 0, 1},
    };
    for (const Press& p : presses) {
        controls(p.local, p.dummy);
        EXPECT_EQ(app().recordingState(), p.state) << p.name;
        EXPECT_EQ(training().recordingMirror, p.state) << p.name;
        // SetUp turned the loop off, so true here means that the controls copied playbackLoop to
        // the application. They do so even on a step whose press changes nothing; the second table
        // checks the same with 0.
        EXPECT_TRUE(app().recordingLoop()) << p.name;
    }
    // The dummy's first input starts the recording (the fighter's input code).
    app().setRecordingState(GameApp::RECORDING_ACTIVE);
    // Setting the state records nothing by itself, so five frames are added by hand. The count
    // must stay 5 through stopping, playing and stopping again, until a new recording empties it.
    recordSteps(5);
    const Press cycle[] = {
        {"the local side's playback while recording does nothing", PLAYBACK, 0, 2},
        {"record on the dummy's side keeps it ready", 0, RECORD, 3},
        {"playback on the local side plays it", PLAYBACK, 0, 4},
        {"playback again stops it", PLAYBACK, 0, 0},
        {"playback from off plays it again", PLAYBACK, 0, 4},
    };
    training().playbackLoop = 0;
    for (const Press& p : cycle) {
        // One frame is taken before each press that should start playback, to move the cursor on.
        // The zero checked after the press then has to come from the rewind.
        if (p.state == 4) {
            PlaybackFrame frame;
            app().playbackInputFrame(frame, 1);
        }
        controls(p.local, p.dummy);
        EXPECT_EQ(app().recordingState(), p.state) << p.name;
        EXPECT_EQ(training().recordingMirror, p.state) << p.name;
        EXPECT_FALSE(app().recordingLoop()) << p.name;
        if (p.state == 4) {
            EXPECT_EQ(app().playbackCursor(), 0u) << p.name << ": rewound";
        }
        EXPECT_EQ(app().recording().count, 5u) << p.name;
    }
    // Record during playback empties the recording and waits again.
    controls(RECORD);
    EXPECT_EQ(app().recordingState(), 1);
    EXPECT_EQ(app().recording().count, 0u);
}

TEST_F(TrainingTest, LockedInputMissingFightersAndADummySettingLeaveTheRecorderAlone) {
    // With the lock flag set, even the local side's record is ignored while the recorder is idle,
    // where it would otherwise move to 1.
    local->commandInput.flags |= CommandInput::FLAG_INPUT_LOCK;
    controls(RECORD);
    EXPECT_EQ(app().recordingState(), 0) << "input lock";
    local->commandInput.flags = 0;

    // The local side is side 1: side 0's record is the dummy's.
    state().setLocalSide(1);
    controls(RECORD);
    EXPECT_EQ(app().recordingState(), 0) << "side 0 is the dummy";
    controls(0, RECORD);
    EXPECT_EQ(app().recordingState(), 1) << "side 1 is the local side";
    state().setLocalSide(0);
    app().setRecordingState(0);

    // The fight's step runs no controls under a dummy setting.
    fight();
    // This goes through mode->update() instead of the controls helper, because the dummy setting
    // decides whether the fight step reaches the recording controls at all.
    training().dummySetting = 1;
    local->commandInput.pressed = RECORD;
    mode->update();
    EXPECT_EQ(app().recordingState(), 0) << "dummy setting 1";
    training().dummySetting = 0;
    // The step and the press are both written again, so that the only difference from the first
    // pass is the dummy setting.
    fight();
    local->commandInput.pressed = RECORD;
    mode->update();
    EXPECT_EQ(app().recordingState(), 1) << "dummy setting 0";
}

// The menu leaves a number in recordingCommand and the controls take it on the next step. It
// returns to 0 even when the value is unknown, as with 7, so no command runs twice.
TEST_F(TrainingTest, TheMenusCommandsAndEraseRequestAreTakenInOneStep) {
    struct Case {
        const char* name;
        std::int32_t command;
        std::int32_t before;
        std::int32_t state;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"1 erases and waits to record", 1, 4, 1, 0},
        {"3 stops recording", 3, 2, 3, 4},
        {"4 plays back", 4, 3, 4, 4},
        {"another value does nothing", 7, 3, 3, 4},
    };
    for (const Case& c : cases) {
        // Each case begins with exactly four frames, which separates the command that erases (1,
        // count 0) from those that keep the recording (3 and 4, count 4).
        app().clearRecording();
        recordSteps(4);
        app().setRecordingState(c.before);
        training().recordingCommand = c.command;
        controls(0);
        EXPECT_EQ(training().recordingCommand, 0) << c.name;
        EXPECT_EQ(app().recordingState(), c.state) << c.name;
        EXPECT_EQ(training().recordingMirror, c.state) << c.name;
        EXPECT_EQ(app().recording().count, c.count) << c.name;
    }
    // The last case left state 3 with four frames. Erasing empties them and turns the recorder
    // off, unlike command 1, which empties them and goes on to wait in state 1.
    training().eraseRequest = 1;
    controls(0);
    EXPECT_EQ(training().eraseRequest, 0);
    EXPECT_EQ(app().recording().count, 0u);
    EXPECT_EQ(app().recordingState(), 0);
}

TEST_F(TrainingTest, TheIndicatorPlaysByTheMirror) {
    // The indicator with two animations' worth of data: animation 1 and 2 of three frames.
    ss_writer::File file;
    // Animation 0 is there only so that indexes 1 and 2 exist. Three frames leave a middle one,
    // which is neither the start nor the end.
    for (int a = 0; a < 3; ++a) {
        ss_writer::Animation animation;
        animation.framesPerSecond = 60;
        animation.parts = {{"p", 0}};
        for (std::int16_t f = 0; f < 3; ++f) {
            ss_writer::DrawRecord record;
            record.part = 0;
            record.cellWidth = 8;
            record.cellHeight = 8;
            record.x = f;
            animation.frames.push_back({{record}});
        }
        file.animations.push_back(animation);
    }
    const std::vector<RRef<RTexture>> pages = {ui().makeTexture(8, 8)};
    LSsLayer& indicator = *mode->recordingLayer();
    SsEntries entries;
    // The bytes are stored under 900, the same number that setData is given below.
    SsEntries::entries[900] = ssFileBytes(file);
    ASSERT_TRUE(indicator.setData(makeKeySheet(3, {0}, pages), 900));

    struct Case {
        const char* name;
        std::int32_t mirror;
        std::int32_t animation;
        std::int32_t endMode;
        bool restartsEveryStep;
    };
    const Case cases[] = {
        {"waiting loops animation 2", 1, 2, LSsLayer::END_LOOP_START, false},
        {"recording holds animation 2's first frame", 2, 2, LSsLayer::END_HOLD, true},
        {"playing back holds animation 1's first frame", 4, 1, LSsLayer::END_HOLD, true},
    };
    for (const Case& c : cases) {
        indicator.stop();
        // Only the mirror is written here: updateTraining chooses the animation from it, and the
        // recorder's own state is not set in this test.
        training().recordingMirror = c.mirror;
        mode->updateTraining();
        // The first update starts the animation, then the frame is moved to 1. If the second
        // update leaves it there, the animation is simply running on; if it is back at 0, the mode
        // restarts it on every step, which is how the first frame is held.
        indicator.setCurrentFrame(1.0f);
        mode->updateTraining();
        EXPECT_TRUE(indicator.isVisible()) << c.name;
        EXPECT_EQ(indicator.currentAnimation(), c.animation) << c.name;
        EXPECT_EQ(indicator.endMode(), c.endMode) << c.name;
        EXPECT_EQ(indicator.currentFrame() == 0.0f, c.restartsEveryStep) << c.name;
    }
    training().recordingMirror = 0;
    mode->updateTraining();
    EXPECT_NE(indicator.playState(), LSsLayer::STATE_PLAYING);
}

TEST_F(TrainingTest, AnIndicatorWithoutDataIsOnlyShown) {
    training().recordingMirror = 2;
    mode->updateTraining();
    EXPECT_TRUE(mode->recordingLayer()->isVisible());
}

// Pausing ends recording by the rule that waiting and recording (1 and 2) become ready (3), while
// ready, playing and off become 0. Logs and indicator are hidden too, although inputDisplay is 1.
TEST_F(TrainingTest, PausingKeepsARecordingReadyAndStopsAPlayback) {
    struct Case {
        const char* name;
        std::int32_t before;
        std::int32_t after;
    };
    const Case cases[] = {
        {"waiting to record", 1, 3}, {"recording", 2, 3}, {"ready", 3, 0},
        {"playing back", 4, 0},      {"off", 0, 0},
    };
    TickDriver ticks(app());
    for (const Case& c : cases) {
        app().setRecordingState(c.before);
        training().recordingMirror = c.before;
        training().inputDisplay = 1;
        fight();
        // Start on the device, which the default remap gives no recorder bit.
        local->commandInput.pressed = remapInputBits(0x800);
        // Start is given twice: as remapped bits in the fighter's command input and as a raw
        // button on the device. The remapped 0x800 contains neither RECORD nor PLAYBACK, so the
        // state change must come from the pause and not from the recorder's controls.
        TickInput start;
        start.buttons[0] = 0x800;
        ticks.step(start);
        mode->update();
        ASSERT_FALSE(app().subModes().empty()) << c.name;
        EXPECT_NE(dynamic_cast<LSubMode_pauseMenu*>(app().subModes().back()), nullptr) << c.name;
        EXPECT_EQ(app().recordingState(), c.after) << c.name;
        EXPECT_EQ(training().recordingMirror, c.after) << c.name;
        EXPECT_FALSE(logsShown()) << c.name;
        EXPECT_FALSE(mode->recordingLayer()->isVisible()) << c.name;
        // The menu is removed and an idle tick follows, so that the next case needs a new press of
        // Start and opens its own menu.
        app().clearSubModes();
        ticks.step();
    }
    EXPECT_EQ(remapInputBits(0x800) & (RECORD | PLAYBACK), 0u);
    EXPECT_EQ(remapInputBits(0x200) & RECORD, RECORD);
    EXPECT_EQ(remapInputBits(0x400) & PLAYBACK, PLAYBACK);
}

// Ending recording reads and sets the recorder under its lock: while another holder keeps the
// lock it waits, and it then decides on the state that holder left.
TEST_F(TrainingTest, EndingRecordingWaitsForTheRecordingLock) {
    app().setRecordingState(GameApp::RECORDING_OFF);
    // Declared outside the locked block because the join must come after the lock is released.
    // Joining inside would wait for ever on a thread that is itself waiting for the lock.
    std::thread ending;
    {
        const kq::platform::RecursiveLock held(app().recordingLock());
        ending = std::thread([this] { mode->endRecording(); });
        // Gives the thread time to reach the lock. The mirror still being 0 shows that it has not
        // finished, and the checks after the join do not depend on the length of this delay.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(training().recordingMirror, 0);
        // What the holder leaves is what the rule sees: a recording keeps its steps.
        app().setRecordingState(GameApp::RECORDING_ACTIVE);
    }
    ending.join();
    EXPECT_EQ(app().recordingState(), GameApp::RECORDING_HELD);
    EXPECT_EQ(training().recordingMirror, GameApp::RECORDING_HELD);
}

TEST_F(TrainingTest, TheInputLogsFollowTheInputDisplaySetting) {
    for (const std::uint8_t setting : {1, 0, 1}) {
        training().inputDisplay = setting;
        fight();
        mode->update();
        EXPECT_EQ(logsShown(), setting != 0) << "fighting, setting " << int(setting);
    }
    // Starts with 0 because the loop above ended with the logs shown, so the first case has to
    // hide them.
    for (const std::uint8_t setting : {0, 1}) {
        training().inputDisplay = setting;
        putInStep(9);
        app().fadeOutBlack(0, 30);
        app().fadeIn(0, 30, 0);
        mode->update();
        // The fade started above is still running, so the mode must stay in step 9. This makes
        // sure the visibility checked next was set while fading in and not by a later step.
        EXPECT_EQ(mode->requestedStep, 9);
        EXPECT_EQ(logsShown(), setting != 0) << "fading in, setting " << int(setting);
    }
}

// Unlike a pause, which turns 2 into 3, both of these ends turn a running recording into 0, so it
// is not offered for playback.
TEST_F(TrainingTest, AKnockOutAndARestartStopRecordingWithoutKeepingIt) {
    for (const bool knockOut : {true, false}) {
        app().setRecordingState(2);
        training().recordingMirror = 2;
        fight();
        if (knockOut) {
            // The knock-out is brought about by the recoverable limit reaching 0 and is noticed by
            // the next update. The restart is called directly and needs no update.
            dummy->hpRecoverLimit = 0;
            mode->update();
        } else {
            mode->restartRound();
        }
        EXPECT_EQ(app().recordingState(), 0) << knockOut;
        EXPECT_EQ(training().recordingMirror, 0) << knockOut;
        // Puts the dummy back to full so that the second pass does not start with a knock-out.
        dummy->hpRecoverLimit = dummy->hpMax;
    }
}

// Positions come in pairs with the sides swapped: 1 is the centre, 2 and 3 the right wall, 4 and 5
// the left. From 1 on, the fighters stand 3 apart and face each other: with the right wall at 9,
// position 2 puts side 0 at 6 and side 1 at 9, and the camera moves by 9.
TEST_F(TrainingTest, ARestartedRoundPutsTheFightersAtTheStartPosition) {
    struct Case {
        std::int32_t position;
        float x0;
        bool left0;
        float x1;
        bool left1;
        float cameraOffset;
    };
    // Side 0 starts at -2, side 1 at 2 in the first round.
    const Case cases[] = {
        {0, -2.0f, false, 2.0f, true, 0.0f},   {1, 1.5f, true, -1.5f, false, 0.0f},
        {2, 6.0f, false, 9.0f, true, 9.0f},    {3, 9.0f, true, 6.0f, false, 9.0f},
        {4, -9.0f, false, -6.0f, true, -9.0f}, {5, -6.0f, true, -9.0f, false, -9.0f},
    };
    mode->sideRecords[0].start[0] = -2.0f;
    mode->sideRecords[1].start[0] = 2.0f;
    // The walls are fixed here because positions 2 to 5 are measured from them.
    stageBounds.leftWall = -9.0f;
    stageBounds.rightWall = 9.0f;
    // A third character, tied to the dummy through followerHandle. Its x shows that placing a
    // fighter also moves the one that follows it.
    LCharacter* companion = LObject::asCharacter(objectFromHandle(objects().create(
        OBJTYPE_CHARACTER, "c", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)));
    ASSERT_NE(companion, nullptr);
    dummy->voiceSet = 9;
    dummy->followerHandle = companion->handle;
    const RRef<EventCamera> camera = app().eventCamera();
    ASSERT_TRUE(camera);
    for (const Case& c : cases) {
        training().startPosition = static_cast<std::uint8_t>(c.position);
        // Both fighters are moved off all the expected places, with y and z not zero, so every
        // coordinate checked below must have been written by the reset.
        local->position = dummy->position = Vec3{0.5f, 1.0f, 1.0f};
        mode->skipIntro = true;
        mode->resetRoundState();
        EXPECT_FLOAT_EQ(local->position.x, c.x0) << c.position;
        EXPECT_FLOAT_EQ(dummy->position.x, c.x1) << c.position;
        if (c.position != 0) {
            EXPECT_EQ((local->facingFlags & LCharacter::FACING_LEFT) != 0, c.left0) << c.position;
            EXPECT_EQ((dummy->facingFlags & LCharacter::FACING_LEFT) != 0, c.left1) << c.position;
        }
        EXPECT_EQ(local->position.y, 0.0f) << c.position;
        EXPECT_EQ(dummy->position.z, 0.0f) << c.position;
        EXPECT_FLOAT_EQ(companion->position.x, c.x1) << c.position << ": the companion along";
        EXPECT_FLOAT_EQ(camera->focus.x, camera->targetBase.x + c.cameraOffset) << c.position;
        // The camera's event follows side 0 from the placed view.
        EXPECT_EQ(camera->eventObject, local->handle) << c.position;
        EXPECT_EQ(mode->positionResetMarks[0], 1) << c.position;
    }
    // Outside training's restarted rounds the first round's places hold.
    training().startPosition = 2;
    // Without skipIntro the reset counts as a first round: position 2 would put side 0 at 6, but
    // it stands at its start of -2 and the mark stays 0.
    mode->skipIntro = false;
    mode->resetRoundState();
    EXPECT_FLOAT_EQ(local->position.x, -2.0f);
    EXPECT_EQ(mode->positionResetMarks[0], 0);
}

// A gauge 1 preset is worth 500 each and a gauge 2 preset 1000 each, so 6 gives 3000 and 4 gives
// 4000. Gauge 3 is given as a plain value. The zeros come after the highest presets, so they must
// really be written.
TEST_F(TrainingTest, GaugePresetsFillTheGaugesOfARestartedRound) {
    struct Case {
        const char* name;
        std::int32_t preset1, preset2;
        std::uint8_t value3;
        std::int16_t gauge1, gauge2, gauge3;
    };
    const Case cases[] = {
        {"the highest presets", 6, 4, 50, 3000, 4000, 50},
        {"presets 0", 0, 0, 0, 0, 0, 0},
        {"presets 1 and a gauge 3 above its maximum", 1, 1, 200, 500, 1000, 100},
    };
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            training().gauge1Preset[side] = c.preset1;
            training().gauge2Preset[side] = c.preset2;
            training().gauge3Value[side] = c.value3;
        }
        mode->skipIntro = true;
        mode->resetRoundState();
        for (const LCharacter* f : {local, dummy}) {
            EXPECT_EQ(f->gauge1, c.gauge1) << c.name;
            EXPECT_EQ(f->gauge2, c.gauge2) << c.name;
            // Gauge 3 is limited by the fighter's own maximum: a setting of 200 is expected as
            // 100, or less if that fighter's maximum is lower.
            EXPECT_EQ(f->gauge3, std::min(c.gauge3, f->gauge3Max)) << c.name;
        }
    }
}

// Adds a network manager and the standby flag to the training fixture. The tests move the search
// by setting the manager's fields, so no real search is needed.
class StandbyTest : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        // The installed instance is released by destroyInstance in TearDown; the manager member
        // only points to it and must not be used after that.
        NetPlayManager::install(new NetPlayManager);
        manager = NetPlayManager::instance();
        app().setNoNetSession(false);
        app().setOnlineStandby(true);
    }
    void TearDown() override {
        app().setOnlineStandby(false);
        NetPlayManager::destroyInstance();
        TrainingTest::TearDown();
    }
    // Looks only at the topmost sub mode and answers null when there is none or when it is of
    // another kind.
    const LSubMode_dialog* question() {
        if (app().subModes().empty())
            return nullptr;
        return dynamic_cast<const LSubMode_dialog*>(app().subModes().back());
    }
    // Answers the question on the first active device: decide on Yes (its initial choice), or
    // Right then decide on No.
    void closeQuestion(int answer) {
        TickDriver ticks(app());
        TickInput idle;
        TickInput right;
        right.buttons[0] = LSubMode_dialog::RIGHT_BUTTON;
        TickInput decide;
        decide.buttons[0] = LSubMode_dialog::DECIDE_BUTTON;
        // Both answers take four ticks. The idle ticks before each press make it count as new, and
        // without Right the choice stays on Yes.
        for (const TickInput& input : {idle, answer == 1 ? right : idle, idle, decide}) {
            ticks.step(input);
            // Only the sub mode is updated here, so the answer is stored but the mode does not act
            // on it until its own next update.
            app().updateSubMode();
        }
    }
    NetPlayManager* manager = nullptr;
};

TEST_F(StandbyTest, TheQuestionIsAskedOncePerStopAndAnsweredYesOrNo) {
    for (const int answer : {0, 1}) {
        app().setOnlineStandby(true);
        manager->setQuickMatchRunning(true);
        fight();
        mode->update();
        EXPECT_FALSE(mode->standbyPrompt);
        EXPECT_TRUE(mode->networkIconLayer()->isVisible());
        EXPECT_FALSE(mode->standbyIconLayer()->isVisible());
        EXPECT_EQ(question(), nullptr);

        // The search stops: the step asks and the tail opens the question once.
        manager->setQuickMatchRunning(false);
        // A single update both notices the stopped search and opens the dialog, and both icons
        // give way while it is open.
        mode->update();
        EXPECT_TRUE(mode->standbyPrompt) << answer;
        ASSERT_NE(question(), nullptr) << answer;
        EXPECT_TRUE(question()->isYesNo());
        EXPECT_EQ(question()->choice(), 0);
        EXPECT_FALSE(mode->networkIconLayer()->isVisible());
        EXPECT_FALSE(mode->standbyIconLayer()->isVisible());
        closeQuestion(answer);
        EXPECT_EQ(mode->standbyAnswer, answer);

        // This update takes the answer, then resets the prompt to false and the answer to -1. Yes
        // (0) keeps standby and starts a new search with side 0's character; No (1) clears the
        // standby flag and starts none.
        mode->update();
        EXPECT_FALSE(mode->standbyPrompt) << answer;
        EXPECT_EQ(mode->standbyAnswer, -1) << answer;
        EXPECT_EQ(question(), nullptr) << answer << ": asked once";
        EXPECT_EQ(app().onlineStandby(), answer == 0) << answer;
        EXPECT_EQ(manager->quickMatchRunning(), answer == 0) << answer << ": a new search";
        if (answer == 0) {
            EXPECT_EQ(manager->quickMatchProfileValue(), state().entry(0).characterIds[0]);
        }
    }
    // Without the flag the icon stays and nothing is asked.
    mode->update();
    EXPECT_TRUE(mode->standbyIconLayer()->isVisible());
    EXPECT_EQ(question(), nullptr);
}

TEST_F(StandbyTest, TheQuestionIsInTheTextLanguage) {
    struct Case {
        std::int32_t language;
        const char16_t* text;
    };
    for (const Case& c :
         {Case{0, u"待ち受けを再開しますか？。"}, Case{1, u"Do you want to continue matching?"}}) {
        setTextLanguageIndex(c.language);
        fight();
        manager->setQuickMatchRunning(false);
        // The previous case's answer was stored but never taken by a mode update, so prompt and
        // answer are reset by hand to let each language ask anew.
        mode->standbyPrompt = false;
        mode->standbyAnswer = -1;
        mode->update();
        ASSERT_NE(question(), nullptr) << c.language;
        EXPECT_EQ(question()->text(), c.text) << c.language;
        closeQuestion(0);
    }
    setTextLanguageIndex(1);
}

TEST_F(StandbyTest, AFoundRoomOpensTheStandbySettingsAndEndsRecording) {
    // The settings menu needs the search stopped, a last result of 0 and a held room together. The
    // recording then ends as it does for a pause, from 2 to 3.
    manager->setQuickMatchRunning(false);
    manager->setLastQuickMatchResult(0);
    manager->setHoldsRoom(true);
    training().inputDisplay = 1;
    app().setRecordingState(2);
    training().recordingMirror = 2;
    // Made visible first, so that the check below sees it being hidden.
    mode->recordingLayer()->setVisible(true);
    // The standby flag goes with the search that found the room.
    app().setOnlineStandby(false);
    fight();
    mode->update();
    ASSERT_FALSE(app().subModes().empty());
    EXPECT_NE(dynamic_cast<LSubMode_stm_qmMenu*>(app().subModes().back()), nullptr);
    EXPECT_FALSE(logsShown());
    EXPECT_EQ(app().recordingState(), 3);
    EXPECT_EQ(training().recordingMirror, 3);
    EXPECT_FALSE(mode->recordingLayer()->isVisible());
    // The found room is taken once.
    app().clearSubModes();
    mode->update();
    EXPECT_TRUE(app().subModes().empty());
}

TEST_F(StandbyTest, WithoutTheNetworkLayerNoIconsAndNoQuestion) {
    app().setNoNetSession(true);
    fight();
    mode->update();
    // Two updates are needed: the first raises the prompt but opens no dialog, and the second
    // finds the answer still at -1 and takes it as No, which clears the standby flag.
    mode->update();
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(mode->networkIconLayer()->isVisible());
    EXPECT_FALSE(mode->standbyIconLayer()->isVisible());
    // The unanswered prompt is taken as No.
    EXPECT_FALSE(app().onlineStandby());
}

} // namespace battle_mode_tests
