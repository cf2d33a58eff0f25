// The battle mode's round and match rules and the steps after a round's decision, on the
// interface tests' application with fighters whose hit points and gauges the tests write: the
// result calls, the round wins and poses, the round records and tallies, the next round and the
// final and extra rounds, the match result with its records and next mode, the character
// change, the teardown, training's loop and the failed synchronisations.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/media/sound_call_log.h"
#include "engine/scene/update_mask.h"
#include "game/netplay/net_play_manager.h"
#include "game/screens/battle_sub_modes.h"
#include "tests/screens/battle_mode_fixture.h"

namespace battle_mode_tests {

class BattleRulesTest : public BattleModeTest {
protected:
    // A versus match (or playType) with both main fighters at the hit points given.
    void startMatch(std::int32_t playType = PLAY_TYPE_VERSUS, std::int16_t hp0 = 10000,
                    std::int16_t hp1 = 10000) {
        setUpSides(playType);
        startMode();
        a = addFighter(0, hp0);
        b = addFighter(1, hp1);
    }
    void endMatch() {
        mode->finish();
        delete mode;
        mode = nullptr;
    }
    // The steps the mode runs until it reaches step, at most limit updates; the step list.
    // The application's steps run beside it, so that its fades move on.
    std::vector<std::int32_t> runUntilStep(std::int32_t target, int limit) {
        TickDriver ticks(app());
        std::vector<std::int32_t> seen;
        for (int i = 0; i < limit; ++i) {
            ticks.step();
            mode->update();
            if (seen.empty() || seen.back() != mode->step)
                seen.push_back(mode->step);
            if (mode->step == target)
                break;
        }
        return seen;
    }

    LCharacter* a = nullptr;
    LCharacter* b = nullptr;
};

TEST_F(BattleRulesTest, StepFourteenCallsTheResultByWinnerControlAndFullHp) {
    struct Case {
        const char* name;
        std::int32_t winner;
        std::int16_t winnerHp;
        bool computer;
        std::int32_t call;
    };
    const Case cases[] = {
        {"side 0 at 100.00 %", 0, 10000, false, 5}, {"side 0 at 99.99 %", 0, 9999, false, 4},
        {"side 1 at 100.00 %", 1, 10000, false, 7}, {"side 1 at 99.99 %", 1, 9999, false, 6},
        {"a computer at 100.00 %", 1, 10000, true, 9},
        {"a computer at 99.99 %", 0, 9999, true, 8},  {"a draw", 2, 5000, false, 22},
    };
    for (const Case& c : cases) {
        startMatch();
        app().clearCommandQueue();
        LCharacter* winner = c.winner == 1 ? b : a;
        winner->hp = c.winnerHp;
        winner->controlMode = c.computer ? LCharacter::CONTROL_COMPUTER : LCharacter::CONTROL_DEVICE;
        mode->roundWinner = c.winner;
        mode->resultFrames = 90;
        putInStep(14);
        mode->firstFrame = 1;
        mode->update();
        EXPECT_EQ(queuedMessages(), std::vector<std::int32_t>{c.call}) << c.name;
        EXPECT_GE(mode->waitFrames, 89) << c.name;
        EXPECT_EQ(mode->resultFrames, 210) << c.name;
        EXPECT_EQ(mode->requestedStep, 15) << c.name;
        // The lock word was queued as 2 and ran in the tail.
        EXPECT_EQ(state().match().lockWord, 2) << c.name;
        endMatch();
    }
    // Training goes on to its own poses.
    startMatch(PLAY_TYPE_TRAINING);
    putInStep(14);
    mode->update();
    EXPECT_EQ(mode->requestedStep, 16);
}

TEST_F(BattleRulesTest, StepFifteenGivesThePosesAndRoundWinsAtResultFramesHundred) {
    struct Case {
        const char* name;
        std::int32_t winner;
        bool finalRound;
        std::int32_t extraRound;
        std::int16_t limit[2]; // recoverable HP: 0 is down
        std::uint8_t wins[2];
        std::uint16_t actions[2];
    };
    const Case cases[] = {
        {"side 0 by knock-out", 0, false, 0, {5000, 0}, {1, 0}, {317, 1}},
        {"side 1 on time", 1, false, 0, {2000, 3000}, {0, 1}, {318, 317}},
        {"a draw: both win", 2, false, 0, {4000, 4000}, {1, 1}, {318, 318}},
        {"a double knock-out: both win, no pose", 2, false, 0, {0, 0}, {1, 1}, {1, 1}},
        {"a drawn final round gives none", 2, true, 0, {4000, 4000}, {0, 0}, {318, 318}},
        {"a drawn extra round gives both", 2, true, 1, {4000, 4000}, {1, 1}, {318, 318}},
    };
    for (const Case& c : cases) {
        startMatch();
        a->hpRecoverLimit = c.limit[0];
        b->hpRecoverLimit = c.limit[1];
        mode->roundWinner = c.winner;
        mode->finalRound = c.finalRound;
        mode->extraRound = c.extraRound;
        putInStep(15);
        mode->resultFrames = 101;
        mode->update();
        EXPECT_EQ(state().entry(0).roundWins, 0) << c.name << ": not before 100";
        EXPECT_EQ(a->actionId, 1) << c.name;
        mode->update();
        EXPECT_EQ(state().entry(0).roundWins, c.wins[0]) << c.name;
        EXPECT_EQ(state().entry(1).roundWins, c.wins[1]) << c.name;
        EXPECT_EQ(a->actionId, c.actions[0]) << c.name;
        EXPECT_EQ(b->actionId, c.actions[1]) << c.name;
        // Counted down to 0, then on to the records.
        std::int32_t steps = 0;
        while (mode->requestedStep == 15 && steps < 200) {
            mode->update();
            ++steps;
        }
        EXPECT_EQ(steps, 99) << c.name;
        EXPECT_EQ(mode->requestedStep, 17) << c.name;
        EXPECT_EQ(state().entry(0).roundWins, c.wins[0]) << c.name << ": once";
        endMatch();
    }
    // Training takes the poses and counts no win.
    startMatch(PLAY_TYPE_TRAINING);
    mode->roundWinner = 0;
    putInStep(16);
    mode->resultFrames = 100;
    mode->update();
    EXPECT_EQ(a->actionId, 317);
    EXPECT_EQ(state().entry(0).roundWins, 0);
}

TEST_F(BattleRulesTest, RoundRecordsKeepTheClockTheHitPointsAndTheTallies) {
    struct Case {
        const char* name;
        std::int32_t winner;
        std::int32_t frameResult;
        std::int16_t hp[2];
        std::int16_t loserGauges[2]; // gauge 1 and 2 of the losing side's fighter
        // Tally counters 0 (double knock-outs), 1 (full-score wins), 2 (time-up wins), 8 and
        // 9 (lost with gauge 1 or 2 full) of each side.
        std::int32_t tally[2][5];
    };
    const Case cases[] = {
        {"a time-up win", 0, 1, {6000, 4000}, {0, 0}, {{0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}},
        {"a full-score knock-out", 1, 2, {0, 10000}, {0, 0}, {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}}},
        {"a loser with gauge 1 full", 0, 2, {5000, 0}, {3000, 0},
         {{0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}}},
        {"a loser with gauge 2 full", 1, 1, {3000, 5000}, {0, 4000},
         {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 0}}},
        {"a double knock-out", 2, 2, {0, 0}, {0, 0}, {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}},
        {"a drawn time up", 2, 1, {5000, 5000}, {0, 0}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    constexpr int COUNTERS[5] = {0, 1, 2, 8, 9};
    for (const Case& c : cases) {
        startMatch(PLAY_TYPE_VERSUS, c.hp[0], c.hp[1]);
        for (LCharacter* f : {a, b}) {
            f->gauge1 = 0;
            f->gauge2 = 0;
        }
        LCharacter* loser = c.winner == 0 ? b : a;
        loser->gauge1 = c.loserGauges[0];
        loser->gauge2 = c.loserGauges[1];
        mode->roundWinner = c.winner;
        mode->frameResult = c.frameResult;
        mode->roundIndex = 2;
        mode->roundTimer = 1080;
        mode->roundTime = 4320;
        mode->recordRound();
        EXPECT_FLOAT_EQ(state().roundValue(2), 0.25f) << c.name;
        EXPECT_FLOAT_EQ(state().match().roundHpPercent[0][2], c.hp[0] / 100.0f) << c.name;
        EXPECT_FLOAT_EQ(state().match().roundHpPercent[1][2], c.hp[1] / 100.0f) << c.name;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(state().entry(side).matchTally.counters[COUNTERS[k]], c.tally[side][k])
                    << c.name << ": side " << side << " counter " << COUNTERS[k];
        endMatch();
    }
    // A side without a fighter records 0.0, not the clock ratio; a tenth round records nothing.
    startMatch(PLAY_TYPE_VERSUS, 5000, 2500);
    state().entry(1).fighterHandles[0] = 0;
    mode->roundTimer = 2160;
    mode->recordRound();
    EXPECT_FLOAT_EQ(state().roundValue(0), 0.5f);
    EXPECT_FLOAT_EQ(state().match().roundHpPercent[0][0], 50.0f);
    EXPECT_FLOAT_EQ(state().match().roundHpPercent[1][0], 0.0f);
    mode->roundIndex = 9;
    mode->roundTimer = 100;
    mode->recordRound();
    for (int round = 0; round < 9; ++round)
        EXPECT_FLOAT_EQ(state().roundValue(round), round == 0 ? 0.5f : 0.0f) << round;
    // The double-knock-out counter stops at 999.
    state().entry(0).matchTally.counters[0] = 999;
    mode->roundWinner = 2;
    mode->frameResult = 2;
    mode->recordRound();
    EXPECT_EQ(state().entry(0).matchTally.counters[0], 999);
}

// Two rounds to win, every round drawn: round 2 is the final round (19) and gives no win, so
// the index stays; round 3 is the extra round (20), and its draw ends the match level.
TEST_F(BattleRulesTest, DrawnRoundsLeadThroughTheFinalAndTheExtraRound) {
    struct Case {
        std::int32_t playType;
        std::int32_t result;
    };
    for (const Case c : {Case{PLAY_TYPE_VERSUS, 2}, Case{PLAY_TYPE_STORY, 0},
                         Case{PLAY_TYPE_SPECIAL, 0}}) {
        startMatch(c.playType);
        state().entry(1).controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
        mode->winsNeeded = 2;
        mode->maxRounds = 3;
        std::vector<std::int32_t> calls;
        std::vector<std::int32_t> indexes;
        for (int round = 0; round < 3; ++round) {
            if (mode->isFinalRound())
                mode->finalRound = true;
            calls.push_back(mode->roundCallMessage());
            mode->roundWinner = 2;
            mode->applyRoundEnd(true);
            if (mode->matchDecided())
                break;
            mode->advanceRound();
            indexes.push_back(mode->roundIndex);
        }
        EXPECT_EQ(calls, (std::vector<std::int32_t>{10, 19, 20})) << c.playType;
        EXPECT_EQ(indexes, (std::vector<std::int32_t>{1, 1})) << c.playType;
        EXPECT_EQ(state().entry(0).roundWins, 2);
        EXPECT_EQ(state().entry(1).roundWins, 2);
        EXPECT_EQ(mode->matchResult(), c.result) << c.playType;
        endMatch();
    }
}

TEST_F(BattleRulesTest, RoundCallsFollowTheRoundIndexUpToTheLastRound) {
    // Rounds option 4: five wins, nine rounds; the index never passes maxRounds.
    startMatch();
    mode->winsNeeded = 5;
    mode->maxRounds = 9;
    std::vector<std::int32_t> calls;
    for (int round = 0; round < 11; ++round) {
        calls.push_back(mode->roundCallMessage());
        mode->roundWinner = round % 2;
        mode->advanceRound();
    }
    EXPECT_EQ(calls.front(), 10);
    EXPECT_EQ(calls[8], 18);
    EXPECT_EQ(mode->roundIndex, 9);
    // Rounds option 0: one win, the first round is the final one.
    setUpSides(PLAY_TYPE_VERSUS);
    blocks.options.versusRounds = 0;
    endMatch();
    startMode();
    EXPECT_EQ(mode->winsNeeded, 1);
    EXPECT_EQ(mode->maxRounds, 1);
    EXPECT_TRUE(mode->isFinalRound());
}

TEST_F(BattleRulesTest, TheMatchEndRecordsTheResultAndAsksForTheNextMode) {
    struct Case {
        const char* name;
        std::int32_t playType;
        std::uint8_t wins[2];
        bool onlineMatch;
        std::int32_t result;
        std::int32_t nextMode;
    };
    const Case cases[] = {
        {"versus, side 0", PLAY_TYPE_VERSUS, {2, 1}, false, 0, GAMEMODE_CS_RESULT},
        {"versus, side 1", PLAY_TYPE_VERSUS, {0, 2}, false, 1, GAMEMODE_CS_RESULT},
        {"a level versus is a draw", PLAY_TYPE_VERSUS, {2, 2}, false, 2, GAMEMODE_CS_RESULT},
        {"the online-match flag", PLAY_TYPE_VERSUS, {1, 2}, true, 1, GAMEMODE_CS_ONLINE_RESULT},
        {"story, level: the player", PLAY_TYPE_STORY, {1, 1}, false, 0, GAMEMODE_CS_RESULT},
        {"special", PLAY_TYPE_SPECIAL, {0, 2}, false, 1, GAMEMODE_ARCADE_STGCTRL},
    };
    NetPlayManager::install(new NetPlayManager);
    for (const Case& c : cases) {
        startMatch(c.playType);
        NetPlayManager::instance()->setOnlineMatch(c.onlineMatch);
        state().entry(1).controlKind = static_cast<std::int32_t>(LCharacter::CONTROL_COMPUTER);
        state().entry(0).roundWins = c.wins[0];
        state().entry(1).roundWins = c.wins[1];
        state().entry(0).orderFlag = 1;
        state().entry(0).fighterHandles[1] = a->handle;
        mode->winsNeeded = 2;
        mode->roundIndex = 3;
        putInStep(24);
        EXPECT_TRUE(mode->update()) << c.name;
        EXPECT_EQ(state().resultCode(), c.result) << c.name;
        EXPECT_FALSE(state().inPlay()) << c.name;
        EXPECT_EQ(state().match().roundsPlayed, 3) << c.name;
        EXPECT_EQ(app().pendingModeId(), c.nextMode) << c.name;
        EXPECT_EQ(state().entry(0).mainSlot(), 0) << c.name << ": every active index back to 0";
        EXPECT_FALSE(state().sideFlag(0)) << c.name;
        endMatch();
    }
    NetPlayManager::destroyInstance();
}

TEST_F(BattleRulesTest, SpecialPlayCarriesTheLocalFightersState) {
    // 20 % HP with 1440 of 4320 steps left: + floor(max x 0.5 x 0.7) = 35 %, so 55 %.
    startMatch(PLAY_TYPE_SPECIAL, 2200);
    a->hpMax = 11000;
    a->gauge1 = 2500;
    a->gauge2 = 1000;
    a->gauge3 = 40;
    state().entry(0).roundWins = 1;
    mode->winsNeeded = 1;
    mode->roundTimer = 1440;
    mode->roundTime = 4320;
    putInStep(24);
    EXPECT_TRUE(mode->update());
    const PlayerEntry& entry = state().entry(0);
    EXPECT_EQ(entry.carriedHp, 6050);
    EXPECT_EQ(entry.carriedGauges[0], 3000) << "capped at its maximum";
    EXPECT_EQ(entry.carriedGauges[1], 2000);
    EXPECT_EQ(entry.carriedGauges[2], 40);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_ARCADE_STGCTRL);
    endMatch();
    // The next fight's final round starts from what was carried (the fighters here have no
    // content for the round's load check to find).
    startMatch(PLAY_TYPE_SPECIAL);
    state().entry(0).carriedHp = 6050;
    state().entry(0).carriedGauges[0] = 3000;
    putInStep(8);
    LGameMode_stage::setLoadCheckFailure([](const std::string&) {});
    mode->update();
    LGameMode_stage::setLoadCheckFailure(nullptr);
    EXPECT_EQ(a->hp, 6050);
    EXPECT_EQ(a->gauge1, 3000);
    EXPECT_EQ(b->hp, 10000);
}

TEST_F(BattleRulesTest, BetweenRoundsTheCharacterChangeOpensAndTheRoundIsTornDown) {
    installSession(0, 0);
    startMatch();
    mode->roundWinner = 0;
    putInStep(18);
    mode->firstFrame = 2;
    mode->update();
    ASSERT_FALSE(app().subModes().empty());
    EXPECT_NE(dynamic_cast<LSubMode_charaChange*>(app().subModes().back()), nullptr);
    EXPECT_EQ(activeUpdateMask(), 0xFFFFFFFFu);
    EXPECT_EQ(netData->getState(), 24);
    EXPECT_EQ(netStatus->getPhase(), 14);
    EXPECT_EQ(mode->requestedStep, 20);
    // The sub-mode closes at once; 20 passes, 21 advances the round and tears it down.
    app().subModes().back()->finish();
    mode->update();
    EXPECT_EQ(mode->requestedStep, 21);
    mode->update();
    EXPECT_EQ(mode->roundIndex, 1);
    EXPECT_EQ(mode->requestedStep, 5);
    EXPECT_GE(mode->waitFrames, 9);
    EXPECT_EQ(objects().playerHandles().count, 0);
    EXPECT_FALSE(mode->worldRunning());
}

TEST_F(BattleRulesTest, TrainingLoopsThroughItsRestartAndNeverEndsTheMatch) {
    startMatch(PLAY_TYPE_TRAINING);
    mode->roundWinner = 0;
    mode->winsNeeded = 1;
    state().entry(0).roundWins = 5;
    putInStep(14);
    mode->firstFrame = 1;
    const std::vector<std::int32_t> seen = runUntilStep(5, 600);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{14, 16, 19, 20, 21, 5}));
    EXPECT_TRUE(mode->skipIntro);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_NONE);
}

TEST_F(BattleRulesTest, AModeRequestedElsewhereFadesOutOverTenStepsAndEnds) {
    startMatch();
    putInStep(17);
    mode->roundWinner = 0;
    state().entry(0).roundWins = 0;
    app().requestMode(GAMEMODE_CS_MAINMENU);
    mode->finishRequested = true; // as the request marks the current mode
    TickDriver ticks(app());
    int updates = 1;
    for (; updates < 100; ++updates) {
        ticks.step();
        if (mode->update())
            break;
    }
    // The fade-out starts in step 25 and the mode ends once it is over.
    EXPECT_GE(updates, 11);
    EXPECT_LE(updates, 13);
    EXPECT_EQ(mode->step, 26);
    EXPECT_TRUE(app().isFadedOut(0, 0));
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_MAINMENU);
}

// A peer that does not answer the round-end or the match-end point: the error sound once, the
// session left and the online top asked for; no match result is stored as a normal end.
TEST_F(BattleRulesTest, AFailedRoundOrMatchEndSyncPlaysTheErrorOnceAndLeaves) {
    struct Case {
        std::int32_t from;
        std::int32_t connectionState; // what the step's poll reads as a failure
    };
    for (const Case c : {Case{15, 35}, Case{22, 35}}) {
        const std::int32_t from = c.from;
        installSession(18, c.connectionState);
        startMatch(PLAY_TYPE_RANKED);
        state().match().netMatch = 1;
        state().entry(0).roundWins = 3;
        mode->roundWinner = 0;
        putInStep(from);
        SoundCallLog sounds;
        std::vector<std::int32_t> seen;
        for (int i = 0; i < 120 && mode->step != 26; ++i) {
            mode->update();
            if (seen.empty() || seen.back() != mode->step)
                seen.push_back(mode->step);
        }
        EXPECT_EQ(errorSoundsIn(sounds), 1) << from;
        ASSERT_GE(seen.size(), 3u) << from << " " << ::testing::PrintToString(seen);
        EXPECT_EQ(seen[0], 29) << from;
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP) << from;
        EXPECT_TRUE(state().inPlay()) << from << ": the match end was not recorded";
        endMatch();
        dropSession();
    }
}

} // namespace battle_mode_tests
