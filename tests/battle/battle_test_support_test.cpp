// The shared battle test support itself: the fixture's application and empty table, the
// game-state set-up reaching the manager's lock word, the fake battle mode's answers and log,
// the sound recorder, the generators' draw counts and the fighter-operation recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/game_sound.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/character.h"
#include "game/battle/object_table.h"
#include "tests/support/battle/battle_app_fixture.h"
#include "tests/support/battle/battle_game_state.h"
#include "tests/support/battle/fake_battle_mode.h"
#include "tests/support/battle/fighter_operation_recorder.h"
#include "tests/support/battle/seeded_generators.h"
#include "tests/support/battle/sound_recorder.h"

namespace {

// Drives each battle test helper through the global functions that battle code calls, then reads
// back what the helper published, answered or logged. The tests share the BattleTest fixture,
// which supplies the application, the object table and the game state. The fake mode, the seeded
// generators and the operation recorder sit in an inner block, because the last checks look at the
// global state after their destructors have run.
class BattleTestSupportTest : public BattleTest {};

TEST_F(BattleTestSupportTest, TheFixturePublishesAnUninitialisedApplicationWithTheRealManager) {
    ASSERT_EQ(GameApp::instance(), &battle().app());
    EXPECT_FALSE(battle().app().isInitialised());
    // Compares identity, not contents: objects() must be the very manager the application owns, or
    // tests would fill a table battle code never sees.
    EXPECT_EQ(battle().app().objectManager().get(), &objects());
    EXPECT_EQ(objects().battleActive, 1);
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        ASSERT_EQ(objectInSlot(slot), nullptr) << slot;
    // Left behind on purpose: the next test's fixture starts from an empty table again.
    EXPECT_EQ(objects().create(OBJTYPE_OBJECT, "kept", nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              0x1001u);
}

TEST_F(BattleTestSupportTest, TheGameStateSetUpReachesBattleCode) {
    PlayerEntry entry;
    entry.active = 1;
    // Differs on purpose from the 3 in setup.roundWins[1]. The check below expects 3, so the
    // separate round-win value must be applied after the entry is copied in.
    entry.roundWins = 9;
    BattleGameSetup setup;
    setup.lockWord = 2;
    setup.playType = PLAY_TYPE_TRAINING;
    setup.localSide = 1;
    setup.entries[1] = entry;
    setup.roundWins[1] = 3;
    setup.arcadeStage = 4;
    setup.specialPlayCpuDifficulty = 4;
    applyBattleGameSetup(state(), setup);
    EXPECT_EQ(battleLockWord(), 2);
    EXPECT_EQ(state().playType(), PLAY_TYPE_TRAINING);
    EXPECT_EQ(state().localSide(), 1);
    EXPECT_EQ(state().entry(1).active, 1);
    EXPECT_EQ(state().entry(1).roundWins, 3);
    EXPECT_EQ(state().arcadeStage(), 4);
    EXPECT_EQ(state().match().playCpuDifficulty, 4);
    // The lock word can also be changed alone, without running the whole set-up again.
    setBattleLockWord(state(), 0);
    EXPECT_EQ(battleLockWord(), 0);
}

TEST_F(BattleTestSupportTest, TheFakeBattleModeAnswersFromItsQueueThenItsDefault) {
    {
        FakeBattleMode mode;
        // Constructing the mode is enough to publish it; the test makes no separate call to
        // install it.
        ASSERT_EQ(battleModeLink(), &mode);
        // Two queued answers, then the default: the first two calls give false and the third, with
        // the queue used up, gives true.
        mode.queuedKnockOutAnswers = {false, false};
        mode.knockOutAnswer = true;
        LCharacter* fighter = LObject::asCharacter(
            objectFromHandle(objects().create(OBJTYPE_CHARACTER, "f", nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr)));
        EXPECT_FALSE(mode.checkKnockOut(fighter));
        EXPECT_FALSE(mode.checkKnockOut(fighter));
        // A null fighter is accepted and logged as handle 0.
        EXPECT_TRUE(mode.checkKnockOut(nullptr));
        mode.requestSlowMotion(fighter, 60, 0.5f);
        mode.showSpecialBackground(nullptr, 30);
        mode.showPairCutIn(fighter);
        mode.restartRound();
        const std::string h = std::to_string(fighter->handle);
        // Compares the whole list, so a missing, additional or reordered call fails. Handles are
        // written in decimal.
        EXPECT_EQ(mode.calls,
                  (std::vector<std::string>{
                      "checkKnockOut(" + h + ")", "checkKnockOut(" + h + ")", "checkKnockOut(0)",
                      "requestSlowMotion(" + h + ",60,0.5)", "showSpecialBackground(0,30)",
                      "showPairCutIn(" + h + ")", "restartRound()"}));
        mode.step = 8;
        mode.rounds = 3;
        // Read through the link and not the object, which shows that battle code sees values
        // changed after construction.
        EXPECT_EQ(battleModeLink()->stepNumber(), 8);
        EXPECT_EQ(battleModeLink()->roundsToWin(), 3);
    }
    EXPECT_EQ(battleModeLink(), nullptr);
}

TEST_F(BattleTestSupportTest, TheSoundRecorderKeepsTheCallsAndTheirArgumentsInOrder) {
    SoundRecorder sounds;
    SoundRecorder second;
    // The first recorder holds the recording until it goes, so a second one stays idle and its
    // call list must still be empty at the end.
    EXPECT_FALSE(second.isRecording()) << "one recorder at a time";
    playSe(187, false);
    stopSe(19);
    playVoice(5, 12, 0x1001);
    playCharacterVoiceByRow(8, 112, 0x2002);
    stopVoicesByKey(8);
    // Handles appear in decimal, 0x1001 as 4097 and 0x2002 as 8194, and false as 0. The by-row
    // call is logged under playCharacterVoice with an added 0 before the handle.
    EXPECT_EQ(sounds.texts(),
              (std::vector<std::string>{"playSe(187,0)", "stopSe(19)", "playVoice(5,12,4097)",
                                        "playCharacterVoice(8,112,0,8194)", "stopVoicesByKey(8)"}));
    EXPECT_EQ(sounds.callsOf("stopSe").size(), 1u);
    EXPECT_TRUE(second.calls().empty());
}

TEST_F(BattleTestSupportTest, TheGeneratorsCountTheirDrawsSinceTheMark) {
    const GeneratorState before = GeneratorState::of(secondGlobalRandom());
    {
        SeededGenerators generators({1, 2, 3, 4}, {5, 6, 7, 8});
        EXPECT_EQ(GeneratorState::of(firstGlobalRandom()), (GeneratorState{1, 2, 3, 4}));
        randomFloat();
        randomIndex(9);
        EXPECT_LE(randomFloatClosed(), 1.0f);
        randomInt(0, 5);
        // The four calls above split into three draws from the second generator and one from the
        // first.
        EXPECT_EQ(generators.secondDrawsSinceMark(), 3);
        EXPECT_EQ(generators.firstDrawsSinceMark(), 1);
        generators.mark();
        EXPECT_EQ(generators.secondDrawsSinceMark(), 0);
        for (int i = 0; i < 10; ++i)
            randomFloat();
        EXPECT_EQ(generators.secondDrawsSinceMark(), 10);
        // Ten draws lie behind the mark, more than the limit of 5, so the count gives up with -1.
        EXPECT_EQ(generators.secondDrawsSinceMark(5), -1) << "beyond the limit";
    }
    EXPECT_EQ(GeneratorState::of(secondGlobalRandom()), before);
}

TEST_F(BattleTestSupportTest, TheFighterOperationRecorderLogsAndRestoresTheTable) {
    // Taken by value, so it still holds the old entries while the recorder has replaced those in
    // the live table.
    const FighterOperations before = fighterOperations();
    {
        FighterOperationRecorder fighters;
        // Must be set before the fighter is created, since construction is logged during create().
        fighters.logsConstruction = true;
        LCharacter* fighter = LObject::asCharacter(
            objectFromHandle(objects().create(OBJTYPE_CHARACTER, "f", nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr)));
        fighterEnterStand(*fighter);
        fighterEnterRoundEndState(*fighter);
        const std::string h = std::to_string(fighter->handle);
        EXPECT_EQ(fighters.calls, (std::vector<std::string>{"construct", "enterStand(" + h + ")",
                                                            "enterRoundEndState(" + h + ")"}));
    }
    EXPECT_EQ(fighterOperations().enterStand, before.enterStand);
    EXPECT_EQ(fighterOperations().construct, before.construct);
}

} // namespace
