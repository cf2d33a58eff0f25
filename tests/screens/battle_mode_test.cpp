// The battle mode on the interface tests' application without content: its entry by play type
// and options, the round decisions of the knock-out question and the round-end setter, the
// guard checks before the step body, and the waits that give up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "game/screens/prefight_dialogue.h"
#include "tests/screens/battle_mode_fixture.h"

namespace battle_mode_tests {

TEST_F(BattleModeTest, EntryTakesControlRoundsAndClockFromThePlay) {
    struct Case {
        const char* name;
        std::int32_t playType;
        std::int16_t sideOneDevice;
        std::uint8_t roundsOption;
        std::uint8_t timeOption;
        std::uint32_t control[2];
        std::int32_t demoFrames;
        std::int32_t wins;
        std::int32_t maxRounds;
        std::int32_t clock;
    };
    constexpr std::uint32_t P = LCharacter::CONTROL_DEVICE;
    constexpr std::uint32_t C = LCharacter::CONTROL_COMPUTER;
    const Case cases[] = {
        {"demo", 1, 1, 1, 1, {C, C}, 4320, 2, 3, 4320},
        {"story: the local side plays", 2, 1, 0, 0, {P, C}, 0, 1, 1, 2160},
        {"versus, two devices", 3, 1, 4, 2, {P, P}, 0, 5, 9, 7128},
        {"versus, side 1 without a device", 3, 7, 2, 1, {P, C}, 0, 3, 5, 4320},
        {"training", 4, 1, 3, 0, {P, P}, 0, 4, 7, 2160},
        {"training alone: the dummy without a device", 4, 7, 3, 0, {P, P}, 0, 4, 7, 2160},
        {"special: one round, 60 seconds", 5, 1, 4, 2, {P, C}, 0, 1, 1, 4320},
    };
    for (const Case& c : cases) {
        setUpSides(c.playType, c.sideOneDevice);
        blocks.options.versusRounds = blocks.options.storyRounds = c.roundsOption;
        blocks.options.versusRoundTime = blocks.options.storyRoundTime = c.timeOption;
        startMode();
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(static_cast<std::uint32_t>(state().entry(side).controlKind), c.control[side])
                << c.name << " side " << side;
            // A side on a device reads it (devices 0 and 1 here); a computer side and the
            // training dummy keep their own side's slot, since a fighter on no slot would never
            // let the computer think nor the player's pad and the playback drive the dummy.
            EXPECT_EQ(state().entry(side).spawnByte, side) << c.name << " side " << side;
        }
        EXPECT_EQ(mode->demoFrames, c.demoFrames) << c.name;
        EXPECT_EQ(mode->winsNeeded, c.wins) << c.name;
        EXPECT_EQ(mode->maxRounds, c.maxRounds) << c.name;
        EXPECT_EQ(mode->roundTime, c.clock) << c.name;
        EXPECT_EQ(mode->roundTimer, c.clock) << c.name;
        EXPECT_EQ(mode->step, 0) << c.name;
        EXPECT_EQ(mode->firstFrame, 2) << c.name;
        EXPECT_EQ(runningBattleMode(), mode) << c.name;
        ASSERT_TRUE(mode->nowLoadingLayer()) << c.name;
        EXPECT_TRUE(mode->nowLoadingLayer()->isVisible()) << c.name;
        mode->finish();
        EXPECT_EQ(runningBattleMode(), nullptr) << c.name;
        delete mode;
        mode = nullptr;
    }
}

TEST_F(BattleModeTest, OnlineMatchesTakeTheRoomsRoundsAndTheSixtySecondClock) {
    struct Case {
        std::int32_t roomRounds;
        std::int32_t wins;
    };
    session = new NetPlaySession;
    NetPlaySession::install(session);
    session->setActive(true);
    session->setNetPlayStatus(RRef<NetPlayStatus2>(new NetPlayStatus2));
    for (const Case c : {Case{7, 3}, Case{0, 3}, Case{5, 5}, Case{1, 1}}) {
        session->netPlayStatus()->setRoundsSetting(c.roomRounds);
        setUpSides(PLAY_TYPE_RANKED);
        blocks.options.versusRoundTime = 2;
        startMode();
        EXPECT_EQ(mode->winsNeeded, c.wins) << c.roomRounds;
        EXPECT_EQ(mode->roundTime, 4320) << c.roomRounds;
        EXPECT_EQ(state().entry(1).controlKind,
                  static_cast<std::int32_t>(LCharacter::CONTROL_DEVICE));
        mode->finish();
        delete mode;
        mode = nullptr;
    }
}

TEST_F(BattleModeTest, KnockOutQuestionAndRoundEndDecideTheRound) {
    setUpSides(PLAY_TYPE_VERSUS);
    startMode();
    LCharacter* a = addFighter(0);
    LCharacter* b = addFighter(1);
    struct Case {
        const char* name;
        std::int16_t hp[2];
        std::int16_t limit[2];
        std::int32_t roundState; // after the question, from 2
        std::int32_t winner;
    };
    const Case cases[] = {
        {"neither down: nothing", {5000, 4000}, {5000, 4000}, 2, -1},
        {"side 1 down: side 0's round", {3000, 6000}, {3000, 0}, 3, 0},
        {"side 0 down: side 1's round", {6000, 3000}, {0, 3000}, 3, 1},
        {"side 1 down with equal hit points", {4000, 4000}, {4000, 0}, 3, 0},
        {"both down: a draw whatever the hit points", {100, 900}, {0, 0}, 4, 2},
    };
    for (const Case& c : cases) {
        a->hp = c.hp[0];
        b->hp = c.hp[1];
        a->hpRecoverLimit = c.limit[0];
        b->hpRecoverLimit = c.limit[1];
        mode->roundState = LGameMode_stage::ROUND_FIGHTING;
        mode->roundWinner = -1;
        EXPECT_TRUE(mode->checkKnockOut(a)) << c.name;
        EXPECT_EQ(mode->roundState, c.roundState) << c.name;
        EXPECT_EQ(mode->roundWinner, c.winner) << c.name;
    }
    // A partner or another kind only answers.
    a->hpRecoverLimit = 0;
    b->hpRecoverLimit = 5000;
    for (const std::uint8_t kind : {LCharacter::KIND_PARTNER, LCharacter::KIND_OTHER}) {
        a->fighterKind = kind;
        mode->roundState = LGameMode_stage::ROUND_FIGHTING;
        EXPECT_TRUE(mode->checkKnockOut(a));
        EXPECT_EQ(mode->roundState, LGameMode_stage::ROUND_FIGHTING);
    }
    a->fighterKind = LCharacter::KIND_MAIN;
    // A spawned fighter settles the round but is never killed by the question.
    a->fighterFlags |= LCharacter::FIGHTER_SPAWNED;
    EXPECT_FALSE(mode->checkKnockOut(a));
    EXPECT_EQ(mode->roundState, LGameMode_stage::ROUND_KNOCK_OUT);
    a->fighterFlags = 0;
    // Time over by the hit-point percentages to two decimals.
    struct Time {
        std::int16_t hp[2];
        std::int32_t winner;
    };
    for (const Time t : {Time{{5725, 5724}, 0}, Time{{5725, 5725}, 2}, Time{{100, 9000}, 1}}) {
        a->hp = t.hp[0];
        b->hp = t.hp[1];
        mode->setRoundEnd(LGameMode_stage::ROUND_TIME_OVER);
        EXPECT_EQ(mode->roundState, LGameMode_stage::ROUND_TIME_OVER);
        EXPECT_EQ(mode->roundWinner, t.winner) << t.hp[0] << " " << t.hp[1];
    }
    // Without a side's fighter a knock-out is a draw.
    state().entry(1).fighterHandles[0] = 0;
    mode->setRoundEnd(LGameMode_stage::ROUND_KNOCK_OUT);
    EXPECT_EQ(mode->roundWinner, 2);
}

TEST_F(BattleModeTest, TheRoundEndsOnceTheFightersAreDone) {
    setUpSides(PLAY_TYPE_VERSUS);
    startMode();
    LCharacter* a = addFighter(0);
    LCharacter* b = addFighter(1, 0);
    // A knock-out: on to 14 once the winner stands.
    putInStep(13);
    mode->roundOver = true;
    mode->roundState = LGameMode_stage::ROUND_KNOCK_OUT;
    mode->roundWinner = 0;
    a->actionId = 40;
    mode->update();
    EXPECT_EQ(mode->requestedStep, 13);
    a->actionId = 1;
    mode->update();
    EXPECT_EQ(mode->requestedStep, 14);
    // A draw or time over: once neither fighter is in an attack (30 to 255).
    for (const std::int32_t state :
         {LGameMode_stage::ROUND_DRAW, LGameMode_stage::ROUND_TIME_OVER}) {
        putInStep(13);
        mode->roundState = state;
        a->actionId = 1;
        b->actionId = 255;
        mode->update();
        EXPECT_EQ(mode->requestedStep, 13) << state;
        b->actionId = 256;
        mode->update();
        EXPECT_EQ(mode->requestedStep, 14) << state;
        EXPECT_EQ(mode->resultFrames, state == LGameMode_stage::ROUND_TIME_OVER ? 90 : 0);
    }
}

TEST_F(BattleModeTest, RoundEndDetectionBeforeTheBody) {
    struct Case {
        const char* name;
        bool timeUp;
        int fallen; // 0 none, 1 side 1, 2 both
        std::int32_t message;
        bool clockStops;
    };
    const Case cases[] = {
        {"time up", true, 0, 23, false},
        {"a knock-out", false, 1, 25, true},
        {"a knock-out as the time runs out counts as the knock-out", true, 1, 25, true},
        {"a double knock-out", false, 2, 25, true},
    };
    for (const Case& c : cases) {
        setUpSides(PLAY_TYPE_VERSUS);
        startMode();
        app().clearCommandQueue();
        LCharacter* a = addFighter(0, c.fallen == 2 ? 0 : 8000);
        LCharacter* b = addFighter(1, c.fallen >= 1 ? 0 : 8000);
        putInStep(13);
        mode->roundState = LGameMode_stage::ROUND_FIGHTING;
        mode->clockRunning = true;
        mode->roundTimer = c.timeUp ? 0 : 500;
        const std::uint16_t framesBefore = ui().battle().camera().eventFrames;
        mode->update();
        EXPECT_TRUE(mode->roundOver) << c.name;
        const std::vector<std::int32_t> messages = queuedMessages();
        ASSERT_FALSE(messages.empty()) << c.name;
        EXPECT_EQ(messages.front(), c.message) << c.name;
        EXPECT_EQ(!mode->clockRunning, c.clockStops) << c.name;
        EXPECT_EQ(mode->frameResult, c.fallen ? 2 : 1) << c.name;
        if (c.fallen) {
            EXPECT_GE(mode->waitFrames, 89) << c.name;
            EXPECT_EQ(mode->lockDelay, 3) << c.name;
        }
        const EventCamera& camera = ui().battle().camera();
        if (c.fallen == 1) {
            // The camera draws close on the one fallen fighter.
            EXPECT_EQ(camera.eventObject, b->handle) << c.name;
            EXPECT_FLOAT_EQ(camera.eventOffset.y, -0.3f) << c.name;
            EXPECT_FLOAT_EQ(camera.eventZoom, 1.3f) << c.name;
            EXPECT_EQ(camera.eventFrames, 120) << c.name;
            EXPECT_EQ(camera.eventZoomSteps, 10) << c.name;
        } else {
            EXPECT_EQ(camera.eventFrames, framesBefore) << c.name;
        }
        // Every player fighter takes no more damage.
        EXPECT_NE(a->eventFlags & LCharacter::EVENT_NO_DAMAGE, 0) << c.name;
        // Three steps after a knock-out the battle locks and freezes.
        if (c.fallen) {
            for (int i = 0; i < 3; ++i)
                mode->update();
            EXPECT_EQ(mode->lockDelay, 0) << c.name;
            EXPECT_GT(a->freezeCount, 0) << c.name;
        }
        mode->finish();
        delete mode;
        mode = nullptr;
    }
}

TEST_F(BattleModeTest, GuardChecksLeaveAtTheInterruptiblePoints) {
    // A mode request while the loads are under way waits; from step 4 with the loader idle, and
    // in the fight's steps, it leaves through the fade-out of step 25.
    struct Case {
        std::int32_t step;
        bool leaves;
    };
    for (const Case c :
         {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true}, Case{10, true}}) {
        setUpSides(PLAY_TYPE_VERSUS);
        startMode();
        putInStep(c.step);
        mode->finishRequested = true;
        mode->update();
        EXPECT_EQ(mode->step == 25 || mode->step == 26, c.leaves) << c.step;
        mode->finish();
        delete mode;
        mode = nullptr;
    }
    // A session that cannot be used: one message box, then the leave.
    session = new NetPlaySession;
    NetPlaySession::install(session);
    setUpSides(PLAY_TYPE_RANKED);
    startMode();
    putInStep(10);
    mode->update();
    EXPECT_EQ(mode->step, 29);
    for (int i = 0; i < 5; ++i)
        mode->update();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Conection Error.");
    EXPECT_EQ(dialogs[0].timeLimit, 1800);
    EXPECT_TRUE(mode->connectionErrorShown);
    // The session left, the online top is asked for behind the fade-out.
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP);
    EXPECT_EQ(mode->step, 26);
}

TEST_F(BattleModeTest, AFighterCreationThatNeverComesGivesUpAfterTheLimit) {
    setUpSides(PLAY_TYPE_VERSUS);
    startMode();
    putInStep(5);
    mode->firstFrame = 1;
    for (int i = 0; i < LGameMode_stage::WAIT_LIMIT - 1; ++i)
        mode->update();
    EXPECT_EQ(mode->requestedStep, 5);
    mode->update();
    EXPECT_TRUE(mode->loadFailed());
    EXPECT_EQ(mode->step, 25);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
    ASSERT_EQ(dialogs.size(), 1u);
}

// The dialogue leader's update never answers that the talk is over.
bool endlessDialogue(bool /*leaderIsSecond*/) {
    return false;
}

TEST_F(BattleModeTest, ADialogueThatNeverEndsGivesUpAfterTheLimit) {
    setUpSides(PLAY_TYPE_VERSUS);
    startMode();
    for (int side = 0; side < 2; ++side) {
        LCharacter* fighter = addFighter(side);
        fighter->voiceSet = static_cast<std::uint8_t>(8 + 2 * side);
        fighter->actionId = 50;
        registerPrefightDialogue(8 + 2 * side, PrefightDialoguePair{nullptr, &endlessDialogue});
    }
    putInStep(10);
    mode->firstFrame = 1;
    for (int i = 0; i < LGameMode_stage::WAIT_LIMIT - 1; ++i)
        mode->update();
    EXPECT_EQ(mode->requestedStep, 10);
    mode->update();
    EXPECT_EQ(mode->requestedStep, 11);
    // Both fighters were put into their stand.
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(battlePlayerFighter(side)->actionId, 1) << side;
    EXPECT_FALSE(mode->loadFailed());
    registerPrefightDialogue(8, {});
    registerPrefightDialogue(10, {});
}

std::vector<bool>* leaderCalls = nullptr;
bool recordedDialogue(bool leaderIsSecond) {
    leaderCalls->push_back(leaderIsSecond);
    return false;
}

TEST_F(BattleModeTest, TheDialogueLeaderTalksUntilAHumanSidePressesAButton) {
    // Both sides on devices: side 1's fighter leads, as entry 1 of the player list.
    std::vector<bool> calls;
    leaderCalls = &calls;
    setUpSides(PLAY_TYPE_VERSUS);
    startMode();
    for (int side = 0; side < 2; ++side) {
        LCharacter* fighter = addFighter(side);
        fighter->voiceSet = static_cast<std::uint8_t>(8 + 2 * side);
        registerPrefightDialogue(8 + 2 * side, PrefightDialoguePair{nullptr, &recordedDialogue});
    }
    putInStep(10);
    TickDriver ticks(app());
    ticks.step();
    mode->update();
    EXPECT_EQ(mode->requestedStep, 10);
    EXPECT_EQ(calls, std::vector<bool>{true});
    // Any button (0xFFE) of side 0 skips the talk behind a 5-step white fade-out.
    TickInput press;
    press.buttons[0] = 0xFFE;
    ticks.step(press);
    mode->update();
    EXPECT_EQ(mode->requestedStep, 11);
    EXPECT_EQ(calls.size(), 1u) << "the skipped dialogue is not updated";
    // The mode's tail ran the queue: fade layer 1 covers over 5 steps.
    EXPECT_TRUE(app().isFading(0, 1));
    int steps = 0;
    for (; steps < 20 && app().isFading(0, 1); ++steps)
        ticks.step();
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(app().isFadedOut(0, 1));
    registerPrefightDialogue(8, {});
    registerPrefightDialogue(10, {});
    leaderCalls = nullptr;
}

TEST_F(BattleModeTest, ALeaderWithoutADialogueTalksAndTheModeGoesOn) {
    // Side 1 on no device: side 0's fighter leads; its id is outside 1 to 16.
    setUpSides(PLAY_TYPE_VERSUS, 7);
    startMode();
    LCharacter* leader = addFighter(0);
    leader->voiceSet = 20;
    addFighter(1)->voiceSet = 10;
    putInStep(10);
    mode->update();
    EXPECT_EQ(mode->requestedStep, 11);
    EXPECT_EQ(leader->actionId, 315) << "the talk motion";
}

TEST_F(BattleModeTest, TheLayerBuildMakesOnePhaseACallAndTheLogoAndIconsByPlayType) {
    struct Case {
        std::int32_t playType;
        bool logo;
        bool icons;
    };
    for (const Case c : {Case{PLAY_TYPE_DEMO, true, false}, Case{PLAY_TYPE_VERSUS, false, false},
                         Case{PLAY_TYPE_TRAINING, false, true}}) {
        setUpSides(c.playType);
        startMode();
        std::vector<std::int32_t> phases;
        for (int call = 0; call < 10 && mode->loadPhase != LGameMode_stage::LAYERS_DONE; ++call) {
            mode->buildLayers();
            phases.push_back(mode->loadPhase);
        }
        EXPECT_EQ(phases, (std::vector<std::int32_t>{1, 2, 3, 4, LGameMode_stage::LAYERS_DONE}))
            << c.playType;
        EXPECT_EQ(static_cast<bool>(mode->demoLogoLayer()), c.logo) << c.playType;
        EXPECT_EQ(static_cast<bool>(mode->networkIconLayer()), c.icons) << c.playType;
        EXPECT_TRUE(mode->roundMessagesLayer()) << c.playType;
        mode->finish();
        delete mode;
        mode = nullptr;
    }
}

TEST_F(BattleModeTest, AFailedLoadSyncPlaysTheErrorSoundOnceAndLeaves) {
    installSession(18, 0); // a dead connection: the load poll fails
    setUpSides(PLAY_TYPE_RANKED);
    state().match().netMatch = 1;
    startMode();
    putInStep(7);
    SoundCallLog sounds;
    ASSERT_TRUE(sounds.isRecording());
    bool reached29 = false;
    for (int i = 0; i < 10; ++i) {
        mode->update();
        reached29 = reached29 || mode->step == 29;
    }
    EXPECT_EQ(errorSoundsIn(sounds), 1);
    EXPECT_TRUE(mode->connectionErrorShown);
    EXPECT_TRUE(reached29);
}

} // namespace battle_mode_tests
