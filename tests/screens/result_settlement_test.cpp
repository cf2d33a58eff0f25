// The settlement of a finished match on both offline result screens, over a game state built
// in code: the story branch, the versus counters, streaks and plates, the progress gates of the
// two screens, the leave and ladder rules, the other play types, the online clauses, profiles
// that were never loaded, the play-day and time-of-day marks and the plate rules themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "tests/screens/settlement_fixture.h"

namespace result_settlement_tests {

// A story match is won when the result code is the local side. Anything else is a defeat,
// including a draw, and the other side is then the winner; the continue option decides between the
// two kinds of defeat. Points, experience and battle counts must stay as they were.
TEST_F(SettlementTest, StoryDecidesTheKindAndTheWinnerWithoutTouchingPointsOrExperience) {
    const struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t localSide;
        std::int32_t resultCode;
        std::uint8_t continueOption;
        std::int32_t kind;
        std::int32_t winnerSide;
        std::int32_t storyWinsBefore;
        std::int32_t storyWinsAfter;
        bool mainPlate; // plate 27, the story plate of character 3
    } cases[] = {
        {"win", ARCADE, 0, 0, 1, RESULT_KIND_STORY_WON, 0, 4, 5, true},
        {"win", CONSUMER, 0, 0, 1, RESULT_KIND_STORY_WON, 0, 4, 5, true},
        {"win at the story limit", CONSUMER, 0, 0, 1, RESULT_KIND_STORY_WON, 0, 999, 999, true},
        {"win as side 1", ARCADE, 1, 1, 0, RESULT_KIND_STORY_WON, 1, 0, 1, true},
        {"defeat, continue on", ARCADE, 0, 1, 1, RESULT_KIND_STORY_CONTINUE, 1, 4, 4, false},
        {"defeat, continue off", CONSUMER, 0, 1, 0, RESULT_KIND_STORY_LOST, 1, 4, 4, false},
        {"stored draw", ARCADE, 0, SIDE_NONE, 1, RESULT_KIND_STORY_CONTINUE, 1, 4, 4, false},
        {"stored draw", CONSUMER, 1, SIDE_NONE, 0, RESULT_KIND_STORY_LOST, 0, 4, 4, false},
        {"no local side", ARCADE, SIDE_NONE, 0, 1, RESULT_KIND_STORY_CONTINUE, SIDE_NONE, 4, 4,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + modeName(c.mode));
        // The case without a local side has no player to look at, so side 0 stands in and its
        // counters are checked for not moving.
        const std::int32_t s = c.localSide == SIDE_NONE ? 0 : c.localSide;
        join(s, 3, 5);
        join(1 - s, 7, 9);
        UserData& player = user(s);
        player.setPlayerExp(1234);
        player.setPlayerRankId(2);
        player.charaStats(3).setExp(600);  // level 2
        player.charaStats(5).setExp(1100); // level 3
        // The limit case starts at 999 and must stay there, though the win still counts for the
        // kind and for the plate.
        tally(s).setStoryWinCount(c.storyWinsBefore);
        options.continueOffered = c.continueOption;
        finishMatch(PLAY_TYPE_STORY, c.localSide, c.resultCode);

        const ::ResultSettlement result = settle(c.mode);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.winnerSide, c.winnerSide);
        EXPECT_EQ(tally(s).storyWinCount(), c.storyWinsAfter);
        EXPECT_EQ(player.ownsPlate(27), c.mainPlate);
        EXPECT_EQ(player.playerExp(), 1234);
        EXPECT_EQ(player.playerRankId(), 2);
        EXPECT_EQ(player.charaStats(3).exp(), 600);
        // Story matches are not battles: the offline count stays 0 and the result codes stay
        // unsettled, so neither side is asked to leave.
        EXPECT_EQ(player.battleCount(RECORD_KIND_OFFLINE), 0);
        EXPECT_EQ(result.resultCodes[0], RESULT_CODE_UNSETTLED);
        EXPECT_EQ(result.leaveFlags[0] + result.leaveFlags[1], 0);
        // The record is still filled in for display, with equal values before and after. Levels
        // follow from the experience: 600 gives level 2 and 1100 gives level 3.
        if (c.localSide != SIDE_NONE) {
            const ResultSideRecord& record = result.records[s];
            EXPECT_EQ(record.pointsBefore, 1234);
            EXPECT_EQ(record.pointsAfter, 1234);
            EXPECT_EQ(record.mainExpBefore, 600);
            EXPECT_EQ(record.mainExpAfter, 600);
            EXPECT_EQ(record.partnerExpAfter, 1100);
            EXPECT_EQ(record.mainLevel, 2);
            EXPECT_EQ(record.partnerLevel, 3);
        }
        // The computer's side only gets the marks of the entry.
        EXPECT_EQ(ownedPlates(user(1 - s)), (Plates{155}));
    }
}

// Both sides start from the same values, so any difference afterwards comes from winning or
// losing. A draw goes to the local side here, unlike in story play, where it is a defeat for that
// side. The two screens differ just in the kind and in the leave flag of the loser.
TEST_F(SettlementTest, VersusCountsTheWinAndTheDefeatInBothModes) {
    const struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t localSide;
        std::int32_t resultCode;
        std::int32_t winner;
        std::int32_t kind;
    } cases[] = {
        {"side 0 wins", ARCADE, 0, 0, 0, RESULT_KIND_VERSUS_NEXT},
        {"side 1 wins", ARCADE, 0, 1, 1, RESULT_KIND_VERSUS_NEXT},
        {"side 0 wins", CONSUMER, 0, 0, 0, RESULT_KIND_SELECT},
        {"side 1 wins", CONSUMER, 0, 1, 1, RESULT_KIND_SELECT},
        {"draw: the local side 0 wins", ARCADE, 0, SIDE_NONE, 0, RESULT_KIND_VERSUS_NEXT},
        {"draw: the local side 1 wins", CONSUMER, 1, SIDE_NONE, 1, RESULT_KIND_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + modeName(c.mode));
        versus(c.resultCode, c.localSide);
        const std::int32_t w = c.winner;
        const std::int32_t l = 1 - w;
        for (std::int32_t side = 0; side < 2; ++side) {
            UserData& u = user(side);
            u.setBattleCount(10, RECORD_KIND_OFFLINE);
            u.setWinCount(4, RECORD_KIND_OFFLINE);
            u.setCurrentContWinCount(2, RECORD_KIND_OFFLINE);
            u.setMaxContWinCount(2, RECORD_KIND_OFFLINE);
            u.setCurrentContLoseCount(3, RECORD_KIND_OFFLINE);
            u.setGold(100);
            // One below the limit: the tally adds 3, and the count must stop at 999 instead of
            // reaching 1001.
            u.setSuperComboKOCount(998);
            // Three different ids make the shift visible: 41 and 42 move down one place, 43 drops
            // out, and the new entry in place 0 is 0.
            u.setVersusTeskId(0, 41);
            u.setVersusTeskId(1, 42);
            u.setVersusTeskId(2, 43);
            tally(side).setWinStreak(6);
            tally(side).counters[MatchTally::SUPER_COMBO_KOS] = 3;
            tally(side).counters[MatchTally::FULL_SCORE_WINS] = 2;
        }

        const ::ResultSettlement result = settle(c.mode);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.winnerSide, w);
        EXPECT_EQ(result.resultCodes[w], RESULT_CODE_STAYS);
        EXPECT_EQ(result.resultCodes[l], RESULT_CODE_LEAVES);
        EXPECT_EQ(state.localSide(), w); // the winner plays on as the local side
        EXPECT_EQ(result.leaveFlags[w], 0);
        // The loser is asked to leave on the arcade screen alone; on the other one both flags stay
        // 0.
        EXPECT_EQ(result.leaveFlags[l], c.mode == ARCADE ? 1 : 0);

        for (std::int32_t side = 0; side < 2; ++side) {
            UserData& u = user(side);
            EXPECT_EQ(u.battleCount(RECORD_KIND_OFFLINE), 11);
            // Gold does not depend on the outcome: both sides get 5.
            EXPECT_EQ(u.gold(), 105);
            EXPECT_EQ(u.superComboKOCount(), 999);
            EXPECT_EQ(u.perfectWinCount(), 2);
            EXPECT_EQ(u.versusTeskId(0), 0);
            EXPECT_EQ(u.versusTeskId(1), 41);
            EXPECT_EQ(u.versusTeskId(2), 42);
            EXPECT_EQ(result.records[side].versusIds[0], 41); // taken before the shift
            // The record mixes two moments. The streak is the one from before the match, 2 for
            // both sides although it becomes 3 and 0, while the battles and the wins below already
            // include this match.
            EXPECT_EQ(result.records[side].contWins, 2);
            EXPECT_EQ(result.records[side].battles, 11);
            EXPECT_EQ(u.lastPlayCharaColorId2(), 9);
        }
        EXPECT_EQ(offlineWins(w), 5);
        // The win takes the streak from 2 to 3, past the old best of 2, so the best follows. The
        // lose streak of 3 ends at 0.
        EXPECT_EQ(user(w).currentContWinCount(RECORD_KIND_OFFLINE), 3);
        EXPECT_EQ(user(w).maxContWinCount(RECORD_KIND_OFFLINE), 3);
        EXPECT_EQ(user(w).currentContLoseCount(RECORD_KIND_OFFLINE), 0);
        // The history stores a win as 1 and a defeat as 2; the seesaw plate is read from these
        // values.
        EXPECT_EQ(user(w).versusResult(0), 1);
        EXPECT_EQ(tally(w).winStreak(), 7);
        EXPECT_EQ(result.records[w].wins, 5);
        EXPECT_FLOAT_EQ(result.records[w].winRatio, 5.0f / 11.0f);

        EXPECT_EQ(offlineWins(l), 4);
        EXPECT_EQ(user(l).currentContWinCount(RECORD_KIND_OFFLINE), 0);
        // The best streak survives a defeat, although the current one is back at 0.
        EXPECT_EQ(user(l).maxContWinCount(RECORD_KIND_OFFLINE), 2);
        EXPECT_EQ(user(l).currentContLoseCount(RECORD_KIND_OFFLINE), 4);
        EXPECT_EQ(user(l).versusResult(0), 2);
        EXPECT_EQ(tally(l).winStreak(), 6); // a defeat leaves the entry's streak

        // Side 0 plays 3 and 5 against 7 and 9.
        const CharaStatRecord& main0 = user(0).charaStats(3);
        // A match counts for the main character and for the partner, and against both characters
        // of the other side. Just the play counts tell the two roles apart, as mainPlayCount and
        // subPlayCount.
        const CharaStatRecord& partner0 = user(0).charaStats(5);
        EXPECT_EQ(main0.totalBattleCount(), 1);
        EXPECT_EQ(main0.vsCharaBattleCount(7), 1);
        EXPECT_EQ(main0.vsCharaBattleCount(9), 1);
        EXPECT_EQ(main0.mainPlayCount(), 1);
        EXPECT_EQ(partner0.totalBattleCount(), 1);
        EXPECT_EQ(partner0.vsCharaBattleCount(7), 1);
        EXPECT_EQ(partner0.subPlayCount(), 1);
        const std::int32_t winnerMain = w == 0 ? 3 : 7;
        const std::int32_t loserMain = w == 0 ? 7 : 3;
        const CharaStatRecord& winnerRecord = user(w).charaStats(winnerMain);
        EXPECT_EQ(winnerRecord.totalWinCount(), 1);
        EXPECT_EQ(winnerRecord.contWinCount(), 7); // the entry's streak
        EXPECT_EQ(winnerRecord.vsCharaWinCount(loserMain), 1);
        EXPECT_EQ(user(l).charaStats(loserMain).totalWinCount(), 0);
    }
}

// The thresholds apply to the counts after this win. With 2 wins before, the third one grants 102;
// with 99 before, the hundredth grants all six win plates at once, as each plate is checked on its
// own and not as a step from the one before.
TEST_F(SettlementTest, WinAndStreakPlatesComeAtTheirThresholds) {
    const struct Case {
        std::int32_t winsBefore;
        std::int32_t streakBefore;
        Plates extra;
    } cases[] = {
        {1, 1, {}},
        {2, 0, {102}},
        {9, 0, {102, 103}},
        {29, 0, {102, 103, 104}},
        {49, 0, {102, 103, 104, 105}},
        {74, 0, {102, 103, 104, 105, 106}},
        {99, 0, {102, 103, 104, 105, 106, 107}},
        {0, 2, {119}},
        {0, 3, {119, 111}},
        {0, 5, {119, 111, 120}},
        {0, 9, {119, 111, 120, 121}},
    };
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modeName(mode)) + ", wins " + std::to_string(c.winsBefore) +
                         ", streak " + std::to_string(c.streakBefore));
            versus(0);
            user(0).setWinCount(c.winsBefore, RECORD_KIND_OFFLINE);
            user(0).setCurrentContWinCount(c.streakBefore, RECORD_KIND_OFFLINE);
            settle(mode);
            // The whole set of owned plates is compared, so a plate granted by mistake fails the
            // case as well as a missing one.
            Plates expected = winnerBase(mode);
            expected.insert(c.extra.begin(), c.extra.end());
            EXPECT_EQ(ownedPlates(user(0)), expected);
        }
    }
}

// Plate 109 compares battles with wins after the match: 6 battles and 1 win differ by 5 and grant
// it, 6 and 2 differ by 4 and do not. Plate 122 needs the fifth defeat in a row, so a streak of 3
// before, 4 after, is too short.
TEST_F(SettlementTest, DefeatPlatesComeAtTheirThresholds) {
    const struct Case {
        std::int32_t battlesBefore;
        std::int32_t winsBefore;
        std::int32_t loseStreakBefore;
        Plates extra;
    } cases[] = {
        {4, 0, 0, {109}}, // five more battles than wins after this one
        {5, 1, 0, {109}}, {5, 2, 0, {}}, {0, 0, 4, {122}}, {0, 0, 3, {}},
    };
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modeName(mode)) + ", battles " +
                         std::to_string(c.battlesBefore) + ", lose streak " +
                         std::to_string(c.loseStreakBefore));
            versus(0);
            // Side 1 loses here, so its battle count rises by one while its wins stay.
            user(1).setBattleCount(c.battlesBefore, RECORD_KIND_OFFLINE);
            user(1).setWinCount(c.winsBefore, RECORD_KIND_OFFLINE);
            user(1).setCurrentContLoseCount(c.loseStreakBefore, RECORD_KIND_OFFLINE);
            settle(mode);
            Plates expected = challengerLoserBase();
            expected.insert(c.extra.begin(), c.extra.end());
            EXPECT_EQ(ownedPlates(user(1)), expected);
        }
    }
}

TEST_F(SettlementTest, TallyPlatesFollowTheMatchTally) {
    const struct Case {
        int counter;
        std::int32_t plate;
    } cases[] = {
        {MatchTally::OPPONENT_FINISH_A, 114},
        {MatchTally::OPPONENT_FINISH_B, 115},
        {MatchTally::TIME_UP_WINS, 117},
        {MatchTally::DOUBLE_KNOCK_OUTS, 126},
    };
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modeName(mode)) + ", plate " + std::to_string(c.plate));
            versus(0);
            // Both sides get the same counter, and both must earn the plate: these plates depend
            // on the tally and not on who won the match.
            tally(0).counters[c.counter] = 1;
            tally(1).counters[c.counter] = 1;
            settle(mode);
            EXPECT_EQ(ownedPlates(user(0)), unite(winnerBase(mode), {c.plate}));
            EXPECT_EQ(ownedPlates(user(1)), unite(challengerLoserBase(), {c.plate}));
        }
    }
}

// Plate 100 goes to the challenger in all cases. An empty oldest opponent entry makes a newcomer,
// who gets 112, and 113 as well for winning. Plate 110 needs a win over an opponent whose streak
// was at least 3.
TEST_F(SettlementTest, OpponentAndNewcomerPlatesReadTheRecordsTakenBeforeTheMatch) {
    const struct Case {
        const char* name;
        std::int32_t resultCode;     // side 1 is never the local side here
        std::int32_t opponentStreak; // side 0's offline streak before the match
        std::int32_t side1VersusId;  // the oldest of side 1's recent opponents
        Plates side1Extra;           // of 100, 110, 112, 113
    } cases[] = {
        {"newcomer wins", 1, 0, 0, {100, 112, 113}},
        {"newcomer loses", 0, 0, 0, {100, 112}},
        {"known challenger wins", 1, 0, 6, {100}},
        {"challenger breaks a streak of 3", 1, 3, 6, {100, 110}},
        {"a streak of 2 is no streak", 1, 2, 6, {100}},
        {"a defeat breaks nothing", 0, 3, 6, {100}},
    };
    const Plates watched = {100, 110, 112, 113};
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            versus(c.resultCode);
            // The settlement of this defeat sets side 0's streak back to 0, so the plate has to be
            // decided from the value recorded before the match, whichever side is settled first.
            user(0).setCurrentContWinCount(c.opponentStreak, RECORD_KIND_OFFLINE);
            user(1).setVersusTeskId(2, c.side1VersusId);
            const ::ResultSettlement result = settle(mode);
            // Side 1 earns other plates too, so the owned ones are reduced to the four under test
            // before comparing.
            Plates got;
            for (const std::int32_t plate : ownedPlates(user(1)))
                if (watched.count(plate))
                    got.insert(plate);
            EXPECT_EQ(got, c.side1Extra);
            // The record has to hold the id as it was before this match pushed the entries along,
            // or a newcomer could not be told from a known challenger.
            EXPECT_EQ(result.records[1].versusIds[2], c.side1VersusId);
            // The local side never earns the challenger's plates.
            for (const std::int32_t plate : {100, 112, 113})
                EXPECT_FALSE(user(0).ownsPlate(plate)) << plate;
        }
    }
}

// The plate needs three neighbouring entries that alternate between 1 and 2, in either order. The
// settlement pushes this match's result first, so the result itself can complete the row: a defeat
// before 1 2 gives 2 1 2.
TEST_F(SettlementTest, TheSeesawPlateLooksForThreeResultsInARow) {
    const struct Case {
        const char* name;
        std::int32_t resultCode;
        std::int32_t history[9]; // side 0's entries 0..8 before the match (8 drops to 9)
        bool granted;
    } cases[] = {
        {"1 2 1 pushed to start 7", 0, {0, 0, 0, 0, 0, 0, 1, 2, 1}, true},
        {"2 1 2 pushed to start 7", 0, {0, 0, 0, 0, 0, 0, 2, 1, 2}, true},
        {"broken by a 0", 0, {0, 0, 0, 0, 0, 0, 1, 0, 1}, false},
        {"completed by this win", 0, {2, 1, 0, 0, 0, 0, 0, 0, 0}, true},
        {"completed by this defeat", 1, {1, 2, 0, 0, 0, 0, 0, 0, 0}, true},
        {"two in a row are not three", 0, {2, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            versus(c.resultCode);
            // Each push goes in at entry 0 and moves the others along, so pushing from 8 down to 0
            // leaves history[i] at entry i. The settlement then adds one more, which moves a row
            // at 6, 7, 8 to 7, 8, 9, the last place where three entries fit.
            for (int i = 8; i >= 0; --i)
                user(0).pushVersusResult(c.history[i]);
            settle(mode);
            EXPECT_EQ(user(0).ownsPlate(PLATE_SEESAW), c.granted);
        }
    }
}

// Both characters go from 24 to 25 battles in the first settlement, but the partner's plate is
// granted from the count it had before. The main character gets 28 at once and the partner gets 38
// in the second settlement; from 49 the plates are 29 and 39.
TEST_F(SettlementTest, APartnerEarnsItsBattlePlatesOneMatchAfterTheMain) {
    const struct Case {
        std::int32_t countBefore;
        std::int32_t offset;
    } cases[] = {{24, 1}, {49, 2}};
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(modeName(mode)) + ", count " + std::to_string(c.countBefore));
            // Side 0 loses, which shows that these plates count battles and not wins.
            versus(1);
            // Side 0 plays 3 (plates 27..31) with partner 5 (plates 37..41).
            user(0).charaStats(3).setTotalBattleCount(c.countBefore);
            user(0).charaStats(5).setTotalBattleCount(c.countBefore);
            settle(mode);
            EXPECT_TRUE(user(0).ownsPlate(27 + c.offset));
            EXPECT_FALSE(user(0).ownsPlate(37 + c.offset));
            // Settling the same state again counts as one more match, which is enough for the
            // partner's check to see the higher count.
            settle(mode);
            EXPECT_TRUE(user(0).ownsPlate(37 + c.offset));
        }
    }
}

// The total goes from 24 to 25 wins and grants 30. The wins against single opponents are looked up
// for characters outside this match too: 12 did not play, but its stored 10 wins grant 61 now.
TEST_F(SettlementTest, CharacterWinPlatesCountTotalAndPerOpponentWins) {
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        SCOPED_TRACE(modeName(mode));
        versus(0);
        CharaStatRecord& main = user(0).charaStats(3);
        main.setTotalWinCount(24);
        main.setVsCharaWinCount(7, 9);   // the opponent's main: 10 after this win
        main.setVsCharaWinCount(12, 10); // any character at 10 counts
        main.setVsCharaWinCount(11, 9);  // not fought now: stays 9
        settle(mode);
        // B[3] + 3 = 30, B[7] + 4 = 36, B[12] + 4 = 61; B[11] + 4 = 66 not.
        EXPECT_EQ(ownedPlates(user(0)), unite(winnerBase(mode), {30, 36, 61}));
        // The partner is credited with the win over the opponent's main character as well.
        EXPECT_EQ(user(0).charaStats(5).vsCharaWinCount(7), 1);
    }
}

// Ids 18 and 19 have no plates of their own. A story win would grant a normal character's story
// plate, but here just the entry's plate 155 is left.
TEST_F(SettlementTest, PlaceholderCharactersGetNoCharacterPlate) {
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        SCOPED_TRACE(modeName(mode));
        join(0, 18, 18);
        join(1, 7, 9);
        finishMatch(PLAY_TYPE_STORY, 0, 0);
        settle(mode);
        EXPECT_EQ(ownedPlates(user(0)), (Plates{155}));

        join(0, 18, 19);
        join(1, 7, 9);
        // Counts beyond each threshold: 60 battles, 30 wins and 10 against one opponent would
        // grant plates to a normal character, so a plate that appears here can only come from the
        // placeholder id itself.
        user(0).charaStats(18).setTotalBattleCount(60);
        user(0).charaStats(18).setTotalWinCount(30);
        user(0).charaStats(18).setVsCharaWinCount(19, 10); // a placeholder opponent
        finishMatch(PLAY_TYPE_VERSUS, 0, 0);
        settle(mode);
        EXPECT_EQ(ownedPlates(user(0)), winnerBase(mode));
        // The id is still stored as the last character played; only the plates leave it out.
        EXPECT_EQ(user(0).lastPlayCharaId1(), 18);
    }
}

// The same match is settled on both screens. The arcade one moves points, rank, experience, level
// and best character, while the other leaves them alone and leaves those fields of its record at
// 0.
TEST_F(SettlementTest, OnlyTheArcadeScreenMovesPointsExperienceAndTheBestCharacter) {
    const struct Case {
        std::int32_t mode;
        bool progress;
    } cases[] = {{ARCADE, true}, {CONSUMER, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(modeName(c.mode));
        versus(0);
        state.match().roundsPlayed = 1;
        state.setRoundValue(0, 0.5f);
        state.setRoundValue(1, 0.5f); // a = b = 0.5: the match is worth 220 before the bonus
        UserData& winner = user(0);
        UserData& loser = user(1);
        winner.setPlayerRankId(4);
        winner.setPlayerExp(5900);
        winner.charaStats(3).setExp(1000);
        winner.charaStats(3).setLevel(2);
        winner.setCharaContUseWork1(2);
        loser.setPlayerRankId(8);
        loser.setPlayerExp(21000);
        loser.charaStats(7).setExp(5000);
        loser.charaStats(7).setLevel(9);
        loser.charaStats(7).setFav(100);

        const ::ResultSettlement result = settle(c.mode);
        // Both use the ranks held before either side was settled: 4 beats 8 (bonus 3 x 12),
        // although the winner is rank 5 by the time the loser is settled.
        EXPECT_EQ(winner.playerExp(), c.progress ? 6156 : 5900);
        EXPECT_EQ(winner.playerRankId(), c.progress ? 5 : 4);
        EXPECT_EQ(winner.charaStats(3).exp(), c.progress ? 1204 : 1000);
        EXPECT_EQ(winner.charaStats(3).level(), c.progress ? 3 : 2);
        EXPECT_EQ(winner.maxClearCharaId(), c.progress ? 3 : 0);
        EXPECT_EQ(winner.ownsPlate(PLATE_RANK_BASE + 5), c.progress);
        // The loser's 243 points lost are not the 256 the winner gained: the two sides are worked
        // out separately, and the loser's rank stays at 8.
        EXPECT_EQ(loser.playerExp(), c.progress ? 20757 : 21000);
        EXPECT_EQ(loser.playerRankId(), 8);
        EXPECT_EQ(loser.charaStats(7).exp(), c.progress ? 4855 : 5000);
        EXPECT_EQ(loser.charaStats(7).level(), 9);
        EXPECT_EQ(loser.maxClearCharaId(), c.progress ? 7 : 0);
        // The favourite values move on both screens.
        EXPECT_EQ(winner.charaStats(3).fav(), 9);
        EXPECT_EQ(winner.charaStats(5).fav(), 5);
        EXPECT_EQ(loser.charaStats(7).fav(), 50);

        const ResultSideRecord& w = result.records[0];
        const ResultSideRecord& l = result.records[1];
        EXPECT_EQ(w.pointsBefore, c.progress ? 5900 : 0);
        EXPECT_EQ(w.pointsAfter, c.progress ? 6156 : 0);
        EXPECT_EQ(w.mainExpBefore, c.progress ? 1000 : 0);
        EXPECT_EQ(w.mainExpAfter, c.progress ? 1204 : 0);
        // The level in the record is the one from before the match: it shows 2 although 1204
        // experience has just made it 3.
        EXPECT_EQ(w.mainLevel, c.progress ? 2 : 0);
        EXPECT_EQ(l.pointsAfter, c.progress ? 20757 : 0);
        EXPECT_EQ(l.mainExpAfter, c.progress ? 4855 : 0);
        EXPECT_EQ(l.mainLevel, c.progress ? 9 : 0);
        // Likewise the rank from before the match, and it is filled in on both screens, unlike the
        // points.
        EXPECT_EQ(w.rankId, 4);
        EXPECT_EQ(w.loadedFlag, c.mode == ARCADE ? 1 : 0);
    }
}

// A winner stops playing when the streak including this win reaches the limit of the option, or
// when the forced leave is on. Then there is no local side any more and no ladder is built;
// otherwise the winner becomes the local side with a fresh ladder. On the consumer screen the kind
// is RESULT_KIND_SELECT either way.
TEST_F(SettlementTest, TheStreakLimitAndTheForcedLeaveEndTheWinnersPlay) {
    const struct Case {
        const char* name;
        std::int32_t mode;
        std::uint8_t streakOption;
        std::uint8_t forcedLeave;
        std::int32_t streakBefore;
        std::int32_t winner; // the local side is 0
        std::int32_t kind;
        std::int32_t localSideAfter;
        bool freshLadder;
        std::uint8_t leaveFlags[2];
    } cases[] = {
        {"limit 3 reached", ARCADE, 2, 0, 2, 0, RESULT_KIND_VERSUS_LEAVE, SIDE_NONE, false, {1, 1}},
        {"limit 3 reached", CONSUMER, 2, 0, 2, 0, RESULT_KIND_SELECT, SIDE_NONE, false, {0, 0}},
        {"limit 3 not reached", ARCADE, 2, 0, 1, 1, RESULT_KIND_VERSUS_NEXT, 1, true, {1, 0}},
        {"limit 3 not reached", CONSUMER, 2, 0, 1, 1, RESULT_KIND_SELECT, 1, true, {0, 0}},
        {"limit 1", ARCADE, 1, 0, 0, 0, RESULT_KIND_VERSUS_LEAVE, SIDE_NONE, false, {1, 1}},
        {"limit 10 reached",
         ARCADE,
         4,
         0,
         9,
         0,
         RESULT_KIND_VERSUS_LEAVE,
         SIDE_NONE,
         false,
         {1, 1}},
        {"limit 10 not reached", ARCADE, 4, 0, 8, 0, RESULT_KIND_VERSUS_NEXT, 0, true, {0, 1}},
        {"option 5 is no limit", ARCADE, 5, 0, 50, 0, RESULT_KIND_VERSUS_NEXT, 0, true, {0, 1}},
        {"forced leave", ARCADE, 0, 1, 0, 1, RESULT_KIND_VERSUS_LEAVE, SIDE_NONE, false, {1, 1}},
        {"forced leave", CONSUMER, 0, 1, 0, 1, RESULT_KIND_SELECT, SIDE_NONE, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + modeName(c.mode));
        versus(c.winner);
        // The limit is compared after this win: option 2 means 3, so a streak of 2 before reaches
        // it and 1 does not. Option 4 means 10, where 9 reaches it and 8 does not.
        tally(c.winner).setWinStreak(c.streakBefore);
        options.streakLimit = c.streakOption;
        options.forcedLeave = c.forcedLeave;
        // A stage other than 0 shows whether the ladder was started again: a fresh one sets it to
        // 0, and a winner who leaves keeps the 5.
        state.setArcadeStage(5);
        // The ladder is drawn from this shared generator. A second one with the same seed gives
        // the expected steps below, which holds as long as the settlement draws nothing else
        // before the ladder.
        firstGlobalRandom().seed(1, 2, 3, 4);

        const ::ResultSettlement result = settle(c.mode);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.winnerSide, c.winner);
        EXPECT_EQ(state.localSide(), c.localSideAfter);
        EXPECT_EQ(result.leaveFlags[0], c.leaveFlags[0]);
        EXPECT_EQ(result.leaveFlags[1], c.leaveFlags[1]);
        EXPECT_EQ(state.ladderBuilt(), c.freshLadder);
        if (c.freshLadder) {
            // Built from step 0 for the winner's main character (3 or 7).
            RRandomXor32 random(1, 2, 3, 4);
            ArcadeLadderStep expected[ARCADE_LADDER_STEP_COUNT];
            buildArcadeLadderSteps(c.winner == 0 ? 3 : 7, random, expected);
            EXPECT_EQ(state.arcadeStage(), 0);
            EXPECT_EQ(state.lastResultPlayType(), PLAY_TYPE_NONE);
            for (int i = 0; i < ARCADE_LADDER_STEP_COUNT; ++i)
                EXPECT_EQ(state.ladderStep(i), expected[i]) << "step " << i;
        } else {
            EXPECT_EQ(state.arcadeStage(), 5);
            EXPECT_EQ(state.lastResultPlayType(), PLAY_TYPE_VERSUS);
        }
        // The ladder is part of the state shared by the cases, so it is removed here; otherwise
        // ladderBuilt() could be true in the next case because of this one.
        state.resetArcadeLadder();
    }
}

// Training returns to the selection and the other types listed end the game. The match has a
// result code of 0, yet no winner is named, no battle is counted and the local side stays. What
// remains are the marks of the entry: plate 155, the region and the day played.
TEST_F(SettlementTest, OtherPlayTypesOnlyMarkThePlayAndPickTheirKind) {
    const struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t playType;
        std::int32_t kind;
    } cases[] = {
        {"training", ARCADE, PLAY_TYPE_TRAINING, RESULT_KIND_SELECT},
        {"training", CONSUMER, PLAY_TYPE_TRAINING, RESULT_KIND_SELECT},
        {"no play type", ARCADE, PLAY_TYPE_NONE, RESULT_KIND_GAME_OVER},
        {"no play type", CONSUMER, PLAY_TYPE_NONE, RESULT_KIND_GAME_OVER},
        {"attract demo", CONSUMER, PLAY_TYPE_DEMO, RESULT_KIND_GAME_OVER},
        {"special play", ARCADE, PLAY_TYPE_SPECIAL, RESULT_KIND_GAME_OVER},
        {"ranked online", ARCADE, PLAY_TYPE_RANKED, RESULT_KIND_GAME_OVER},
        {"casual online", ARCADE, PLAY_TYPE_CASUAL, RESULT_KIND_GAME_OVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + modeName(c.mode));
        versus(0, 0, c.playType);
        const ::ResultSettlement result = settle(c.mode);
        EXPECT_TRUE(result.settled);
        EXPECT_EQ(result.requestedMode, GAMEMODE_NONE);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.winnerSide, SIDE_NONE);
        EXPECT_EQ(state.lastResultPlayType(), c.playType);
        EXPECT_EQ(state.localSide(), 0);
        for (std::int32_t side = 0; side < 2; ++side) {
            EXPECT_EQ(ownedPlates(user(side)), (Plates{155}));
            EXPECT_EQ(user(side).battleCount(RECORD_KIND_OFFLINE), 0);
            EXPECT_EQ(user(side).regionId(), 48);
            // Days count from Monday as 0, so 2 is a Wednesday.
            EXPECT_TRUE(user(side).playWeekDay(2));
        }
    }
}

// This combination returns before anything is written: it asks for another mode, and settled stays
// false so that a caller can tell it from a normal game over.
TEST_F(SettlementTest, SpecialPlayOnTheConsumerScreenRequestsTheLadderAndSettlesNothing) {
    versus(0, 0, PLAY_TYPE_SPECIAL);
    // Copies of the whole profiles, so that a change to any value that takes part in the
    // comparison shows, not just to the counters other tests look at.
    const UserData before0 = user(0);
    const UserData before1 = user(1);
    const ::ResultSettlement result = settle(CONSUMER);
    EXPECT_FALSE(result.settled);
    EXPECT_EQ(result.requestedMode, GAMEMODE_ARCADE_STGCTRL);
    EXPECT_EQ(result.kind, RESULT_KIND_GAME_OVER);
    EXPECT_EQ(result.winnerSide, SIDE_NONE);
    // Not even the play type is noted, which the other play types do record.
    EXPECT_EQ(state.lastResultPlayType(), PLAY_TYPE_NONE);
    EXPECT_TRUE(user(0) == before0);
    EXPECT_TRUE(user(1) == before1);
}

// Online play on the consumer screen counts as a match but follows other rules: a draw goes to the
// peer, here side 1, the local side stays 0 whoever wins, and no ladder is built. Ranked play
// moves the points, casual play does not.
TEST_F(SettlementTest, OnlineTypesOnTheConsumerScreenKeepTheirOwnClauses) {
    const struct Case {
        const char* name;
        std::int32_t playType;
        std::int32_t resultCode;
        std::int32_t winner;
        bool progress;
        std::uint8_t loadedFlag;
    } cases[] = {
        {"ranked, side 1 wins", PLAY_TYPE_RANKED, 1, 1, true, 1},
        {"ranked draw goes to the peer", PLAY_TYPE_RANKED, SIDE_NONE, 1, true, 1},
        {"casual, side 0 wins", PLAY_TYPE_CASUAL, 0, 0, false, 0},
        {"casual draw goes to the peer", PLAY_TYPE_CASUAL, SIDE_NONE, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        versus(c.resultCode, 0, c.playType);
        // Both options would end the play of an offline winner at once. Here they must have no
        // effect, so the winner still gets RESULT_CODE_STAYS.
        options.forcedLeave = 1;
        options.streakLimit = 1;
        for (std::int32_t side = 0; side < 2; ++side) {
            // The 2 pushed last is at entry 0, so a win would make the row 1 2 1 that the seesaw
            // plate looks for; the plates checked below must stay away even so.
            user(side).pushVersusResult(1);
            user(side).pushVersusResult(2); // a win would make 1 2 1
        }
        firstGlobalRandom().seed(1, 2, 3, 4);
        const ::ResultSettlement result = settle(CONSUMER);
        EXPECT_EQ(result.kind, RESULT_KIND_SELECT);
        EXPECT_EQ(result.winnerSide, c.winner);
        EXPECT_EQ(result.resultCodes[c.winner], RESULT_CODE_STAYS); // no leave request
        EXPECT_EQ(state.localSide(), 0);
        EXPECT_FALSE(state.ladderBuilt());
        EXPECT_EQ(result.records[0].loadedFlag, c.loadedFlag);
        EXPECT_EQ(user(c.winner).playerExp() > 0, c.progress);
        for (const std::int32_t plate : {100, 112, 113, 116})
            EXPECT_FALSE(user(1).ownsPlate(plate) || user(0).ownsPlate(plate)) << plate;
        // Not all plates are held back: side 1 gets 97 whether it wins or loses.
        EXPECT_TRUE(user(1).ownsPlate(97));
    }
}

// With a net play status the consumer screen grants plates to the local side alone, although the
// peer's counters go up as usual. The arcade screen does not look at the status, so the same side
// 1 gets its full set there.
TEST_F(SettlementTest, ANetPlayStatusKeepsThePeersPlatesOffThisMachine) {
    netStatus = true;
    versus(1, 0, PLAY_TYPE_CASUAL);
    settle(CONSUMER);
    EXPECT_EQ(ownedPlates(user(0)), (Plates{97, 108, 155}));
    EXPECT_EQ(ownedPlates(user(1)), Plates{});
    EXPECT_EQ(offlineWins(1), 1); // the counters still move

    versus(1, 0, PLAY_TYPE_VERSUS);
    settle(ARCADE); // the arcade screen grants directly
    EXPECT_EQ(ownedPlates(user(1)), (Plates{6, 97, 100, 101, 112, 113, 155}));
}

// Without a loaded profile the match still counts: battles, wins, streak, gold, character wins,
// region and day all move. Plates are refused, and the record shows the default name.
TEST_F(SettlementTest, AProfileNeverLoadedGetsEveryCounterButNoPlate) {
    for (const std::int32_t mode : {ARCADE, CONSUMER}) {
        SCOPED_TRACE(modeName(mode));
        join(0, 3, 5);
        join(1, 7, 9, false);
        finishMatch(PLAY_TYPE_VERSUS, 0, 1);
        // A time-up win grants plate 117 to a loaded profile, so the empty set below shows that
        // this path checks the profile too.
        tally(1).counters[MatchTally::TIME_UP_WINS] = 1;
        const ::ResultSettlement result = settle(mode);
        EXPECT_EQ(ownedPlates(user(1)), Plates{});
        EXPECT_EQ(user(1).battleCount(RECORD_KIND_OFFLINE), 1);
        EXPECT_EQ(offlineWins(1), 1);
        EXPECT_EQ(user(1).currentContWinCount(RECORD_KIND_OFFLINE), 1);
        EXPECT_EQ(user(1).timeupWinCount(), 1);
        EXPECT_EQ(user(1).gold(), 5);
        EXPECT_EQ(user(1).charaStats(7).totalWinCount(), 1);
        EXPECT_TRUE(user(1).playWeekDay(2));
        EXPECT_EQ(user(1).regionId(), 48);
        EXPECT_EQ(result.records[1].loadedFlag, 0);
        EXPECT_EQ(result.records[1].displayName, std::u16string(UserData::DEFAULT_DISPLAY_NAME));
    }
}

// Granting sets plates and never clears them. The defeat earns 97 and 108 anyway and they stay
// set, while 101 and 250 are not earned here and must be kept.
TEST_F(SettlementTest, APlateAlreadyOwnedStaysOwned) {
    versus(0);
    for (const std::int32_t plate : {97, 101, 108, 250})
        user(1).setPlateOwned(plate, true);
    settle(ARCADE);
    EXPECT_EQ(ownedPlates(user(1)), unite(challengerLoserBase(), {101, 250}));
}

TEST_F(SettlementTest, AnUnjoinedSideIsSkippedAndItsRecordCleared) {
    // Side 1 never joins. Its record has to come out cleared and its profile untouched, while side
    // 0 is settled as usual.
    join(0, 3, 5);
    finishMatch(PLAY_TYPE_TRAINING, 0, SIDE_NONE);
    const ::ResultSettlement result = settle(ARCADE);
    EXPECT_EQ(result.records[0].loadedFlag, 1);
    EXPECT_EQ(result.records[1].loadedFlag, 0);
    EXPECT_EQ(user(1).regionId(), 0);
    EXPECT_EQ(user(0).lastPlayCharaId1(), 3);
    EXPECT_EQ(user(0).lastPlayCharaId2(), 5);
    EXPECT_EQ(user(0).lastPlayCharaColorId1(), 1);
}

// The record and the profile part ways on the seventh day: the record shows the full week, while
// the profile's marks start over and the bonus goes up by one. A day already marked changes
// nothing.
TEST_F(SettlementTest, WeekDayMarksFillMondayFirstAndPayTheWeekBonus) {
    const struct Case {
        const char* name;
        DateTime now;
        std::uint8_t marksBefore[7];
        std::uint8_t record[7];
        std::uint8_t marksAfter[7];
        std::int32_t bonus;
    } cases[] = {
        {"Monday", date(2024, 6, 10), {}, {1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, 0},
        {"Sunday", date(2024, 6, 16), {}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, 0},
        {"the seventh day",
         date(2024, 6, 13),
         {1, 1, 1, 0, 1, 1, 1},
         {1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 0, 0, 0},
         1},
        {"a day played twice",
         date(2024, 6, 14),
         {0, 0, 0, 0, 1, 0, 0},
         {0, 0, 0, 0, 1, 0, 0},
         {0, 0, 0, 0, 1, 0, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        join(0, 3, 5);
        finishMatch(PLAY_TYPE_TRAINING, 0, SIDE_NONE);
        for (int day = 0; day < 7; ++day)
            user(0).setPlayWeekDay(day, c.marksBefore[day] != 0);
        // Starting from 4 instead of 0 shows that the bonus is added: 5 after a full week, 4
        // otherwise.
        user(0).setWeekBonusWorkGame(4);
        // The settlement reads this clock, so the date has to be set before it runs. 13 June 2024
        // is a Thursday, index 3, the one day missing in the third case.
        testNow() = c.now;
        const ::ResultSettlement result = settle(CONSUMER);
        for (int day = 0; day < 7; ++day) {
            EXPECT_EQ(result.records[0].weekdayMarks[day], c.record[day]) << "day " << day;
            EXPECT_EQ(user(0).playWeekDay(day), c.marksAfter[day] != 0) << "day " << day;
        }
        EXPECT_EQ(user(0).weekBonusWorkGame(), 4 + c.bonus);
    }
}

// The day has three periods, and the minutes on both sides of each border are tested: 14:59 is
// still the first, 15:00 and 19:59 the second, 20:00 the third. As with the week, the third mark
// fills the record, clears the profile and adds one to the bonus, here 7 to 8.
TEST_F(SettlementTest, PeriodMarksSplitTheDayAtThreeAndEightPm) {
    const struct Case {
        int hour;
        int minute;
        std::uint8_t marksBefore[3];
        std::uint8_t record[3];
        std::uint8_t marksAfter[3];
        std::int32_t bonus;
    } cases[] = {
        {14, 59, {}, {1, 0, 0}, {1, 0, 0}, 0},       {15, 0, {}, {0, 1, 0}, {0, 1, 0}, 0},
        {19, 59, {}, {0, 1, 0}, {0, 1, 0}, 0},       {20, 0, {}, {0, 0, 1}, {0, 0, 1}, 0},
        {20, 0, {1, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        join(0, 3, 5);
        finishMatch(PLAY_TYPE_TRAINING, 0, SIDE_NONE);
        for (int period = 0; period < 3; ++period)
            user(0).setPlayTimePeriod(period, c.marksBefore[period] != 0);
        user(0).setTimeBonusWorkGame(7);
        testNow() = date(2024, 6, 12, c.hour, c.minute);
        const ::ResultSettlement result = settle(ARCADE);
        for (int period = 0; period < 3; ++period) {
            EXPECT_EQ(result.records[0].periodMarks[period], c.record[period]) << period;
            EXPECT_EQ(user(0).playTimePeriod(period), c.marksAfter[period] != 0) << period;
        }
        EXPECT_EQ(user(0).timeBonusWorkGame(), 7 + c.bonus);
    }
}

// The dates include the hard leap years: 29 February 2000 exists, and 1 March 2100 is a Monday
// only if 2100 has no 29 February.
TEST(ResultDates, WeekDaysCountFromMonday) {
    const struct Case {
        DateTime date;
        std::int32_t day;
    } cases[] = {
        {date(2024, 6, 10), 0}, {date(2024, 6, 16), 6}, {date(1970, 1, 1), 3},
        {date(2000, 2, 29), 1}, {date(2023, 1, 1), 6},  {date(2100, 3, 1), 0},
        {DateTime(), 5}, // an unknown time reads as 0000-01-01, a Saturday
    };
    for (const Case& c : cases)
        EXPECT_EQ(playWeekDayOfDate(c.date), c.day)
            << c.date.year << "-" << int(c.date.month) << "-" << int(c.date.day);
}

TEST(ResultPlates, CharacterPlateBasesAndTheStreakLimits) {
    // The base of a character is the result at offset 0: 42 for id 1, 22 for id 4 (26 - 4) and 326
    // for id 16 (328 - 2). The bases do not rise with the ids, so one cannot be worked out from
    // another.
    EXPECT_EQ(charaPlate(1, 0), 42);
    EXPECT_EQ(charaPlate(4, 4), 26);
    EXPECT_EQ(charaPlate(16, 2), 328);
    // Ids without plates give -1, which callers must not use as a plate number.
    for (const std::int32_t id : {0, 17, 18, 20, -1, 255})
        EXPECT_EQ(charaPlate(id, 0), -1) << id;
    // Indexed by the option: 1 to 4 give limits of 1, 3, 5 and 10, and 0 as well as anything from
    // 5 up means no limit.
    const std::int32_t limits[] = {0, 1, 3, 5, 10, 0, 0};
    for (std::int32_t option = 0; option < 7; ++option)
        EXPECT_EQ(streakLimitOfOption(option), limits[option]) << option;
}

// Without a net play status both sides are granted. With one, the side has to be the local side,
// so when there is no local side neither is granted.
TEST(ResultPlates, GrantUnlessRemoteSkipsOnlyThePeersSide) {
    const struct Case {
        bool status;
        std::int32_t localSide;
        std::int32_t side;
        bool granted;
    } cases[] = {
        {false, 0, 1, true}, {true, 0, 0, true},          {true, 0, 1, false},
        {true, 1, 0, false}, {true, SIDE_NONE, 0, false}, {false, SIDE_NONE, 1, true},
    };
    for (const Case& c : cases) {
        UserData user;
        // A profile that is not registered gets no plate at all, which would make the granted
        // cases fail for another reason.
        user.setRegistered(true);
        grantPlateUnlessRemote({c.status, c.localSide}, c.side, &user, 97);
        EXPECT_EQ(user.ownsPlate(97), c.granted) << c.status << c.localSide << c.side;
    }
    grantPlateUnlessRemote({}, 0, nullptr, 97); // no profile: nothing
}

TEST(ResultOptionsLookUp, ReadsTheThreeResultOptionsOfTheSaveBlocks) {
    SmallHeaps heaps;
    OptionBlocks blocks;
    // The option is passed on as it is stored: 3 stays 3 in the result, and streakLimitOfOption()
    // turns it into the limit of 5. The three values differ from one another where possible, so
    // that fields mixed up in the look-up show.
    blocks.options.streakThreshold = 3;
    blocks.options.resultScreen = 0;
    blocks.options.resultFlag = 1;
    SettlementState state;
    state.setSaveBlocks(&blocks);
    const ResultOptions options = resultOptionsOf(state);
    EXPECT_EQ(options.streakLimit, 3);
    EXPECT_EQ(options.continueOffered, 0);
    EXPECT_EQ(options.forcedLeave, 1);
    const ResultSettlementInput input = resultSettlementInputFor(GAMEMODE_RESULT, state);
    EXPECT_EQ(input.state, &state);
    EXPECT_EQ(input.mode, GAMEMODE_RESULT);
    EXPECT_FALSE(input.netPlayStatusExists);
    // An input with nothing filled in gives the default result, game over without a winner,
    // instead of touching a state.
    const ::ResultSettlement none = settleResultStatistics(ResultSettlementInput());
    EXPECT_EQ(none.kind, RESULT_KIND_GAME_OVER);
    EXPECT_EQ(none.winnerSide, SIDE_NONE);
}

} // namespace result_settlement_tests
