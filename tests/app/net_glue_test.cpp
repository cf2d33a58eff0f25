// The net-play glue over fake session tables: the offline answers, the step limits, the polls by
// connection state and phase, leaving and closing, the broken-session test, the time conversions
// and the play-settings stash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/media/dummy_input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_stat_manager.h"
#include "game/app/net_sync_glue.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "tests/app/game_app_fixture.h"

namespace {

// Runs the net-play polls against a session whose status and connection objects the tests build by
// hand, so that each connection state and phase can be set directly. A poll reads the
// application's no-net flag, the session, the game state and a shared block of counters, and
// answers 0 for not yet, 1 for go on or 3 for failed. Leaving shows up as a local step written to
// the connection object or as an end signal on the session. The fixture must put a match online
// before a case polls, since that also clears the wait counter. The fixed clock serves the stash
// test, whose bonus depends on the day.
DateTime glueClock() {
    DateTime now;
    now.year = 2025;
    now.month = 3;
    now.day = 14;
    now.hour = 20;
    return now;
}

class NetGlueTest : public GameAppTest {
protected:
    // The glue state is reached through a free function and holds counters that would otherwise
    // carry over from an earlier test, so it is reset here. The application has to start first,
    // because the session, manager and game state are fetched after it.
    void SetUp() override {
        GameAppTest::SetUp();
        startApp();
        netSyncGlueState() = {};
        app->setNoNetSession(false);
        session = NetPlaySession::instance();
        manager = NetPlayManager::instance();
        state = app->gameStatManager();
        ASSERT_NE(session, nullptr);
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(state);
    }

    // A running ranked net match in the connection state and phase.
    void goOnline(std::int32_t connectionState, std::int32_t phase = 17) {
        status = RRef<NetPlayStatus2>(new NetPlayStatus2);
        comData = RRef<NetComData2>(new NetComData2);
        status->setPhase(phase);
        status->setMemberCount(2);
        comData->setState(connectionState);
        comData->setOpenConnection(1);
        session->setNetPlayStatus(status);
        session->setNetComData(comData);
        session->setActive(true);
        session->setFailed(false);
        session->setFailReason(0);
        session->setLinkLost(false);
        session->setEndSignal(0);
        state->match().netMatch = 1;
        state->setPlayType(PLAY_TYPE_RANKED);
        netSyncGlueState().waitCounter = 0;
    }

    // Sets the flag together with a reason, because a failed flag with reason 0 does not count as
    // a broken session.
    void failSession() {
        session->setFailed(true);
        session->setFailReason(NET_SESSION_FAIL_TIMEOUT);
    }

    // The local step written since goOnline, or -1 for none.
    std::int32_t writtenStep() { return comData->localStepWrites() ? comData->localStep() : -1; }

    NetPlaySession* session = nullptr;
    NetPlayManager* manager = nullptr;
    RRef<GameStatManager> state;
    RRef<NetPlayStatus2> status;
    RRef<NetComData2> comData;
};

TEST_F(NetGlueTest, OfflineEveryPollGoesOnAtOnceAndOnlyTheLoadWaitsOutItsCountdown) {
    // Even a session in a failing state does not matter without net play.
    goOnline(35, 5);
    failSession();
    // The flag outranks the session: with it clear, state 35 would make the in-match check answer
    // 3. With it set, the polls answer 1 and no local step is written.
    app->setNoNetSession(true);
    netSyncBeginLoad();
    EXPECT_EQ(netSyncGlueState().offlineCountdown, 0) << "the flag set: no countdown";
    EXPECT_EQ(netSyncPollLoad(), 1);
    EXPECT_EQ(netSyncCheckInMatch(), 1);
    netSyncBeginRoundEnd();
    EXPECT_EQ(netSyncPollRoundEnd(), 1);
    netSyncBeginMatchEnd();
    EXPECT_EQ(netSyncPollMatchEnd(), 1);
    EXPECT_EQ(netSyncPollResult(), 1);
    EXPECT_TRUE(leaveNetSession());
    EXPECT_TRUE(isNetSessionClosed());
    EXPECT_EQ(waitNetSessionClosed(), 1);
    session->setPeerDropped(0, true);
    session->setPeerDropped(1, true);
    EXPECT_FALSE(checkNetPeerDropped());
    EXPECT_EQ(writtenStep(), -1);

    // Objects present with the flag clear: no countdown either.
    app->setNoNetSession(false);
    goOnline(28, 17);
    netSyncBeginLoad();
    EXPECT_EQ(netSyncGlueState().offlineCountdown, 0);
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_LOADING);

    // The flag clear and the objects missing: the countdown of 300, counted down by the poll.
    session->setNetPlayStatus(nullptr);
    session->setNetComData(nullptr);
    netSyncBeginLoad();
    EXPECT_EQ(netSyncGlueState().offlineCountdown, NET_SYNC_OFFLINE_LOAD_WAIT);
    EXPECT_EQ(netSyncPollLoad(), 1) << "online without objects the poll does not count";
    // The countdown runs only while the flag is set. From 300, the next 300 polls answer 0 and the
    // one after them answers 1, with the countdown at 0.
    app->setNoNetSession(true);
    for (int step = 0; step < NET_SYNC_OFFLINE_LOAD_WAIT; ++step)
        ASSERT_EQ(netSyncPollLoad(), 0) << step;
    EXPECT_EQ(netSyncPollLoad(), 1);
    EXPECT_EQ(netSyncGlueState().offlineCountdown, 0);
}

TEST_F(NetGlueTest, RoundEndStuckInPhase18TimesOutOnStep1801AndLeaves) {
    goOnline(27, 18);
    // Without lockstep sync the begin call would write no step and the poll would answer 1 at
    // once, so the time limit could never be reached.
    session->setLockstepSync(true);
    netSyncBeginRoundEnd();
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_BATTLE);
    for (int step = 1; step <= NET_SYNC_BATTLE_LIMIT; ++step)
        ASSERT_EQ(netSyncPollRoundEnd(), 0) << step;
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(netSyncPollRoundEnd(), 3);
    EXPECT_TRUE(session->failed());
    EXPECT_EQ(session->failReason(), NET_SESSION_FAIL_TIMEOUT);
    EXPECT_EQ(session->endSignal(), 1) << "left: the end flag was requested";
    // The failure stays for every later check.
    EXPECT_EQ(netSyncPollRoundEnd(), 3);
    // State 0 alone would answer 0 in both checks below, so the 3 comes from the failure kept in
    // the session.
    comData->setState(0);
    EXPECT_EQ(netSyncCheckInMatch(), 3);
    EXPECT_EQ(netSyncPollMatchEnd(), 3);
}

TEST_F(NetGlueTest, InMatchCheckByConnectionState) {
    struct Case {
        std::int32_t state;
        bool failed;
        std::int32_t expected;
        std::int32_t step; // the local step written, -1 none
    };
    // State 29 answers 0 even when failed, and state 35 answers 3 even when not. In the other
    // listed states the failure decides. State 5 stands for a state the check does not expect: it
    // answers 3 and also leaves, which writes the rematch step.
    const std::vector<Case> cases = {
        {0, false, 0, -1},
        {0, true, 3, -1},
        {13, false, 0, -1},
        {13, true, 3, -1},
        {31, false, 0, -1},
        {31, true, 3, -1},
        {32, false, 0, -1},
        {32, true, 3, -1},
        {34, false, 0, -1},
        {34, true, 3, -1},
        {28, false, 0, -1},
        {28, true, 3, -1},
        {29, false, 0, -1},
        {29, true, 0, -1},
        {35, false, 3, -1},
        {35, true, 3, -1},
        {5, false, 3, NET_LOCAL_STEP_REMATCH},
    };
    for (const Case& c : cases) {
        goOnline(c.state, 18);
        if (c.failed)
            failSession();
        EXPECT_EQ(netSyncCheckInMatch(), c.expected) << c.state << " failed " << c.failed;
        EXPECT_EQ(writtenStep(), c.step) << c.state;
    }
    // A lost link counts in state 28 only.
    goOnline(28, 18);
    // Leaving with one member left is what marks the link as lost; with both members still present
    // the session does not count as broken.
    status->setLeaving(true);
    status->setMemberCount(1);
    EXPECT_EQ(netSyncCheckInMatch(), 3);
    EXPECT_TRUE(session->linkLost());

    goOnline(28, 18);
    state->match().netMatch = 0;
    EXPECT_EQ(netSyncCheckInMatch(), 3) << "objects without a net match";
}

TEST_F(NetGlueTest, PollsByConnectionStateAndPhase) {
    enum Poll { LOAD, MATCH_END, RESULT };
    struct Case {
        const char* name;
        Poll poll;
        std::int32_t state;
        std::int32_t phase;
        bool steady;
        std::int32_t expected;
        std::int32_t step;
    };
    // The same state can mean different things to each poll. State 0 fails a load but only keeps
    // the match end and the result waiting, and state 29 lets the match end go on while the result
    // still waits. In state 28 the load goes on in phase 18 with a steady lockstep, and waits in
    // phases 0 and 17.
    const std::vector<Case> cases = {
        {"load in a dead state", LOAD, 0, 18, true, 3, -1},
        {"load in state 32", LOAD, 32, 18, true, 3, -1},
        {"load in state 34", LOAD, 34, 18, true, 3, -1},
        {"load closed", LOAD, 35, 18, true, 3, -1},
        {"load in phase 0", LOAD, 28, 0, true, 0, -1},
        {"load in phase 17", LOAD, 28, 17, true, 0, -1},
        {"load fighting, steady", LOAD, 28, 18, true, 1, -1},
        {"load fighting, not steady", LOAD, 28, 19, false, 0, -1},
        {"load in an unknown phase", LOAD, 20, 5, true, 3, NET_LOCAL_STEP_REMATCH},
        {"match end idle", MATCH_END, 0, 18, false, 0, -1},
        {"match end waiting", MATCH_END, 27, 18, false, 0, -1},
        {"match end at the result", MATCH_END, 29, 18, false, 1, -1},
        {"match end in state 30", MATCH_END, 30, 18, false, 1, -1},
        {"match end closed", MATCH_END, 35, 18, false, 3, -1},
        {"match end unexpected", MATCH_END, 5, 18, false, 3, NET_LOCAL_STEP_REMATCH},
        {"result idle", RESULT, 0, 18, false, 0, -1},
        {"result at the result", RESULT, 29, 18, false, 0, -1},
        {"result closed", RESULT, 35, 18, false, 3, -1},
        {"result unexpected", RESULT, 4, 18, false, 3, NET_LOCAL_STEP_REMATCH},
    };
    for (const Case& c : cases) {
        goOnline(c.state, c.phase);
        session->setLockstepSteady(c.steady);
        session->setPeerDropped(1, true);
        std::int32_t result = 0;
        switch (c.poll) {
        case LOAD:
            result = netSyncPollLoad();
            break;
        case MATCH_END:
            result = netSyncPollMatchEnd();
            break;
        case RESULT:
            result = netSyncPollResult();
            break;
        }
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(writtenStep(), c.step) << c.name;
    }
    // At the match end the second drop flag is cleared on the way out.
    goOnline(29);
    session->setPeerDropped(1, true);
    EXPECT_EQ(netSyncPollMatchEnd(), 1);
    EXPECT_FALSE(session->peerDropped(1));

    // The result screen ends a session the peer closed, then goes on once the peer-to-peer
    // session is open.
    goOnline(13);
    manager->setSessionOpen(false);
    EXPECT_EQ(netSyncPollResult(), 0);
    EXPECT_FALSE(session->isActive());
    EXPECT_EQ(netSyncPollResult(), 1) << "the ended session has no objects left";
    goOnline(31);
    // Turning the session inactive by hand keeps its objects, unlike ending it, so here the poll
    // has to wait for the manager's session to open.
    session->setActive(false);
    manager->setSessionOpen(false);
    EXPECT_EQ(netSyncPollResult(), 0);
    manager->setSessionOpen(true);
    EXPECT_EQ(netSyncPollResult(), 1);

    // The result screen waits 3600 steps.
    goOnline(29);
    for (int step = 1; step <= NET_SYNC_RESULT_LIMIT; ++step)
        ASSERT_EQ(netSyncPollResult(), 0) << step;
    EXPECT_EQ(netSyncPollResult(), 3);
    EXPECT_EQ(session->failReason(), NET_SESSION_FAIL_TIMEOUT);
}

TEST_F(NetGlueTest, LoadAndRoundEndBeginnings) {
    goOnline(28, 17);
    state->match().netMatch = 0;
    netSyncBeginLoad();
    EXPECT_EQ(writtenStep(), -1) << "not a net match";
    // From state 28 with the link intact, leaving sets the end signal. With a lost link the same
    // state writes the leave step, as the leaving table shows.
    goOnline(28, 18);
    netSyncBeginLoad();
    EXPECT_EQ(session->endSignal(), 1) << "a phase other than 17 leaves";
    goOnline(28, 17);
    session->setActive(false);
    netSyncBeginLoad();
    EXPECT_EQ(writtenStep(), -1) << "inactive";

    goOnline(28, 18);
    netSyncBeginRoundEnd();
    EXPECT_EQ(writtenStep(), -1) << "no lockstep sync";
    goOnline(12, 18);
    netSyncBeginRoundEnd();
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_REMATCH) << "below 27 leaves";
    goOnline(29, 18);
    netSyncBeginRoundEnd();
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_RESULT) << "29 leaves";

    // The poll writes the battle step by itself here, with no begin call before it. Once the
    // lockstep sync is off, it answers 1.
    goOnline(28, 20);
    session->setLockstepSync(true);
    EXPECT_EQ(netSyncPollRoundEnd(), 0);
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_BATTLE);
    session->setLockstepSync(false);
    EXPECT_EQ(netSyncPollRoundEnd(), 1);

    goOnline(27);
    netSyncBeginMatchEnd();
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_MATCH_END);
}

TEST_F(NetGlueTest, BrokenSessionOnlyCountsInOnlinePlay) {
    goOnline(28);
    EXPECT_FALSE(isOnlineSessionBroken());
    failSession();
    EXPECT_TRUE(isOnlineSessionBroken());
    state->setPlayType(PLAY_TYPE_VERSUS);
    EXPECT_FALSE(isOnlineSessionBroken()) << "versus play has no online session to break";
    state->setPlayType(PLAY_TYPE_CASUAL);
    EXPECT_TRUE(isOnlineSessionBroken());

    goOnline(28);
    session->setFailed(true); // failed without a status code
    EXPECT_FALSE(isOnlineSessionBroken());
    goOnline(28);
    session->setActive(false);
    EXPECT_TRUE(isOnlineSessionBroken());
    goOnline(28);
    comData->setOpenConnection(0);
    EXPECT_TRUE(isOnlineSessionBroken());
    goOnline(28);
    session->setNetComData(nullptr);
    EXPECT_TRUE(isOnlineSessionBroken());
    goOnline(28);
    status->setLeaving(true);
    EXPECT_FALSE(isOnlineSessionBroken()) << "leaving with both members";
    status->setMemberCount(1);
    // Asking has a side effect: this call stores the lost link in the session, so clearing the
    // leaving flag below does not bring the answer back to false.
    EXPECT_TRUE(isOnlineSessionBroken());
    status->setLeaving(false);
    EXPECT_TRUE(isOnlineSessionBroken()) << "the lost link stays";
}

TEST_F(NetGlueTest, LeavingByConnectionState) {
    struct Case {
        std::int32_t state;
        bool broken;
        bool expected;
        std::int32_t step;
        std::int32_t endSignal;
    };
    // States 0, 1, 2 and 32 answer false and neither write a step nor signal an end. State 27 uses
    // the end signal, while 28 with a lost link, 29 and the unlisted 20 each write a local step.
    // States 13, 30, 31 and 35 answer true without either. Both drop flags are cleared in every
    // row, including those that answer false.
    const std::vector<Case> cases = {
        {0, false, false, -1, 0},
        {1, false, false, -1, 0},
        {2, false, false, -1, 0},
        {32, false, false, -1, 0},
        {27, false, true, -1, 1},
        {28, true, true, NET_LOCAL_STEP_LEAVE, 0},
        {29, false, true, NET_LOCAL_STEP_RESULT, 0},
        {13, false, true, -1, 0},
        {30, false, true, -1, 0},
        {31, false, true, -1, 0},
        {35, false, true, -1, 0},
        {20, false, true, NET_LOCAL_STEP_REMATCH, 0},
    };
    for (const Case& c : cases) {
        goOnline(c.state);
        if (c.broken)
            session->setLinkLost(true);
        session->setPeerDropped(0, true);
        session->setPeerDropped(1, true);
        EXPECT_EQ(leaveNetSession(), c.expected) << c.state;
        EXPECT_EQ(writtenStep(), c.step) << c.state;
        EXPECT_EQ(session->endSignal(), c.endSignal) << c.state;
        EXPECT_FALSE(session->peerDropped(0) || session->peerDropped(1)) << c.state;
    }
    session->setNetComData(nullptr);
    EXPECT_TRUE(leaveNetSession()) << "nothing left to leave";
}

TEST_F(NetGlueTest, ClosingTheSession) {
    goOnline(27);
    EXPECT_FALSE(isNetSessionClosed());
    session->setEndSignal(3);
    EXPECT_TRUE(isNetSessionClosed());
    goOnline(28);
    session->setLinkLost(true);
    EXPECT_TRUE(isNetSessionClosed());
    goOnline(12);
    EXPECT_TRUE(isNetSessionClosed());

    // With the objects: 0 in every state but 0 and 35.
    goOnline(35);
    EXPECT_EQ(waitNetSessionClosed(), 1);
    goOnline(8);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    EXPECT_FALSE(session->isActive()) << "state 8 ends the session";

    // Without them: the manager's requests, its peer-to-peer session and its room in turn.
    goOnline(30);
    // Ending the session drops its objects, which moves the wait on to the manager. From here one
    // obstacle is set at a time; -1 means that a request slot is empty.
    session->endSession(false);
    state->setPlayType(PLAY_TYPE_VERSUS); // an ended ranked match would count as broken
    manager->setPendingRequest(0, 4);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    manager->setPendingRequest(0, -1);
    manager->setSessionOpen(true);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    EXPECT_TRUE(manager->isSessionOpen()) << "nothing asks to close it yet";
    // An open peer-to-peer session blocks the wait, but is closed only for a reason: a first
    // member state of 1 here, a broken ranked match further down. The state goes back to 0 in
    // between so that each closing has one cause.
    manager->setFirstMemberState(1);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    EXPECT_FALSE(manager->isSessionOpen());
    manager->setFirstMemberState(0);
    manager->setSessionOpen(true);
    state->setPlayType(PLAY_TYPE_RANKED);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    EXPECT_FALSE(manager->isSessionOpen()) << "a broken match closes it";
    manager->setPendingRequest(1, 2);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    manager->setPendingRequest(1, -1);
    // The call that gives up the room still answers 0. Only the next call, which finds nothing
    // left to close, answers 1.
    manager->setHoldsRoom(true);
    EXPECT_EQ(waitNetSessionClosed(), 0);
    EXPECT_FALSE(manager->holdsRoom());
    EXPECT_EQ(waitNetSessionClosed(), 1);
}

TEST_F(NetGlueTest, WaitingPast1800StepsMarksTheSessionFailed) {
    goOnline(30);
    // State 30 answers 0 for as long as it lasts, so only the wait counter can end this. The first
    // 1800 calls leave the session unfailed; the next one marks the timeout and ends the session.
    for (int step = 1; step <= NET_SYNC_BATTLE_LIMIT; ++step)
        ASSERT_EQ(waitNetSessionClosed(), 0) << step;
    EXPECT_FALSE(session->failed());
    waitNetSessionClosed();
    EXPECT_TRUE(session->failed());
    EXPECT_EQ(session->failReason(), NET_SESSION_FAIL_TIMEOUT);
    EXPECT_FALSE(session->isActive());
}

TEST_F(NetGlueTest, PeerDropsCountOnlyInANetMatchWithBothFlags) {
    goOnline(28);
    session->setPeerDropped(0, true);
    EXPECT_FALSE(checkNetPeerDropped());
    session->setPeerDropped(1, true);
    EXPECT_TRUE(checkNetPeerDropped());
    EXPECT_EQ(netSyncGlueState().dropCount, 1);
    // The count stays at the maximum instead of wrapping, since adding 1 there would overflow a
    // signed integer. The drop flags are still set from above, so checking does not clear them.
    netSyncGlueState().dropCount = std::numeric_limits<std::int32_t>::max();
    EXPECT_TRUE(checkNetPeerDropped());
    EXPECT_EQ(netSyncGlueState().dropCount, std::numeric_limits<std::int32_t>::max());
    state->match().netMatch = 0;
    EXPECT_FALSE(checkNetPeerDropped());
}

TEST_F(NetGlueTest, WaitTimeoutTicksFor1800Steps) {
    goOnline(29);
    for (int step = 1; step <= NET_SYNC_BATTLE_LIMIT; ++step)
        ASSERT_FALSE(tickNetWaitTimeout()) << step;
    EXPECT_TRUE(tickNetWaitTimeout());
    EXPECT_EQ(writtenStep(), NET_LOCAL_STEP_RESULT) << "left";
    EXPECT_TRUE(session->failed());
    playNetErrorSound(); // without sound banks nothing plays, and nothing breaks
}

TEST(NetGlueConversions, SecondsAndMillisecondsAreClamped) {
    EXPECT_EQ(secondsToMilliseconds(250.0f), 100000u);
    EXPECT_EQ(secondsToMilliseconds(1.5f), 1500u);
    EXPECT_EQ(secondsToMilliseconds(-2.0f), 0u);
    // NaN compares false with both bounds and would slip through a plain clamp, and converting it
    // to an integer is undefined, so it has to become 0. The upper bound is 100 seconds: 250.0
    // gives 100000 and, the other way, 250000 gives 100.0.
    EXPECT_EQ(secondsToMilliseconds(std::nanf("")), 0u);
    EXPECT_FLOAT_EQ(millisecondsToSeconds(40), 0.04f);
    EXPECT_FLOAT_EQ(millisecondsToSeconds(0), 0.0f);
    EXPECT_FLOAT_EQ(millisecondsToSeconds(250000), 100.0f);
}

TEST_F(NetGlueTest, StashRoundTripRestoresThePlayAndPaysTheDailyBonusOnce) {
    // A fixed clock keeps the whole test on one day, so the bonus can be paid once only: gold goes
    // from 100 to 125 and stays there.
    state->setClock(&glueClock);
    UserData& user = state->profile(0).userData();
    user.setGold(100);
    const std::int32_t plays = user.totalPlayDayCount();

    state->setPlayType(PLAY_TYPE_TRAINING);
    state->setLocalSide(1);
    state->entry(0).characterIds[0] = 3;
    state->entry(1).characterIds[0] = 5;
    state->entry(1).buttonMap.slots[2].deviceMask = 0x40;
    state->stashPlaySettings();
    EXPECT_EQ(state->stash().valid, 1);

    // The online match changes the settings.
    state->setPlayType(PLAY_TYPE_CASUAL);
    state->setLocalSide(0);
    state->entry(0).characterIds[0] = 9;
    state->entry(1).characterIds[0] = 9;
    state->entry(1).buttonMap.slots[2].deviceMask = 0;
    // Device 3 belongs to side 0, the local side of the online match. The restore makes side 1
    // local again, so the devices change places: side 1 gets 3 and side 0 gets 1.
    state->setInputDevice(0, 3);
    state->setInputDevice(1, 1);
    state->setSideJoined(0, true);

    state->restoreStashedPlaySettings();
    EXPECT_EQ(state->playType(), PLAY_TYPE_TRAINING);
    EXPECT_EQ(state->localSide(), 1);
    EXPECT_EQ(state->entry(0).characterIds[0], 3);
    EXPECT_EQ(state->entry(1).characterIds[0], 5);
    EXPECT_EQ(state->entry(1).buttonMap.slots[2].deviceMask, 0x40u);
    EXPECT_EQ(state->inputDevice(1), 3) << "the local side keeps the local device";
    EXPECT_EQ(state->inputDevice(0), 1);
    EXPECT_FALSE(state->isSideJoined(0));
    EXPECT_EQ(state->profile(0).userData().gold(), 125) << "the day's first bonus, once";
    EXPECT_EQ(state->profile(0).userData().totalPlayDayCount(), plays + 1);

    // Cleared, the stash restores nothing.
    state->clearStashedPlaySettings();
    EXPECT_EQ(state->stash().localSide, SIDE_NONE);
    state->setPlayType(PLAY_TYPE_VERSUS);
    state->restoreStashedPlaySettings();
    EXPECT_EQ(state->playType(), PLAY_TYPE_VERSUS);
    EXPECT_EQ(state->profile(0).userData().gold(), 125);
}

} // namespace

namespace {

TEST_F(NetGlueTest, OfflineASidePlaysTheDeviceTheGameStateAssignsIt) {
    session->setActive(false);
    RInputManager inputs; // published while it lives
    RDummyInput device;
    RDummyInput empty;
    ASSERT_TRUE(inputs.setSlot(2, &device));
    ASSERT_TRUE(inputs.setSlot(NetPlaySession::EMPTY_INPUT_SLOT, &empty));
    // The device number picks the input slot: side 1 is given device 2, so the session returns the
    // input in slot 2.
    state->setInputDevice(1, 2);
    EXPECT_EQ(session->getInputForSide(1), &device);
    state->setInputDevice(1, INPUT_DEVICE_NONE);
    EXPECT_EQ(session->getInputForSide(1), &empty) << "no device: the empty input";
    // The slots hold plain pointers, and the two inputs are destroyed before the manager because
    // locals go in reverse order. Clearing first leaves no slot pointing at a destroyed input.
    inputs.clear();
}

} // namespace
