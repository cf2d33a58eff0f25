// The settlement of an online match (ranked and casual play) on the offline settlement's fixture
// with the net-play and ranking stand-ins: the per-kind counters, the progress gates, the draw,
// the streak plate, the peer's copy of its profile, the result kinds, and what the local side
// does afterwards (the disconnect, the save and the leaderboard uploads).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/online/ranking_man.h"
#include "game/netplay/net_play_session.h"
#include "game/screens/online_settlement.h"
#include "game/screens/rank_rules.h"
#include "tests/screens/settlement_fixture.h"

namespace result_settlement_tests {

constexpr std::int32_t ONLINE = GAMEMODE_CS_ONLINE_RESULT;
constexpr std::int32_t KIND_RANKED = RECORD_KIND_RANKED;
constexpr std::int32_t KIND_CASUAL = RECORD_KIND_CASUAL;
// The offline kind, 0, doubles as the running total: the tests expect a ranked or casual match to
// move its counters together with those of the match's own kind.
constexpr std::int32_t KIND_ALL = RECORD_KIND_OFFLINE;

// A counter at namespace scope, because countSave is handed over as a plain function and has no
// object to count in. SetUp zeroes it once per test, so a loop that checks it per pass must zero
// it itself.
int savesStarted = 0;
void countSave() {
    ++savesStarted;
}

// One posted score as the ranking stand-in kept it.
struct Post {
    // The order of the fields matters, since the posts are built by position. first and second are
    // the two 32-bit words of the upload's details: level and character id on a character's post,
    // rank id and main character id on the player's.
    std::int32_t board, score, first, second;
    bool operator==(const Post&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Post.
// Without it a failed comparison prints raw bytes.
void PrintTo(const Post& p, std::ostream* os) {
    *os << "{board " << p.board << ", score " << p.score << ", " << p.first << ", " << p.second
        << "}";
}

class OnlineSettlementTest : public SettlementTest {
protected:
    void SetUp() override {
        savesStarted = 0;
        NetPlaySession* session = new NetPlaySession;
        // The session is handed over here and released through destroyInstance in TearDown, so no
        // test deletes it.
        NetPlaySession::install(session);
        session->setNetPlayStatus(RRef<NetPlayStatus2>(new NetPlayStatus2));
        session->setActive(true);
        netStatus = true;
        ASSERT_TRUE(RRankingMan::create());
        // The service has to be initialized before a score can be posted; until then uploadScore
        // returns -1, as the last test shows.
        ASSERT_TRUE(RRankingMan::instance()->initialize(
            std::vector<RRankingMan::BoardDef>(LEADERBOARD_BOARDS)));
    }
    void TearDown() override {
        RRankingMan::instance()->terminate();
        RRankingMan::destroy();
        // The status object is detached while the session still exists, and the null check lets
        // TearDown run when no session is installed.
        if (NetPlaySession* session = NetPlaySession::instance())
            session->setNetPlayStatus(nullptr);
        NetPlaySession::destroyInstance();
    }

    // Side 0 (the local side) plays characters 3 and 5, side 1 characters 7 and 9; the
    // profiles start cleared, so a test sets its values after this.
    void joinBoth() {
        join(0, 3, 5);
        join(1, 7, 9);
    }
    ::ResultSettlement settleOnline(std::int32_t playType, std::int32_t resultCode) {
        // The second argument is the local side. The result code names the winning side, 0 or 1,
        // or is SIDE_NONE for a draw.
        finishMatch(playType, 0, resultCode);
        return settle(ONLINE);
    }
    // The settlement and the follow-ups, as the online result screen runs them.
    ::ResultSettlement settleAndFollowUp(std::int32_t playType, std::int32_t resultCode) {
        joinBoth();
        const ::ResultSettlement result = settleOnline(playType, resultCode);
        // The follow-ups have to come after the settlement: they take its result, and the uploads
        // read points and levels from the profile it has just updated.
        runOnlineFollowUps(state, result, &countSave);
        return result;
    }
    // Turns the whole upload list since the last initialize into comparable values, in posting
    // order. A test with several matches therefore sees the posts of all of them unless it
    // initializes the service again.
    static std::vector<Post> posts() {
        std::vector<Post> all;
        for (const RRankingMan::RecordedUpload& u : RRankingMan::instance()->uploads()) {
            // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function
            // that returns a value. The loop goes on after a mismatch, which is why the copy below
            // is bounded by the real size.
            EXPECT_EQ(u.details.size(), 8u);
            EXPECT_EQ(u.uploadMethod, 0);
            std::int32_t words[2] = {};
            // memcpy avoids reading 32-bit words from a byte buffer through a cast pointer. With
            // short details the missing bytes stay zero.
            std::memcpy(words, u.details.data(), std::min<std::size_t>(u.details.size(), 8));
            all.push_back({u.board, u.score, words[0], words[1]});
        }
        return all;
    }
    // Enough for the highest board in use: character ids run to 16 and the second character range
    // starts at 19 + id, so 19 + 16 = 35 is the last index.
    static constexpr std::size_t LEADERBOARD_BOARDS = 36;
};

// The ranked values are seeded with non-zero numbers so that a wrong write shows, and the losing
// streaks of 3 so that the reset to 0 by a win shows.
TEST_F(OnlineSettlementTest, ACasualWinCountsKindsTwoAndZeroAndLeavesTheRankedProgress) {
    joinBoth();
    UserData& u = user(0);
    u.setPlayerExp(1200);
    u.setPlayerRankId(3);
    u.setMaxClearCharaId(9);
    u.setWinCount(4, KIND_RANKED);
    u.setCurrentContWinCount(2, KIND_RANKED);
    u.setCurrentContLoseCount(3, KIND_CASUAL);
    u.setCurrentContLoseCount(3, KIND_ALL);
    u.charaStats(3).setExp(5000);
    u.charaStats(3).setLevel(7);
    u.charaStats(3).setFav(10);
    // A full copy taken after the seeding, so the loop below can compare all 16 characters and not
    // just the two that played.
    const UserData before = u;
    const ::ResultSettlement result = settleOnline(PLAY_TYPE_CASUAL, 0);
    EXPECT_EQ(result.winnerSide, 0);
    EXPECT_EQ(result.resultCodes[0], RESULT_CODE_STAYS);
    for (const std::int32_t kind : {KIND_CASUAL, KIND_ALL}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(u.battleCount(kind), 1);
        EXPECT_EQ(u.winCount(kind), 1);
        EXPECT_EQ(u.currentContWinCount(kind), 1);
        EXPECT_EQ(u.maxContWinCount(kind), 1);
        EXPECT_EQ(u.currentContLoseCount(kind), 0);
    }
    EXPECT_EQ(u.battleCount(KIND_RANKED), 0);
    EXPECT_EQ(u.winCount(KIND_RANKED), 4);
    EXPECT_EQ(u.currentContWinCount(KIND_RANKED), 2);
    EXPECT_EQ(u.playerExp(), 1200);
    EXPECT_EQ(u.playerRankId(), 3);
    EXPECT_EQ(u.maxClearCharaId(), 9);
    for (std::int32_t id = 1; id <= 16; ++id) {
        EXPECT_EQ(u.charaStats(id).exp(), before.charaStats(id).exp()) << id;
        EXPECT_EQ(u.charaStats(id).level(), before.charaStats(id).level()) << id;
    }
    // Only a change is checked, not its direction or size.
    EXPECT_NE(u.charaStats(3).fav(), 10) << "the favourite step runs in casual play";
    // The record shows the casual counters after the update.
    EXPECT_EQ(result.records[0].battles, 1);
    EXPECT_EQ(result.records[0].wins, 1);
    EXPECT_EQ(result.records[0].loadedFlag, 0);
}

// Result code 1 makes the local side 0 the loser. Ranks 0 to 4 are run one by one to cover the
// whole range that is spared the deduction.
TEST_F(OnlineSettlementTest, ARankedLossBelowRankFiveCostsNoPointsButCountsTheStreaks) {
    for (std::int32_t rank = 0; rank <= 4; ++rank) {
        SCOPED_TRACE(rank);
        // Joining again clears the profile, so the battle count of 1 at the end of the loop holds
        // in all five passes.
        joinBoth();
        UserData& u = user(0);
        u.setPlayerRankId(rank);
        // Gives 400, 700, 1000, 1300 and 1600 points. None is zero, so a deduction couldn't go
        // unnoticed for lack of points to take.
        u.setPlayerExp(400 + 300 * rank);
        for (const std::int32_t kind : {KIND_RANKED, KIND_ALL}) {
            u.setCurrentContWinCount(3, kind);
            u.setCurrentContLoseCount(2, kind);
        }
        const ::ResultSettlement result = settleOnline(PLAY_TYPE_RANKED, 1);
        EXPECT_EQ(result.resultCodes[0], RESULT_CODE_LEAVES);
        EXPECT_EQ(u.playerExp(), 400 + 300 * rank);
        for (const std::int32_t kind : {KIND_RANKED, KIND_ALL}) {
            // The losing streak goes from 2 to 3 and the winning streak from 3 to 0, in the ranked
            // kind and in kind 0 alike.
            EXPECT_EQ(u.currentContLoseCount(kind), 3) << kind;
            EXPECT_EQ(u.currentContWinCount(kind), 0) << kind;
        }
        EXPECT_EQ(u.currentContLoseCount(KIND_CASUAL), 0);
        EXPECT_EQ(u.battleCount(KIND_RANKED), 1);
    }
}

TEST_F(OnlineSettlementTest, ADrawSettlesTheLocalPlayerAsLoserAndThePeersCopyAsWinner) {
    join(0, 3, 5);
    join(1, 7, 9);
    user(0).setPlayerRankId(8);
    user(0).setPlayerExp(20000);
    user(1).setPlayerRankId(6);
    user(1).setPlayerExp(12000);
    // Copies made before the settlement. The points steps are applied to them directly, which
    // gives the expected values without repeating the formula here.
    UserData expectedLocal = user(0);
    UserData expectedPeer = user(1);
    finishMatch(PLAY_TYPE_RANKED, 0, SIDE_NONE);
    const std::int32_t rounds = state.match().roundsPlayed;
    const float a = state.averageRoundValue(rounds);
    // The winner's rank comes first and the loser's second, for both steps: side 1 with rank 6
    // counts as the winner, local side 0 with rank 8 as the loser. The last value is the one for
    // the side whose profile is being changed.
    applyLoserPointsStep(expectedLocal, MatchRanks{6, 8, a, state.averageRoundValueAll(rounds, 0)});
    applyWinnerPointsStep(expectedPeer, MatchRanks{6, 8, a, state.averageRoundValueAll(rounds, 1)});
    const ::ResultSettlement result = settle(ONLINE);
    // No side won the match, yet the settlement names side 1, because a draw goes against the
    // local side.
    EXPECT_EQ(result.winnerSide, 1);
    EXPECT_EQ(result.resultCodes[0], RESULT_CODE_LEAVES);
    EXPECT_EQ(result.resultCodes[1], RESULT_CODE_STAYS);
    EXPECT_EQ(user(0).playerExp(), expectedLocal.playerExp());
    EXPECT_EQ(user(0).playerRankId(), expectedLocal.playerRankId());
    EXPECT_EQ(user(1).playerExp(), expectedPeer.playerExp());
    // The equalities above would also hold if both steps did nothing, so these two lines check
    // that points really moved down and up.
    EXPECT_LT(user(0).playerExp(), 20000);
    EXPECT_GT(user(1).playerExp(), 12000);
    EXPECT_EQ(user(0).currentContLoseCount(KIND_RANKED), 1);
    EXPECT_EQ(user(1).winCount(KIND_RANKED), 1);
}

TEST_F(OnlineSettlementTest, TheStreakBreakerReadsTheOpponentsOwnKindStreakBeforeTheMatch) {
    // The ranked rows sit on either side of the limit: 3 earns the plate and 2 doesn't, even with
    // 9 in kind 0. The second row of each play type would fail if the kind 0 streak were read
    // instead.
    const struct Case {
        const char* name;
        std::int32_t playType;
        std::int32_t kindStreak; // the opponent's streak of the match's kind
        std::int32_t allStreak;  // and of kind 0
        bool plate;
    } cases[] = {
        {"ranked streak of 3", PLAY_TYPE_RANKED, 3, 0, true},
        {"ranked streak of 2, long offline streak", PLAY_TYPE_RANKED, 2, 9, false},
        {"casual streak of 4", PLAY_TYPE_CASUAL, 4, 1, true},
        {"casual streak of 0, long offline streak", PLAY_TYPE_CASUAL, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        joinBoth();
        const std::int32_t kind = c.playType == PLAY_TYPE_RANKED ? KIND_RANKED : KIND_CASUAL;
        user(1).setCurrentContWinCount(c.kindStreak, kind);
        user(1).setCurrentContWinCount(c.allStreak, KIND_ALL);
        const ::ResultSettlement result = settleOnline(c.playType, 0);
        // The opponent has just lost, which ends its streak, so this record has to hold the value
        // from before the match.
        EXPECT_EQ(result.records[1].contWins, c.kindStreak);
        EXPECT_EQ(user(0).ownsPlate(PLATE_STREAK_BREAKER), c.plate);
    }
}

TEST_F(OnlineSettlementTest, ThePeersCopyGetsNoPlateAndIsNeitherSavedNorPosted) {
    joinBoth();
    user(1).setPlayerExp(3000);
    // The peer wins, so its copy has every reason to change. That makes the missing plates, save
    // and posts a matter of side and not of result.
    const ::ResultSettlement result = settleOnline(PLAY_TYPE_RANKED, 1);
    runOnlineFollowUps(state, result, &countSave);
    EXPECT_EQ(result.winnerSide, 1);
    EXPECT_EQ(ownedPlates(user(1)), Plates{});
    EXPECT_GT(user(1).playerExp(), 3000) << "the copy is settled in memory";
    EXPECT_EQ(savesStarted, 1);
    const std::vector<Post> all = posts();
    // Four posts for each of the two characters and two for the player. The size is asserted
    // because back() below needs a non-empty list.
    ASSERT_EQ(all.size(), 10u);
    for (const Post& p : all)
        EXPECT_TRUE(p.second == 3 || p.second == 5) << "only the local player's characters";
    EXPECT_EQ(all.back().score, user(0).playerExp());
    // Asked for the peer's side, nothing goes out.
    const std::size_t posted = all.size();
    // The call is made directly, with side 0 still the local side. The list isn't cleared first,
    // so an unchanged size of 10 means that nothing was added.
    uploadRankedScores(state, 1);
    EXPECT_EQ(posts().size(), posted);
}

TEST_F(OnlineSettlementTest, AJoinedLocalSideSettlesTheDisconnectAndSavesAfterEitherPlayType) {
    for (const std::int32_t playType : {PLAY_TYPE_RANKED, PLAY_TYPE_CASUAL})
        for (const bool joined : {true, false}) {
            SCOPED_TRACE(std::to_string(playType) + (joined ? " joined" : " not joined"));
            savesStarted = 0;
            join(0, 3, 5);
            join(1, 7, 9);
            // Set after join, so the profile is loaded in both cases and just the joined flag
            // differs.
            state.setSideJoined(0, joined);
            user(0).prechargeDisconnect();
            // Read after the precharge. The index must be the same after the follow-ups whether
            // the precharge was undone or left standing.
            const std::int32_t before = user(0).disconnectNextIndex();
            finishMatch(playType, 0, 0);
            runOnlineFollowUps(state, settle(ONLINE), &countSave);
            EXPECT_EQ(savesStarted, joined ? 1 : 0);
            EXPECT_EQ(state.profileContext().disconnectPending, joined ? 0 : 1);
            // Joined, the history byte is back to 0; not joined, the precharged mark stays and the
            // pending flag is still 1.
            EXPECT_EQ(user(0).disconnectHistoryByte(0) != 0, !joined)
                << "a settled precharge is undone";
            EXPECT_EQ(user(0).disconnectNextIndex(), before);
            // The passes share one fixture, so the pending flag and the precharged history are
            // cleared by hand before the next one.
            state.profileContext().disconnectPending = 0;
            user(0).reset();
        }
}

TEST_F(OnlineSettlementTest, TheKindPicksTheWayOn) {
    // The stash matters for ranked play alone, and there just when it holds training: a versus
    // stash still leads to the online top, and casual play leads to the rematch with or without a
    // stash.
    const struct Case {
        const char* name;
        std::int32_t playType;
        std::int32_t stashedPlayType;
        std::int32_t kind;
    } cases[] = {
        {"casual", PLAY_TYPE_CASUAL, PLAY_TYPE_NONE, RESULT_KIND_ONLINE_REMATCH},
        {"casual from the training standby", PLAY_TYPE_CASUAL, PLAY_TYPE_TRAINING,
         RESULT_KIND_ONLINE_REMATCH},
        {"ranked", PLAY_TYPE_RANKED, PLAY_TYPE_NONE, RESULT_KIND_ONLINE_TOP},
        {"ranked with a versus stash", PLAY_TYPE_RANKED, PLAY_TYPE_VERSUS, RESULT_KIND_ONLINE_TOP},
        {"ranked from the training standby", PLAY_TYPE_RANKED, PLAY_TYPE_TRAINING,
         RESULT_KIND_ONLINE_TRAINING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.stash().playType = c.stashedPlayType;
        state.stash().valid = c.stashedPlayType != PLAY_TYPE_NONE ? 1 : 0;
        joinBoth();
        // The local side loses here, so the check that it remains side 0 isn't met merely because
        // it won.
        const ::ResultSettlement result = settleOnline(c.playType, 1);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(state.localSide(), 0) << "the local side stays";
        EXPECT_FALSE(state.ladderBuilt());
    }
}

TEST_F(OnlineSettlementTest, ARankedMatchPostsTenScoresAfterTheSettlement) {
    const struct Case {
        const char* name;
        std::int32_t main, partner, winner;
    } cases[] = {
        {"win with two characters", 3, 5, 0},
        {"loss with two characters", 3, 5, 1},
        {"one character twice", 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Initializing again empties the recorded uploads. Otherwise the second case would find
        // twenty posts instead of ten.
        RRankingMan::instance()->initialize(std::vector<RRankingMan::BoardDef>(LEADERBOARD_BOARDS));
        join(0, c.main, c.partner);
        join(1, 7, 9);
        user(0).setPlayerRankId(7);
        user(0).setPlayerExp(15000);
        user(0).charaStats(c.main).setExp(2500);
        finishMatch(PLAY_TYPE_RANKED, 0, c.winner);
        runOnlineFollowUps(state, settle(ONLINE), &countSave);
        const UserData& u = user(0);
        const CharaStatRecord& m = u.charaStats(c.main);
        const CharaStatRecord& p = u.charaStats(c.partner);
        // The order is part of the check: main, partner, then player. Each score goes to a board
        // and to the one 18 above it. Main 3 posts to 1, 19, 4 and 22, partner 5 to 1, 19, 6 and
        // 24, and the player to 0 and 18. One character used twice is posted twice.
        const std::vector<Post> expected = {
            {1, m.exp(), m.level(), c.main},
            {19, m.exp(), m.level(), c.main},
            {1 + c.main, m.exp(), m.level(), c.main},
            {19 + c.main, m.exp(), m.level(), c.main},
            {1, p.exp(), p.level(), c.partner},
            {19, p.exp(), p.level(), c.partner},
            {1 + c.partner, p.exp(), p.level(), c.partner},
            {19 + c.partner, p.exp(), p.level(), c.partner},
            {0, u.playerExp(), u.playerRankId(), c.main},
            {18, u.playerExp(), u.playerRankId(), c.main},
        };
        EXPECT_EQ(posts(), expected);
        EXPECT_NE(u.playerExp(), 15000) << "the settled values are posted";
    }
}

TEST_F(OnlineSettlementTest, ACasualMatchOrAnUnloadedProfilePostsNothing) {
    settleAndFollowUp(PLAY_TYPE_CASUAL, 0);
    EXPECT_TRUE(posts().empty());
    // The last argument leaves the local profile unloaded. The match is ranked this time, so the
    // missing profile alone must hold the posts back.
    join(0, 3, 5, false);
    join(1, 7, 9);
    finishMatch(PLAY_TYPE_RANKED, 0, 0);
    runOnlineFollowUps(state, settle(ONLINE), &countSave);
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(savesStarted, 2) << "both still save";
}

TEST_F(OnlineSettlementTest, ARefusedUploadIsLoggedAndTheOthersStillGoOut) {
    // The index counts requests from 0. With main character 3 the requests start with boards 1,
    // 19, 4 and 22, so index 2 is board 4.
    RRankingMan::instance()->refuseUpload(2, 0x1234);
    testing::internal::CaptureStderr();
    settleAndFollowUp(PLAY_TYPE_RANKED, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<Post> all = posts();
    ASSERT_EQ(all.size(), 9u);
    // A refused request isn't recorded, so the fourth request, board 19 + 3 = 22, moves up to
    // index 2.
    EXPECT_EQ(all[2].board, 22) << "the third request (board 4) was dropped";
    EXPECT_NE(log.find("board 4 refused (error 0x00001234)"), std::string::npos) << log;
    // Searches on from just past the first match; finding nothing means there is a single line
    // about a refusal.
    EXPECT_EQ(log.find("refused", log.find("refused") + 1), std::string::npos) << "logged once";
}

TEST_F(OnlineSettlementTest, ACharacterOffTheRosterPostsToNoCharacterBoard) {
    // Character ids 1 to 16 have boards. Id 17 shows why the limit matters: 1 + 17 = 18 would hit
    // a player board and 19 + 17 = 36 lies past the last board. Such a character also skips boards
    // 1 and 19, while the player's 0 and 18 still go out.
    const struct Case {
        const char* name;
        std::int32_t main, partner;
        std::vector<std::int32_t> boards;
    } cases[] = {
        {"no main, partner 18", 0, 18, {0, 18}},
        {"main 5, partner 18", 5, 18, {1, 19, 6, 24, 0, 18}},
        {"main 17, partner 2", 17, 2, {1, 19, 3, 21, 0, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RRankingMan::instance()->initialize(std::vector<RRankingMan::BoardDef>(LEADERBOARD_BOARDS));
        join(0, 3, 5);
        // No match is finished in this test, so the local side is set by hand; uploadRankedScores
        // posts nothing for another side.
        state.setLocalSide(0);
        UserData& u = user(0);
        // Removes the characters 3 and 5 that join put in. For a main of 0 the setter is then
        // skipped, and the assertion below confirms that the cleared value is 0.
        u.reset();
        if (c.main != 0)
            u.setLastPlayCharaId1(c.main);
        u.setLastPlayCharaId2(c.partner);
        ASSERT_EQ(u.lastPlayCharaId1(), c.main);
        uploadRankedScores(state, 0);
        std::vector<std::int32_t> boards;
        for (const Post& p : posts())
            boards.push_back(p.board);
        EXPECT_EQ(boards, c.boards);
    }
}

// What one machine holds of both players after settling the same ranked match.
struct SettledPair {
    struct Player {
        std::int32_t points, rank, wins, losingStreak, mainExp, partnerExp;
        bool operator==(const Player&) const = default;
    } players[2];
};

void PrintTo(const SettledPair::Player& p, std::ostream* os) {
    *os << "{points " << p.points << ", rank " << p.rank << ", wins " << p.wins << ", losing "
        << p.losingStreak << ", exp " << p.mainExp << "/" << p.partnerExp << "}";
}

class TwoMachineSettlement : public OnlineSettlementTest {
protected:
    // The machine playing localSide settles the match; both start from the same profiles.
    SettledPair settleOn(std::int32_t localSide, std::int32_t resultCode) {
        // Joining and seeding on every call makes the runs independent, so the same match can be
        // settled first as one machine and then as the other.
        joinBoth();
        user(0).setPlayerRankId(8);
        user(0).setPlayerExp(20000);
        user(0).charaStats(3).setExp(40000);
        user(1).setPlayerRankId(6);
        user(1).setPlayerExp(12000);
        user(1).charaStats(7).setExp(30000);
        finishMatch(PLAY_TYPE_RANKED, localSide, resultCode);
        settle(ONLINE);
        SettledPair pair;
        for (int side = 0; side < 2; ++side) {
            const UserData& u = user(side);
            // These ids have to match the characters that joinBoth gives to each side, or the
            // experience of characters that didn't play would be compared.
            const std::int32_t main = side == 0 ? 3 : 7;
            const std::int32_t partner = side == 0 ? 5 : 9;
            pair.players[side] = {u.playerExp(),
                                  u.playerRankId(),
                                  u.winCount(KIND_RANKED),
                                  u.currentContLoseCount(KIND_RANKED),
                                  u.charaStats(main).exp(),
                                  u.charaStats(partner).exp()};
        }
        return pair;
    }
};

TEST_F(TwoMachineSettlement, BothMachinesHoldTheSameProfilesButADrawIsALossOnEach) {
    for (const std::int32_t winner : {0, 1}) {
        SCOPED_TRACE(winner);
        const SettledPair a = settleOn(0, winner);
        // The same match with the local side swapped. With a real winner both profiles must come
        // out equal, whichever machine settles them.
        const SettledPair b = settleOn(1, winner);
        EXPECT_EQ(a.players[0], b.players[0]);
        EXPECT_EQ(a.players[1], b.players[1]);
        EXPECT_EQ(a.players[winner].wins, 1);
        EXPECT_EQ(a.players[1 - winner].losingStreak, 1);
    }
    // In a draw the two machines disagree on purpose: machine 0 records a loss for side 0 and a
    // win for side 1, machine 1 the reverse.
    const SettledPair a = settleOn(0, SIDE_NONE);
    const SettledPair b = settleOn(1, SIDE_NONE);
    // Each machine settles its own player as the loser: both saved profiles hold a loss.
    EXPECT_EQ(a.players[0].losingStreak, 1);
    EXPECT_EQ(b.players[1].losingStreak, 1);
    EXPECT_EQ(a.players[1].wins, 1);
    EXPECT_EQ(b.players[0].wins, 1);
    // The loser's side of a draw is what the other machine's decided match gives it.
    const SettledPair lostBySide0 = settleOn(0, 1);
    const SettledPair lostBySide1 = settleOn(1, 0);
    EXPECT_EQ(a.players[0], lostBySide0.players[0]);
    EXPECT_EQ(b.players[1], lostBySide1.players[1]);
}

// A plain test without the fixture, because it needs a service that has been created but not yet
// initialized. It therefore destroys the service itself.
TEST(RankingUploads, TheServiceCutsTheDetailsAndRefusesWithoutAStartOrABoard) {
    ASSERT_TRUE(RRankingMan::create());
    RRankingMan& ranking = *RRankingMan::instance();
    const std::uint8_t details[300] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    RRankingMan::UploadRequest request;
    request.board = 1;
    request.score = 77;
    request.details = details;
    request.detailsSize = sizeof details;
    EXPECT_EQ(ranking.uploadScore(request), -1);
    EXPECT_EQ(ranking.lastError(), RANKING_ERROR_NO_SERVICE);
    std::vector<RRankingMan::BoardDef> boards(3);
    // Board 1 keeps 6 bytes of details, so the 300 bytes offered are cut to 1 to 6 and the upload
    // is still accepted.
    boards[1].detailBytes = 6;
    ASSERT_TRUE(ranking.initialize(boards));
    EXPECT_GE(ranking.uploadScore(request), 0);
    request.board = 2;
    // A negative size counts as no details: the score is accepted and its details are stored
    // empty.
    request.detailsSize = -5;
    EXPECT_GE(ranking.uploadScore(request), 0);
    // Three boards have the indices 0 to 2, so 3 is the first one out of range.
    request.board = 3;
    EXPECT_EQ(ranking.uploadScore(request), -1);
    EXPECT_EQ(ranking.lastError(), RANKING_ERROR_BAD_INDEX);
    // Four requests were made, but the two refused ones leave no record.
    ASSERT_EQ(ranking.uploads().size(), 2u);
    EXPECT_EQ(ranking.uploads()[0].details, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ranking.uploads()[0].score, 77);
    EXPECT_TRUE(ranking.uploads()[1].details.empty());
    ranking.terminate();
    RRankingMan::destroy();
}

} // namespace result_settlement_tests
