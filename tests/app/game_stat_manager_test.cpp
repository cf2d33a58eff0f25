// The game state: its initial values, the sides with their devices and profiles, play
// timestamps, the option look-ups, the unlock queue, the round averages, the saturating edges,
// the HUD snapshot, the play slots and the rank and level tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "game/app/game_stat_manager.h"
#include "game/app/rank_tables.h"
#include "game/app/save_block_access.h"
#include "game/netplay/net_play_session.h"
#include "tests/app/game_app_fixture.h"
#include "tests/support/small_heaps.h"
#include "tools/writers/document_writer.h"

namespace {

// The function-local static is one time value shared by every test in this file. Returning it by
// reference lets a test move the clock by assignment, and the fixture's constructor sets it back
// so that no test starts with the time another one left.
DateTime& stateNow() {
    static DateTime now;
    return now;
}

// A plain function, because the game state is given its address as the clock. It copies stateNow()
// on each call, so a new time assigned by a test shows up at the next reading without setting the
// clock again.
DateTime stateClock() {
    return stateNow();
}

// Only the day and hour vary. The other fields are fixed or keep DateTime's defaults, so two calls
// with the same arguments give equal times and can serve as expected values.
DateTime at(int day, int hour) {
    DateTime time;
    time.year = 2024;
    time.month = 6;
    time.day = static_cast<std::uint8_t>(day);
    time.hour = static_cast<std::uint8_t>(hour);
    return time;
}

// Save data held in plain public members. Options and counters go out as copies, so the state can
// change the counters only through storePlaySlotCounters(), while a test sets up and reads the
// members directly.
class FakeSaveBlocks : public SaveBlockAccess {
public:
    // Counts the call instead of taking a lock, which lets a test prove that some path never
    // reached the play data.
    void passSaveLock() override { ++lockPasses; }
    PlayOptions playOptions() const override { return options; }
    PlaySlotCounters playSlotCounters() const override { return counters; }
    void storePlaySlotCounters(const PlaySlotCounters& stored) override { counters = stored; }
    bool unlockBitSet(std::int32_t id) const override { return unlocked.count(id) != 0; }
    // An invalid device answers false and leaves the row as it was.
    bool deviceButtonRow(int device, std::uint32_t (&row)[BUTTON_ROW_WORDS]) const override {
        if (device < 0 || device >= DEVICE_ROW_COUNT)
            return false;
        // Each word encodes its device and its position, so a mixed-up row or index shows in the
        // value: device 1, word 13 gives 0x100 * 2 + 13 = 0x20D.
        for (int i = 0; i < BUTTON_ROW_WORDS; ++i)
            row[i] = 0x100u * std::uint32_t(device + 1) + std::uint32_t(i);
        return true;
    }

    PlayOptions options;
    PlaySlotCounters counters;
    std::set<std::int32_t> unlocked;
    int lockPasses = 0;
};

// A game state whose default profile document is made in the test instead of read from disk.
class TestGameState : public GameStatManager {
public:
    RVariant defaults;

protected:
    // Hands out whatever `defaults` holds at the moment of the call, so the member has to be
    // filled before the state loads its document.
    RVariant loadDefaultProfileDocument() override { return defaults; }
};

class GameStateTest : public ::testing::Test {
protected:
    // The default document, the clock and the save blocks are all in place before initialize(),
    // which therefore never runs against the real ones.
    GameStateTest() {
        stateNow() = at(10, 12);
        // A gold value of 40 marks the default document: a profile showing 40 later on was filled
        // from it and not merely cleared.
        UserData fresh;
        fresh.setGold(40);
        state.defaults = fresh.writeDocument();
        state.setClock(&stateClock);
        state.setSaveBlocks(&blocks);
        state.initialize();
    }

    // The declaration order matters. Members are destroyed in reverse, so the state goes first,
    // while the save blocks it points to and the heaps still exist.
    SmallHeaps heaps;
    FakeSaveBlocks blocks;
    TestGameState state;
};

TEST_F(GameStateTest, InitialisationLeavesNoPlayNoSideAndNoDevices) {
    EXPECT_TRUE(state.isReady());
    EXPECT_EQ(state.playType(), PLAY_TYPE_NONE);
    EXPECT_EQ(state.localSide(), SIDE_NONE);
    // Device 7 stands for no device; the shared-device cases below rely on the same value.
    EXPECT_EQ(state.inputDevice(0), 7);
    EXPECT_EQ(state.inputDevice(1), 7);
    EXPECT_EQ(state.unlockCount(), 0);
    EXPECT_EQ(state.arcadeStage(), 0);
    EXPECT_FALSE(state.ladderBuilt());
    EXPECT_EQ(state.resultCode(), SIDE_NONE);
    EXPECT_TRUE(state.sideFlag(0));
    EXPECT_EQ(state.ladderOption(), 1);
    EXPECT_EQ(state.training().mode, 2);
    EXPECT_EQ(state.training().word2, 7);
    EXPECT_EQ(state.defaultProfileDocument().get(u"2.ユーザーデータ").get(u"gold").toInt(), 40);
}

// When both sides have the same device, only the local side reports it and the other side reports
// 0. With devices 2 and 2 and local side 1, side 0 gives 0 and side 1 gives 2. Different devices
// are reported unchanged, whichever side is local.
TEST_F(GameStateTest, ASharedDeviceBelongsToTheLocalSide) {
    const struct {
        std::int16_t device0;
        std::int16_t device1;
        std::int32_t localSide;
        std::int16_t reported0;
        std::int16_t reported1;
    } cases[] = {
        {2, 2, 1, 0, 2}, {2, 2, 0, 2, 0},
        {1, 3, 0, 1, 3}, {7, 7, 1, 7, 7}, // no device is shared by nobody
        {0, 7, 0, 0, 7},
    };
    for (const auto& c : cases) {
        state.setInputDevice(0, c.device0);
        state.setInputDevice(1, c.device1);
        state.setLocalSide(c.localSide);
        EXPECT_EQ(state.inputDeviceOfSide(0), c.reported0) << c.device0 << c.device1;
        EXPECT_EQ(state.inputDeviceOfSide(1), c.reported1) << c.device0 << c.device1;
    }
}

TEST_F(GameStateTest, AJoiningSideGetsAFreshProfileAndItsDevicesButtonMap) {
    // A leftover value in the profile before joining; it must be gone afterwards, replaced by the
    // document's 40.
    state.profile(0).userData().setGold(999);
    state.setInputDevice(0, 1);
    state.joinSide(0);
    EXPECT_TRUE(state.isSideJoined(0));
    ASSERT_NE(state.activeEntry(0), nullptr);
    EXPECT_EQ(state.activeEntry(0)->spawnByte, 4);
    EXPECT_EQ(state.activeEntry(0)->scaleFactor, 1.0f);
    const UserData& user = state.profile(0).userData();
    EXPECT_EQ(user.gold(), 40) << "the default document's values";
    EXPECT_FALSE(user.registered());
    EXPECT_EQ(state.profile(0).flag(), 1);

    const ConfigKeyData& map = state.activeEntry(0)->buttonMap;
    // Device 1's row from FakeSaveBlocks: word 0 is 0x100 * 2 = 0x200, and word 13 adds its index.
    // Joining replaces the device masks only, and slot 14 keeps its built-in content altogether.
    EXPECT_EQ(map.slots[0].deviceMask, 0x200u);
    EXPECT_EQ(map.slots[13].deviceMask, 0x20Du);
    EXPECT_EQ(map.slots[13].gameButtons, 0x800u) << "the game bits keep their defaults";
    EXPECT_EQ(map.slots[14], ConfigKeyData::defaultSlot(14));

    // A side without a device keeps the built-in map.
    state.setInputDevice(1, 7);
    state.joinSide(1);
    EXPECT_EQ(state.activeEntry(1)->buttonMap.slots[0], ConfigKeyData::defaultSlot(0));

    // Joining alone does not count as being in use here, so the first release leaves the entry
    // active. After resetSide() the same call does release it, and activeEntry() answers null.
    state.releaseSide(1);
    EXPECT_NE(state.activeEntry(1), nullptr) << "a side not in use is not released";
    state.resetSide(1);
    state.releaseSide(1);
    EXPECT_EQ(state.activeEntry(1), nullptr);
}

// Offline, side n uses profile n. In a session the player's own room slot uses profile 0 and the
// opposite side profile 1, so with own slot 1 the two are swapped.
TEST_F(GameStateTest, OnlineTheOwnRoomSlotGetsTheFirstProfile) {
    EXPECT_EQ(&state.profileOfSide(1), &state.profile(1));
    NetPlaySession::install(new NetPlaySession);
    RRef<NetPlayStatus2> status(new NetPlayStatus2);
    status->setOwnSlot(1);
    NetPlaySession::instance()->setNetPlayStatus(status);
    EXPECT_EQ(&state.profileOfSide(1), &state.profile(0));
    EXPECT_EQ(&state.profileOfSide(0), &state.profile(1));
    // The session is a global instance. Destroying it brings back the offline mapping, checked
    // below, and keeps the swap from reaching later tests.
    NetPlaySession::destroyInstance();
    EXPECT_EQ(&state.profileOfSide(0), &state.profile(0));
}

// The steps depend on each other: each start or end acts on the play left open, or closed, by the
// calls before it.
TEST_F(GameStateTest, PlayTimestampsBracketAPlayAndANewStartEndsTheOldPlay) {
    state.joinSide(0);
    state.markPlayEnd(0);
    EXPECT_EQ(state.resultCode(), SIDE_NONE) << "no play to end";

    state.markPlayStart();
    EXPECT_TRUE(state.inPlay());
    EXPECT_EQ(state.profile(0).userData().timestampStart(), at(10, 12));
    EXPECT_EQ(state.profile(1).userData().timestampStart(), DateTime()) << "side 1 inactive";

    state.markPlayEnd(1);
    // The code passed to markPlayEnd() becomes the result code. matchOutcomeFor() gives 0 to the
    // side it names and 1 to the other side.
    EXPECT_EQ(state.resultCode(), 1);
    EXPECT_EQ(state.matchOutcomeFor(1), 0);
    EXPECT_EQ(state.matchOutcomeFor(0), 1);

    state.markPlayStart();
    // The clock moves while a play is open, so the next start has to close that play first. Its
    // end and the new play's start both carry day 11, 8:00, and the outcome stays 2 although the
    // result code is back to SIDE_NONE.
    stateNow() = at(11, 8);
    state.markPlayStart();
    EXPECT_EQ(state.resultCode(), SIDE_NONE) << "the open play ended with 2";
    EXPECT_EQ(state.matchOutcomeFor(0), 2);
    EXPECT_EQ(state.profile(0).userData().timestampEnd(), at(11, 8));
    EXPECT_EQ(state.profile(0).userData().timestampStart(), at(11, 8));
}

// Story and versus settings differ from each other, so every expected number tells which option
// was read. Story gives 1 round and time 2, versus 3 rounds and time 0.
TEST_F(GameStateTest, OptionsFollowThePlayType) {
    blocks.options.cpuDifficulty = 4;
    blocks.options.storyRounds = 1;
    blocks.options.versusRounds = 3;
    blocks.options.storyRoundTime = 2;
    blocks.options.versusRoundTime = 0;
    // Differs from the saved difficulty of 4. Only the PLAY_TYPE_SPECIAL row expects 1, so that
    // type takes its difficulty from the match and not from the options.
    state.match().playCpuDifficulty = 1;
    const struct {
        std::int32_t playType;
        std::int32_t rounds;
        std::int32_t roundTime;
        std::int32_t difficulty;
    } cases[] = {
        {PLAY_TYPE_NONE, 4, 0, 4},
        {PLAY_TYPE_DEMO, 3, 0, 4},
        {PLAY_TYPE_STORY, 1, 2, 4},
        {PLAY_TYPE_VERSUS, 3, 0, 4},
        {PLAY_TYPE_SPECIAL, 0, 1, 1},
        {PLAY_TYPE_CASUAL, 3, 0, 4},
        {8, 4, 0, 4},
    };
    for (const auto& c : cases) {
        state.setPlayType(c.playType);
        EXPECT_EQ(roundsOption(state), c.rounds) << c.playType;
        EXPECT_EQ(roundTimeOption(state), c.roundTime) << c.playType;
        EXPECT_EQ(state.cpuDifficulty(), c.difficulty) << c.playType;
    }
    // The state's play type stays ranked for the three checks, yet the casual and story arguments
    // get their own record kinds: the argument, not the state, decides in those two.
    state.setPlayType(PLAY_TYPE_RANKED);
    EXPECT_EQ(matchRecordKind(state, 9), RECORD_KIND_RANKED);
    EXPECT_EQ(matchRecordKind(state, PLAY_TYPE_CASUAL), RECORD_KIND_CASUAL);
    EXPECT_EQ(matchRecordKind(state, PLAY_TYPE_STORY), RECORD_KIND_OFFLINE);
    // The result flag is its own byte of the settings, not the result-screen option beside it.
    blocks.options.resultScreen = 1;
    blocks.options.resultFlag = 0;
    EXPECT_EQ(resultFlagOption(state), 0);
    blocks.options.resultFlag = 3;
    EXPECT_EQ(resultFlagOption(state), 3);
}

// In each case here queueUnlock() returns the count as it was before the call, which is also the
// index a new id takes. An id that is already unlocked returns that number as well but adds
// nothing.
TEST_F(GameStateTest, TheUnlockQueueSkipsUnlockedIdsAndStopsAtItsCapacity) {
    blocks.unlocked = {5};
    EXPECT_EQ(state.queueUnlock(7), 0);
    EXPECT_EQ(state.queueUnlock(5), 1) << "already unlocked: nothing queued";
    EXPECT_EQ(state.unlockCount(), 1);
    EXPECT_EQ(state.queueUnlock(7), 1) << "the queue is not searched";
    // None of these ids is in the unlocked set, so each call adds one and the loop ends. Two
    // places already hold 7, which leaves UNLOCK_QUEUE_CAPACITY - 2 ids, from 100 up to 100 +
    // UNLOCK_QUEUE_CAPACITY - 3.
    for (std::int32_t id = 100; state.unlockCount() < UNLOCK_QUEUE_CAPACITY; ++id)
        state.queueUnlock(id);
    const int passes = blocks.lockPasses;
    EXPECT_EQ(state.queueUnlock(9), UNLOCK_QUEUE_CAPACITY);
    EXPECT_EQ(blocks.lockPasses, passes) << "a full queue does not touch the play data";

    std::int32_t id = 0;
    // Ids come off from the newest end, so the last one queued by the loop is returned first and
    // the count drops by one.
    ASSERT_TRUE(state.takeNewestUnlock(id));
    EXPECT_EQ(id, 100 + UNLOCK_QUEUE_CAPACITY - 3);
    EXPECT_EQ(state.unlockCount(), UNLOCK_QUEUE_CAPACITY - 1);
}

// The stored values are 1 to 9. averageRoundValue(n) averages indices 0 to n: n = 2 gives (1 + 2 +
// 3) / 3 = 2, n = 8 gives 45 / 9 = 5, and an n outside 0 to 8 gives 0.
TEST_F(GameStateTest, RoundAveragesCoverTheNineStoredValues) {
    for (int round = 0; round < ROUND_VALUE_COUNT; ++round)
        state.setRoundValue(round, float(round + 1));
    const struct {
        std::int32_t n;
        std::int32_t mode;
        bool all;
        float average;
    } cases[] = {
        {8, 0, false, 5.0f}, {0, 0, false, 1.0f},  {2, 0, false, 2.0f},
        {9, 0, false, 0.0f}, {-1, 0, false, 0.0f}, {12, 2, true, 5.0f},
        {12, 1, true, 0.0f}, {-1, 3, true, 0.0f},  {3, 2, true, 2.5f},
    };
    for (const auto& c : cases) {
        const float got =
            c.all ? state.averageRoundValueAll(c.n, c.mode) : state.averageRoundValue(c.n);
        EXPECT_FLOAT_EQ(got, c.average) << c.n << " " << c.mode;
    }
    state.resetBattleTallies();
    EXPECT_EQ(state.averageRoundValue(8), 0.0f);
}

TEST_F(GameStateTest, CountersSaturateAtTheirEdges) {
    state.joinSide(1);
    // One below the limit: the first win reaches 255, and the second must stay there instead of
    // wrapping to 0.
    state.activeEntry(1)->roundWins = 254;
    EXPECT_EQ(state.addRoundWin(1), 255);
    EXPECT_EQ(state.addRoundWin(1), 255);

    state.setArcadeStage(11);
    state.advanceArcadeStage();
    EXPECT_EQ(state.arcadeStage(), 12);
    state.advanceArcadeStage();
    EXPECT_EQ(state.arcadeStage(), 12);

    const struct {
        std::int32_t stage;
        const char16_t* label;
    } labels[] = {{1, u""}, {2, u"STAGE 1"}, {9, u"STAGE 8"}, {10, u""}, {0, u""}};
    // Only stages 2 to 9 have a label, numbered one lower than the stage; stages 0, 1 and 10 give
    // an empty text.
    for (const auto& c : labels) {
        state.setArcadeStage(c.stage);
        EXPECT_EQ(arcadeStageLabel(state), c.label) << c.stage;
    }

    // Options 0 to 4 mean one round more than the option's number, and option 5, past the last
    // one, falls back to 1.
    const std::int32_t roundsToWinByOption[] = {1, 2, 3, 4, 5, 1};
    for (std::int32_t option = 0; option <= 5; ++option)
        EXPECT_EQ(roundsToWinForOption(option), roundsToWinByOption[option]) << option;

    // The bounds may come in either order: 20 with low 10 and high 0 still gives 10. Values are
    // unsigned, so 0xFFFFFFFF is a huge number cut to the upper bound, not -1 raised to the lower
    // one.
    const struct {
        std::uint32_t value, low, high, clamped;
    } clamps[] = {{5, 10, 0, 5},   {20, 10, 0, 10}, {5, 0, 10, 5},
                  {20, 0, 10, 10}, {0, 3, 9, 3},    {0xFFFFFFFFu, 0, 1000000, 1000000}};
    for (const auto& c : clamps)
        EXPECT_EQ(clampValue(c.value, c.low, c.high), c.clamped) << c.value;

    // Counter 1 goes from 998 to 999 and stays there on the second win. Counter 2 starts below
    // zero and comes out at 0, not at -4. The reset clears counter 1 but leaves counters 13 and 15
    // alone.
    MatchTally tally;
    tally.counters[1] = 998;
    tally.counters[2] = -5;
    tally.counters[13] = 7;
    tally.counters[15] = 8;
    tally.addFullScoreWin();
    tally.addFullScoreWin();
    tally.addEndKindWin();
    EXPECT_EQ(tally.counters[1], 999);
    EXPECT_EQ(tally.counters[2], 0);
    tally.reset();
    EXPECT_EQ(tally.counters[1], 0);
    EXPECT_EQ(tally.counters[13], 7);
    EXPECT_EQ(tally.counters[15], 8);
}

const LCharacter* lookUpTestFighter(std::uint32_t handle) {
    // Battle objects are not copied, so the fighter is filled in place once.
    static LCharacter fighter;
    // A static initialised by a lambda runs once, on the first call. The return statement reads
    // the flag, and any handle other than 0x1005 resolves to null.
    static const bool filled = [] {
        fighter.hp = 7000;
        fighter.hpRecoverLimit = 9000;
        fighter.hpMax = 10000;
        fighter.gauge1 = 2999;
        fighter.gauge2 = 450;
        fighter.gauge3 = -4;
        fighter.comboCounter = 12;
        fighter.reversalMark = 1;
        fighter.noticeBytes[1] = 1;
        fighter.noticeBytes[7] = 1;
        return true;
    }();
    return filled && handle == 0x1005 ? &fighter : nullptr;
}

TEST_F(GameStateTest, TheHudSnapshotCopiesTheEntryAndItsMainFighter) {
    state.joinSide(0);
    PlayerEntry& entry = *state.activeEntry(0);
    // Order flag 1 makes member 1 the main one and member 0 the partner. The main fighter is
    // therefore handle 0x1005, the only one the test look-up knows, and the partner is 0x2007.
    entry.orderFlag = 1;
    entry.characterIds[0] = 4;
    entry.characterIds[1] = 9;
    entry.colourIds[1] = 3;
    entry.fighterHandles[0] = 0x2007;
    entry.fighterHandles[1] = 0x1005;
    entry.roundWins = 2;
    EXPECT_EQ(state.partnerFighterOfSide(0), 0x2007u);

    HudSnapshot record;
    // The entry's part is written before the fighter is looked up, so a false answer can still
    // leave a filled character id in the record.
    EXPECT_FALSE(state.hudSnapshotOfSide(record, 0)) << "no fighter resolves yet";
    EXPECT_EQ(record.mainCharaId, 9);
    state.setFighterLookup(&lookUpTestFighter);
    ASSERT_TRUE(state.hudSnapshotOfSide(record, 0));
    EXPECT_EQ(record.mainCharaId, 9);
    EXPECT_EQ(record.partnerCharaId, 4);
    EXPECT_EQ(record.mainColourId, 3);
    EXPECT_EQ(record.roundWins, 2);
    // The fighter's own vitals, in the HUD's order, signed as the fighter keeps them.
    const std::int16_t expected[HudSnapshot::VALUE_COUNT] = {7000, 9000, 10000, 2999, 3000,
                                                             450,  4000, -4,    100,  12};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), record.values));
    // Notice byte n lands at state bit n + 1: byte 1 sets index 2, and byte 7 falls past these
    // eight and is held by lastStateBit.
    const std::uint8_t bits[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(bits), std::end(bits), record.stateBits))
        << "the reversal mark is bit 0, the notice bytes follow";
    EXPECT_EQ(record.lastStateBit, 1);
    EXPECT_FALSE(state.hudSnapshotOfSide(record, 2));
    EXPECT_FALSE(state.hudSnapshotOfSide(record, -1));
}

// Keeping makes the charge final, so the settle that follows has nothing to undo and the ratio
// stays at 5. The second charge is not kept, so settling takes it back and the ratio is 5 again.
TEST_F(GameStateTest, APrechargedDisconnectIsKeptOrSettled) {
    UserData& user = state.profile(0).userData();
    user.prechargeDisconnect();
    state.keepPrechargedDisconnect();
    user.settlePrechargedDisconnect();
    EXPECT_EQ(user.disconnectRatio(), 5.0f) << "kept";

    user.prechargeDisconnect();
    user.settlePrechargedDisconnect();
    EXPECT_EQ(user.disconnectRatio(), 5.0f) << "settled: the second one undone";
}

TEST_F(GameStateTest, PlaySlotsCountOnlyWhileASlotIsActive) {
    EXPECT_FALSE(enterPlayerSlot(state, 0));
    EXPECT_FALSE(leavePlayerSlot(state, 0, false));
    EXPECT_EQ(blocks.counters.playCount, 0u);

    state.joinSide(0);
    // The slot's active flag is separate from the side's joined state, so the test sets it by hand
    // before entering.
    state.playerSlots().active[0] = true;
    ASSERT_TRUE(enterPlayerSlot(state, 0));
    EXPECT_EQ(state.profile(0).entryState(), PROFILE_ENTRY_PLAYING);
    EXPECT_EQ(blocks.counters.playCount, 1u);

    // Leaving halves the average, 900 / 2 = 450, with the count now at 2. The current time of 5
    // does not enter into it, since (900 + 5) / 2 would give 452, and it is cleared.
    blocks.counters.averagePlayTime = 900;
    blocks.counters.currentPlayTime = 5;
    ASSERT_TRUE(leavePlayerSlot(state, 0, false));
    EXPECT_EQ(blocks.counters.averagePlayTime, 450u);
    EXPECT_EQ(blocks.counters.currentPlayTime, 0u);
    EXPECT_EQ(blocks.counters.playCount, 2u);
    EXPECT_FALSE(state.isSideJoined(0));
    EXPECT_FALSE(state.playerSlots().active[0]);

    // Sets the two flags without entering the slot, so the reset has to clear each of them by
    // itself.
    state.playerSlots().active[1] = true;
    state.setSideJoined(1, true);
    resetPlayerSlots(state);
    EXPECT_FALSE(state.playerSlots().active[1]);
    EXPECT_FALSE(state.isSideJoined(1));
}

// The application's game state reads the default profile from the data root, in either form.
TEST_F(GameAppTest, TheGameStateLoadsTheDefaultProfileDocument) {
    const DocumentForm forms[] = {DocumentForm::rson, DocumentForm::jsonText};
    for (DocumentForm form : forms) {
        UserData fresh;
        // A different amount per form, so the second pass cannot succeed on the document read in
        // the first.
        fresh.setGold(form == DocumentForm::rson ? 70 : 80);
        const RRef<RMemBlock> block = encodeDocument(fresh.writeDocument(), form);
        ASSERT_TRUE(block);
        // The name ends in .rson for both forms, so the loader cannot tell them apart by the
        // extension.
        const std::filesystem::path path = folder / "fsroot" / "common" / "teskUserDataInit.rson";
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the application starts and reads it. Truncating keeps no tail of a longer
        // document from the pass before.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(block->data()), block->size());

        startApp();
        const RRef<GameStatManager> state = app->gameStatManager();
        ASSERT_TRUE(state);
        state->joinSide(1);
        EXPECT_EQ(state->profile(1).userData().gold(), fresh.gold());
        app->term();
    }

    // With the folder gone the document is null, and joining then yields a default-built UserData
    // instead of the 80 gold from the last pass.
    std::filesystem::remove_all(folder / "fsroot" / "common");
    startApp();
    EXPECT_TRUE(app->gameStatManager()->defaultProfileDocument().isNull());
    app->gameStatManager()->joinSide(0);
    EXPECT_EQ(app->gameStatManager()->profile(0).userData(), UserData()) << "a missing file clears";
}

TEST(GameStateTables, RankRowsAndLevelThresholds) {
    const std::uint32_t first[] = {0, 500, 1020, 1561, 2123, 2708, 3316};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(levelExpThreshold(n), first[n]) << n;
    // Index n holds the threshold of level n + 1. Index 99 is past the table and gives 0, which is
    // why the rising check below stops at 98.
    EXPECT_EQ(levelExpThreshold(98), 571183u) << "level 99";
    EXPECT_EQ(levelExpThreshold(99), 0u);
    for (int n = 1; n < 99; ++n)
        ASSERT_GT(levelExpThreshold(n), levelExpThreshold(n - 1)) << n;

    EXPECT_EQ(rankRow(0).title, u"見習い兵士");
    EXPECT_EQ(rankRow(4).secondThreshold, 5999u);
    EXPECT_EQ(rankRow(15).minimumPoints, 90000u);
    EXPECT_EQ(rankRow(15).lossStep, -52);
    EXPECT_EQ(rankRow(15).textureId, u"userrank_valdrintessar");
    for (int rank = 1; rank < RANK_COUNT; ++rank)
        EXPECT_GT(rankRow(rank).minimumPoints, rankRow(rank - 1).minimumPoints) << rank;
    // Sides 0 and 1 swap; a code that is neither gives 2.
    EXPECT_EQ(otherSideCode(0), 1);
    EXPECT_EQ(otherSideCode(1), 0);
    EXPECT_EQ(otherSideCode(5), 2);
}

} // namespace
