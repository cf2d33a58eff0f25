// The online result screen (mode 25) on the result screens' fixture over the net-play fakes: the
// step flows of casual and ranked play and where they lead, the page skips on either pad, the
// network failures (a failed result sync, a session that never closes) with their message, the
// screen without a net-play session and without its sheet, and the stash kept until step 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/online/ranking_man.h"
#include "game/app/message_dialog.h"
#include "game/app/net_sync_glue.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_result_mode.h"
#include "game/screens/sub_mode_save_data.h"
#include "tests/screens/result_screen_fixture.h"

namespace result_mode_tests {

using OnlineResult = LGameMode_CS_onlineMode_result;
using Steps = std::vector<std::int32_t>;

// A session whose end is only asked for: it stays up (as the peer's side of it does) until
// the test lets it go, so that what the screen reports meanwhile can be seen.
class LingeringSession final : public NetPlaySession {
public:
    // The count goes up before the switch is looked at, so a request that is held back is counted
    // too. With letEnd false the base class never hears of the end and the session stays as it
    // was.
    void endSession(bool forced) override {
        ++endCalls;
        if (letEnd)
            NetPlaySession::endSession(forced);
    }
    int endCalls = 0;
    bool letEnd = false;
};

// Lives outside the fixture because the dialog opener is set as a plain function, which has no
// fixture to write to. It outlasts a test, so SetUp empties it, and a test that loops over runs
// with messages has to empty it again.
std::vector<std::u16string> messages;
// Takes the place of the dialog: no sub-mode opens, so the screen keeps running under the message.
// The text is copied because a view does not own its characters, and the limit is checked on each
// message shown.
void recordMessage(std::int32_t, std::u16string_view text, std::int32_t limit) {
    messages.push_back(std::u16string(text));
    EXPECT_EQ(limit, 1800);
}

class OnlineResultTest : public ResultModeTest {
protected:
    void SetUp() override {
        ResultModeTest::SetUp();
        messages.clear();
        setMessageDialogOpener(&recordMessage);
        NetPlayManager::install(new NetPlayManager);
        // Asked before create, so that TearDown destroys the ranking manager only if this fixture
        // brought it into being.
        ownsRanking = !RRankingMan::instance();
        RRankingMan::create();
        RRankingMan::instance()->initialize(std::vector<RRankingMan::BoardDef>(36));
    }
    void TearDown() override {
        // The screen is finished and released while the session and the manager still exist. A
        // test that finished its last run itself leaves mode set, so finish is called a second
        // time here and has to bear that.
        if (mode)
            mode->finish();
        mode.reset();
        app().clearSubModes();
        dropSession();
        NetPlayManager::destroyInstance();
        setMessageDialogOpener(nullptr);
        if (ownsRanking)
            RRankingMan::destroy();
        ResultModeTest::TearDown();
    }
    NetPlayManager& manager() { return *NetPlayManager::instance(); }

    // A running session at the connection state, its peer-to-peer session open and the room
    // held.
    void installSession(std::int32_t connectionState = 31) {
        // The raw pointer is kept only to read endCalls; the installed session is destroyed
        // through destroyInstance in dropSession. The status and the connection data are shared
        // instead: the fixture's references keep them readable.
        session = new LingeringSession;
        NetPlaySession::install(session);
        status = RRef<NetPlayStatus2>(new NetPlayStatus2);
        comData = RRef<NetComData2>(new NetComData2);
        comData->setState(connectionState);
        comData->setOpenConnection(1);
        session->setNetPlayStatus(status);
        session->setNetComData(comData);
        session->setActive(true);
        manager().setSessionOpen(true);
        manager().setHoldsRoom(true);
        app().setNoNetSession(false);
    }
    void dropSession() {
        // Tests that run several cases drop the session after each one and TearDown drops it
        // again, so a call with no session installed has to do nothing.
        if (!NetPlaySession::instance())
            return;
        // Both parts are detached before the session is destroyed, and the pointer is cleared
        // afterwards so that no test reads a session that is gone.
        NetPlaySession::instance()->setNetPlayStatus(nullptr);
        NetPlaySession::instance()->setNetComData(nullptr);
        NetPlaySession::destroyInstance();
        session = nullptr;
    }
    void startOnline(const Match& m) {
        settle(m);
        // Set between settling the match and starting the screen, so that the start already sees a
        // net match.
        state().match().netMatch = 1;
        mode = std::make_unique<OnlineResult>();
        mode->start();
        // The save the start pushed runs over the screen until the store is idle.
        for (int i = 0; i < 50 && !app().subModes().empty(); ++i)
            tick();
        // A fatal assertion in a helper leaves only the helper: the calling test goes on, with
        // this failure recorded.
        ASSERT_TRUE(app().subModes().empty()) << "the save ended";
    }
    OnlineResult& online() { return static_cast<OnlineResult&>(*mode); }
    // The steps until the screen ends; the peer closes the peer-to-peer session once this
    // machine waits for it, unless the test keeps it open.
    Steps onlineFlow(bool peerCloses = true, int limit = 4000) {
        // The list opens with the step the screen is already in, so a run that begins at step 1
        // shows it. After that an entry is added only on a change; a step entered and left within
        // one update would not appear.
        Steps steps = {mode->step};
        for (int i = 0; i < limit; ++i) {
            // Done before the update, so the first update that begins in the closing step already
            // finds the session closed and no waiting time builds up.
            if (peerCloses && mode->step == OnlineResult::STEP_CLOSE)
                manager().setSessionOpen(false);
            // The result is kept until the step has been recorded; leaving at once would lose a
            // step entered by the very update that ends the screen.
            const bool done = tick();
            if (mode->step != steps.back())
                steps.push_back(mode->step);
            if (done)
                break;
        }
        return steps;
    }

    LingeringSession* session = nullptr;
    RRef<NetPlayStatus2> status;
    RRef<NetComData2> comData;
    bool ownsRanking = false;
};

// Ranked play differs from casual by the extra step 10, by leaving the room and by its next
// screen. A stash changes the way out only when it holds training: that case ends in
// GAMEMODE_HARIAI with the play type back at training, while a versus stash leaves ranked play as
// it is.
TEST_F(OnlineResultTest, EachPlayTypeRunsItsStepsAndLeavesForItsScreen) {
    const Steps casual = {0, 5, 6, 7, 8, 9, 11, 1, 2, 3, 4};
    const Steps ranked = {0, 5, 6, 7, 8, 9, 10, 11, 1, 2, 3, 4};
    const struct Case {
        const char* name;
        std::int32_t playType;
        std::int32_t stashedPlayType; // PLAY_TYPE_NONE: no stash
        Steps steps;
        std::int32_t next;
        std::int32_t reportedStep;
        bool roomKept;
        std::int32_t playTypeAfter;
    } cases[] = {
        {"casual", PLAY_TYPE_CASUAL, PLAY_TYPE_NONE, casual, GAMEMODE_CS_ONLINE_ROOM,
         NET_LOCAL_STEP_REMATCH, true, PLAY_TYPE_CASUAL},
        {"ranked", PLAY_TYPE_RANKED, PLAY_TYPE_NONE, ranked, GAMEMODE_CS_ONLINE_TOP,
         NET_LOCAL_STEP_LEAVE, false, PLAY_TYPE_RANKED},
        {"ranked from a versus stash", PLAY_TYPE_RANKED, PLAY_TYPE_VERSUS, ranked,
         GAMEMODE_CS_ONLINE_TOP, NET_LOCAL_STEP_LEAVE, false, PLAY_TYPE_RANKED},
        {"ranked from the training standby", PLAY_TYPE_RANKED, PLAY_TYPE_TRAINING, ranked,
         GAMEMODE_HARIAI, NET_LOCAL_STEP_LEAVE, false, PLAY_TYPE_TRAINING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installSession();
        // The state is shared by all the cases, so a stash must not carry over into one that
        // expects none.
        state().clearStashedPlaySettings();
        if (c.stashedPlayType != PLAY_TYPE_NONE) {
            // The stash takes the play type current at that moment, so the stashed type is set
            // first and the match's own type comes later, through startOnline.
            state().setPlayType(c.stashedPlayType);
            state().stashPlaySettings();
        }
        startOnline(Match{c.playType});
        EXPECT_EQ(onlineFlow(), c.steps);
        EXPECT_EQ(app().pendingModeId(), c.next);
        EXPECT_EQ(comData->localStep(), c.reportedStep);
        EXPECT_EQ(manager().holdsRoom(), c.roomKept);
        EXPECT_GE(session->endCalls, 1);
        EXPECT_EQ(state().playType(), c.playTypeAfter);
        EXPECT_TRUE(messages.empty());
        mode->finish();
        EXPECT_EQ(state().stash().valid, 0) << "finish clears the stash";
        dropSession();
    }
}

TEST_F(OnlineResultTest, APageEndsFromItsSkipCountOnEitherPadOrAtItsEnd) {
    const struct Case {
        const char* name;
        std::int32_t page;
        // For the rows without a press this is the count at which the page ends by itself.
        int skipFrom;
        int slot; // -1: no press
        std::int32_t next;
    } cases[] = {
        {"winner page, slot 0", OnlineResult::STEP_WINNER_PAGE, 180, 0, 9},
        {"winner page, slot 1", OnlineResult::STEP_WINNER_PAGE, 180, 1, 9},
        {"winner page, no press", OnlineResult::STEP_WINNER_PAGE, 360, -1, 9},
        {"second page, slot 1", OnlineResult::STEP_SECOND_PAGE, 120, 1, 11},
        {"second page, slot 0", OnlineResult::STEP_SECOND_PAGE, 120, 0, 11},
        {"second page, no press", OnlineResult::STEP_SECOND_PAGE, 360, -1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installSession();
        startOnline(Match{PLAY_TYPE_RANKED});
        ASSERT_TRUE(runTo(c.page));
        // The sound count keeps growing over the cases, so each one compares with its own starting
        // value.
        const int pressesBefore = seCount(3);
        const auto press = [&](bool down) {
            const std::uint32_t b = down ? SKIP : 0;
            tick(c.slot == 0 ? b : 0, c.slot == 1 ? b : 0);
        };
        // Stops two short of the count. For 180 that is 178: the first press is counted 179 and
        // ignored, the release is 180, and the second press is 181 and ends the page. The release
        // is needed to make the second press a new one. Without a press, 358 leads to 359, still
        // on the page, and 360 ends it.
        while (mode->stepCounter < c.skipFrom - 2)
            tick();
        if (c.slot >= 0) {
            press(true); // counted skipFrom - 1: too early
            EXPECT_EQ(mode->step, c.page);
            press(false);
            press(true);
            EXPECT_EQ(mode->stepCounter, c.skipFrom + 1);
        } else {
            tick();
            EXPECT_EQ(mode->step, c.page);
            tick();
        }
        EXPECT_EQ(mode->step, c.next);
        // Only the accepted press sounds; neither the early press nor a page running out does.
        EXPECT_EQ(seCount(3) - pressesBefore, c.slot >= 0 ? 1 : 0);
        mode->finish();
        dropSession();
    }
}

TEST_F(OnlineResultTest, AFailedResultSyncShowsTheMessageAndLeadsToTheOnlineTop) {
    for (const std::int32_t playType : {PLAY_TYPE_CASUAL, PLAY_TYPE_RANKED}) {
        SCOPED_TRACE(playType);
        messages.clear();
        // State 35 in place of the default 31 is what makes the result sync fail here.
        installSession(35);
        startOnline(Match{playType});
        const int errorsBefore = seCount(NET_ERROR_SE);
        const Steps steps = onlineFlow();
        EXPECT_EQ(steps.back(), OnlineResult::STEP_GO_ON);
        EXPECT_EQ(mode->kind, RESULT_KIND_ONLINE_TOP);
        // Casual play would otherwise return to the room, so both play types are run to show that
        // the failure overrides the usual destination.
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP);
        EXPECT_EQ(seCount(NET_ERROR_SE) - errorsBefore, 1);
        EXPECT_EQ(messages, std::vector<std::u16string>{u"Conection Error."});
        EXPECT_FALSE(manager().holdsRoom()) << "the room is left";
        mode->finish();
        dropSession();
    }
}

TEST_F(OnlineResultTest, ASessionThatStaysOpenHoldsStepThreeUntilTheLimit) {
    installSession();
    startOnline(Match{PLAY_TYPE_CASUAL});
    ASSERT_TRUE(runTo(OnlineResult::STEP_CLOSE));
    int held = 0;
    // The bound of 3000 keeps a screen that never gives up from hanging the test; the upper check
    // below then reports it.
    while (mode->step == OnlineResult::STEP_CLOSE && held < 3000) {
        tick();
        ++held;
    }
    EXPECT_GE(held, NET_SYNC_BATTLE_LIMIT);
    EXPECT_LE(held, NET_SYNC_BATTLE_LIMIT + 70);
    EXPECT_EQ(seCount(NET_ERROR_SE), 1);
    EXPECT_EQ(messages, std::vector<std::u16string>{u"Conection Error."});
    // The peer still does not close the session, so the way out has to work with it open.
    onlineFlow(false);
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP) << "a casual match after a failure";
}

TEST_F(OnlineResultTest, WithoutANetPlaySessionTheScreenGoesStraightThrough) {
    for (const bool switchOff : {true, false}) {
        SCOPED_TRACE(switchOff ? "the no-session switch" : "no session objects");
        app().setNoNetSession(switchOff);
        startOnline(Match{PLAY_TYPE_CASUAL});
        // There is no peer to close anything, so step 3 has to pass by itself. The steps and the
        // destination are those of a casual match with a session.
        const Steps steps = onlineFlow(false, 1000);
        EXPECT_EQ(steps, (Steps{0, 5, 6, 7, 8, 9, 11, 1, 2, 3, 4}));
        EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_ROOM);
        EXPECT_TRUE(messages.empty());
        mode->finish();
    }
}

TEST_F(OnlineResultTest, WithoutItsSheetTheScreenStillMeetsThePeerAndGoesOn) {
    // Has to come before the start, which already settles whether the sheet is missing.
    serveSheet = false;
    installSession();
    startOnline(Match{PLAY_TYPE_RANKED});
    EXPECT_TRUE(online().dataMissing);
    EXPECT_EQ(mode->sheetLayer(0), nullptr);
    // The flow begins at step 1: the pages, steps 5 to 11, are left out, but the steps shared with
    // the peer are not.
    EXPECT_EQ(onlineFlow(), (Steps{1, 2, 3, 4}));
    EXPECT_EQ(app().pendingModeId(), GAMEMODE_CS_ONLINE_TOP);
    EXPECT_EQ(comData->localStep(), NET_LOCAL_STEP_LEAVE);
    EXPECT_EQ(RRankingMan::instance()->uploads().size(), 10u) << "the scores still go out";
}

} // namespace result_mode_tests
