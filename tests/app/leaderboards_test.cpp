// The leaderboard glue over the ranking service's stand-in: registration with and without a
// logged-on user, the pending registration and its per-frame poll, the board table, the
// download and entry errors, and a shutdown that does not wait for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/online/ranking_man.h"
#include "engine/online/steam_user.h"
#include "game/app/leaderboard_table.h"
#include "game/app/leaderboards.h"
#include "tests/app/game_app_fixture.h"

namespace {

// Drives the leaderboard glue against the ranking service object. Registration hands the board
// definitions to the service and sets the glue's global flags; the poll then lowers the pending
// flag once the service has resolved its boards, and requests and reads return the service's codes
// to the caller. The glue state and the service are globals shared by the tests, so the fixture
// resets both around each one. The table test needs neither and runs without the fixture.
class LeaderboardsTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        startApp();
        // The glue state is a global that outlives a test, so it goes back to its defaults before
        // the service is created. A pending flag carried over from another test would change what
        // leaderboardsReady answers.
        leaderboardGlueState() = {};
        ASSERT_TRUE(RRankingMan::create());
        ranking = RRankingMan::instance();
        setStandInSteamUserLoggedOn(true);
    }
    void TearDown() override {
        setStandInSteamUserLoggedOn(std::nullopt);
        // The base teardown goes before destroy, so the service object still exists while the app
        // is taken down.
        GameAppTest::TearDown();
        RRankingMan::destroy();
        leaderboardGlueState() = {};
    }

    RRankingMan* ranking = nullptr;
};

TEST_F(LeaderboardsTest, WithoutALoggedOnUserNothingIsRegisteredAndTheBoardsAreReady) {
    // Raised by hand so that the false expected below proves that registerLeaderboards lowered it,
    // and is not just the default.
    leaderboardGlueState().pending = true;
    setStandInSteamUserLoggedOn(false);
    registerLeaderboards();
    EXPECT_FALSE(leaderboardGlueState().registered);
    EXPECT_FALSE(leaderboardGlueState().pending);
    EXPECT_TRUE(leaderboardsReady());
    EXPECT_FALSE(ranking->started());
    EXPECT_TRUE(ranking->boards().empty());
}

TEST_F(LeaderboardsTest, RegistrationStaysPendingUntilTheServiceResolvesTheBoards) {
    ranking->setHoldBoardsPending(true);
    registerLeaderboards();
    // Registered and ready are separate answers: the first is true as soon as the service accepts
    // the boards, the second waits for the pending flag to fall.
    EXPECT_TRUE(leaderboardGlueState().registered);
    EXPECT_FALSE(leaderboardsReady());
    app->pollLeaderboardRegistration();
    EXPECT_FALSE(leaderboardsReady()) << "still resolving";
    ranking->resolveBoards();
    EXPECT_FALSE(leaderboardsReady()) << "the frame poll notices the change";
    app->pollLeaderboardRegistration();
    EXPECT_TRUE(leaderboardsReady());

    // What the service was given.
    ASSERT_EQ(ranking->boards().size(), std::size_t(LEADERBOARD_COUNT));
    // Rows 2 and 20 are the same board in the two halves of the table (2 + 18 = 20). They share a
    // platform name, so the period kind and start are what tell them apart.
    const RRankingMan::BoardDef& fixed = ranking->boards()[2];
    const RRankingMan::BoardDef& monthly = ranking->boards()[20];
    EXPECT_EQ(fixed.platformName, u"EXP_RANK_BOARD_02_TOVAN");
    EXPECT_EQ(monthly.platformName, u"EXP_RANK_BOARD_02_TOVAN");
    EXPECT_EQ(ranking->boards()[35].platformName, u"EXP_RANK_BOARD_17_LIRAE");
    EXPECT_EQ(fixed.periodKind, LEADERBOARD_PERIOD_FIXED);
    EXPECT_FALSE(fixed.periodStart.has_value());
    EXPECT_EQ(monthly.periodKind, LEADERBOARD_PERIOD_MONTHLY);
    ASSERT_TRUE(monthly.periodStart.has_value());
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ(*monthly.periodStart, (DateTime{2016, 4, 9, 0, 0, 0}));
    for (const RRankingMan::BoardDef& board : ranking->boards()) {
        EXPECT_EQ(board.sortSetting, 1);
        EXPECT_EQ(board.displaySetting, 1);
        EXPECT_EQ(board.spare, 0);
        EXPECT_EQ(board.maxEntries, 2048);
    }
}

TEST_F(LeaderboardsTest, ARefusedRegistrationLeavesTheBoardsUnregistered) {
    ranking->setInitializeError(-9);
    registerLeaderboards();
    // The error shows here as a false registered flag. Ready is still true, because it tells that
    // nothing is pending and not that boards exist; a caller learns of the failure from the
    // request below.
    EXPECT_FALSE(leaderboardGlueState().registered);
    EXPECT_TRUE(leaderboardsReady());
    EXPECT_EQ(requestLeaderboardEntries(0, false, false, 1, 10), RANKING_ERROR_NOT_STARTED);
}

TEST(LeaderboardTable, RowsIdsTitlesAndPeriods) {
    struct Row {
        std::int32_t row;
        std::u16string_view id;
        std::u16string_view title;
    };
    const Row rows[] = {
        {0, u"RANK_BOARD_ID_FIXED_USER", u"ユーザーポイントランキング"},
        {1, u"RANK_BOARD_ID_FIXED_CHARA_ALL", u"キャラクターポイントランキング"},
        {2, u"RANK_BOARD_ID_FIXED_CHARA_TOVAN", u"キャラクターポイントランキング"},
        {17, u"RANK_BOARD_ID_FIXED_CHARA_LIRAE", u"キャラクターポイントランキング"},
        {18, u"RANK_BOARD_ID_MONTHLY_USER", u"ユーザーポイントランキング"},
        {19, u"RANK_BOARD_ID_MONTHLY_CHARA_ALL", u"キャラクターポイントランキング"},
        {35, u"RANK_BOARD_ID_MONTHLY_CHARA_LIRAE", u"キャラクターポイントランキング"},
    };
    for (const Row& r : rows) {
        const LeaderboardDef def = leaderboardDef(r.row);
        EXPECT_EQ(def.boardId, r.id) << r.row;
        EXPECT_EQ(def.title, r.title) << r.row;
        EXPECT_EQ(def.periodKind, r.row >= 18 ? 2 : 0) << r.row;
    }
    for (std::int32_t row = 0; row < 18; ++row)
        EXPECT_EQ(leaderboardDef(row).platformName, leaderboardDef(row + 18).platformName) << row;
    // One row past each end of 0 to 35 gives empty strings instead of an error.
    EXPECT_TRUE(leaderboardDef(36).boardId.empty());
    EXPECT_TRUE(leaderboardDef(-1).platformName.empty());
}

TEST_F(LeaderboardsTest, RequestsAndEntriesPassTheServiceErrorsThrough) {
    // Board 3 is a valid row, so the error comes from the missing registration and not from the
    // index.
    EXPECT_EQ(requestLeaderboardEntries(3, false, false, 1, 10), RANKING_ERROR_NOT_STARTED);
    LeaderboardEntry record;
    EXPECT_EQ(getLeaderboardEntry(3, 0, record), RANKING_ERROR_NOT_STARTED);

    registerLeaderboards();
    RRankingMan::Entry first;
    first.rank = 1;
    first.score = 9000;
    first.details[0] = 7;
    // The first and last detail words are filled, so a copy that stops short of the array's end is
    // noticed.
    first.details[RRankingMan::DETAIL_WORDS - 1] = 11;
    RRankingMan::Entry second;
    second.rank = 2;
    second.score = 8000;
    ranking->setBoardEntries(3, {first, second});

    EXPECT_EQ(requestLeaderboardEntries(3, true, true, 1, 10), 0);
    EXPECT_EQ(requestLeaderboardEntries(3, false, true, 1, 10), 0);
    EXPECT_EQ(requestLeaderboardEntries(3, false, false, 5, 20), 0);
    ASSERT_EQ(ranking->downloadRequests().size(), 3u);
    const RRankingMan::DownloadRequest& friends = ranking->downloadRequests()[0];
    EXPECT_TRUE(friends.friends);
    EXPECT_FALSE(friends.aroundUser) << "friends win over around-user";
    EXPECT_TRUE(ranking->downloadRequests()[1].aroundUser);
    EXPECT_EQ(ranking->downloadRequests()[2].firstRank, 5);
    EXPECT_EQ(ranking->downloadRequests()[2].lastRank, 20);

    EXPECT_EQ(getLeaderboardEntry(3, 0, record), 0);
    EXPECT_EQ(record.rank, 1);
    EXPECT_EQ(record.score, 9000);
    EXPECT_EQ(record.details[0], 7);
    EXPECT_EQ(record.details[RRankingMan::DETAIL_WORDS - 1], 11);
    EXPECT_EQ(getLeaderboardEntry(3, 1, record), 0);
    EXPECT_EQ(record.score, 8000);
    // Board 3 holds two entries, so index 2 is one past the end and gets the same code as -1.
    // Board 36 is one past the last row, 35, and gets a different code.
    EXPECT_EQ(getLeaderboardEntry(3, 2, record), RANKING_ERROR_BEYOND_DOWNLOAD);
    EXPECT_EQ(getLeaderboardEntry(3, -1, record), RANKING_ERROR_BEYOND_DOWNLOAD);
    EXPECT_EQ(getLeaderboardEntry(36, 0, record), RANKING_ERROR_BAD_BOARD);
    EXPECT_EQ(record.score, 8000) << "a failed read leaves the record alone";
    EXPECT_EQ(getLeaderboardEntry(4, 0, record), RANKING_ERROR_BEYOND_DOWNLOAD)
        << "a board nothing was downloaded from";

    EXPECT_EQ(requestLeaderboardEntries(-1, false, false, 1, 10), RANKING_ERROR_BAD_BOARD);
    ranking->setDownloadError(-17);
    EXPECT_EQ(requestLeaderboardEntries(3, false, false, 1, 10), -17);
}

TEST_F(LeaderboardsTest, ShutdownGivesUpOnAServiceThatNeverResolves) {
    ranking->setHoldBoardsPending(true);
    registerLeaderboards();
    // The wait runs in real time, so the limit is set to a short 300 ms. The bounds below leave 50
    // ms of slack under it and a wide margin above it for a slow machine.
    leaderboardGlueState().shutdownLimitMs = 300;
    const auto start = std::chrono::steady_clock::now();
    app->shutdownLeaderboards();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_FALSE(ranking->started()) << "terminated anyway";
    EXPECT_FALSE(leaderboardGlueState().registered);
    // Unlike after a refused registration, ready is false here although registered is false too.
    EXPECT_FALSE(leaderboardsReady()) << "after shutdown the boards count as pending";
}

TEST_F(LeaderboardsTest, ShutdownOfResolvedBoardsTerminatesAtOnce) {
    registerLeaderboards();
    EXPECT_TRUE(leaderboardsReady());
    const auto start = std::chrono::steady_clock::now();
    app->shutdownLeaderboards();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(ranking->started());
}

} // namespace
