// The rank, experience, level and favourite rules: the rank table and level thresholds against
// the published rows, the pure functions on their telling values, the settlement steps on the
// examples that matter (floors, demotion, a defeat that must not promote), and a property run
// over seeded random profiles and outcomes.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "game/app/rank_tables.h"
#include "game/profile/chara_stat_record.h"
#include "game/profile/user_data.h"
#include "game/screens/rank_rules.h"

namespace rank_rules_tests {

// The expected rows are written out by hand and not read from the table, so a number changed in
// the rank table has to be changed here as well.
TEST(RankTables, HoldThePublishedRows) {
    struct Row {
        // kind decides how a defeat takes points in applyLoserPointsStep: 1 takes none, 2 stops at
        // the row's minimum, and 0 lets the points fall and the rank with them.
        std::uint32_t kind, minimum, second, gain;
        // Signed, because it is the amount per rank taken off the match's worth when the winner of
        // this rank beats a lower one.
        std::int32_t loss;
        // Share of the match's worth that a loser of this rank pays. It is 0 for rows 0 to 4,
        // which is what spares the low ranks.
        float multiplier;
        const char16_t* key;
    };
    // The array is sized by RANK_COUNT and not by its initialisers: if the count grew, the added
    // rows here would be zero with a null key, and they would need filling in before the loop
    // reads them.
    const Row rows[RANK_COUNT] = {
        {1, 0, 0, 28, 0, 0.0f, u"userrank_soldier1"},
        {1, 500, 0, 24, -4, 0.0f, u"userrank_soldier2"},
        {1, 1000, 0, 20, -8, 0.0f, u"userrank_soldier3"},
        {1, 2000, 0, 16, -12, 0.0f, u"userrank_soldier4"},
        {1, 4000, 5999, 12, -16, 0.0f, u"userrank_soldier5"},
        {2, 6000, 7000, 60, -32, 0.5f, u"userrank_tessar_E"},
        {0, 8000, 9000, 54, -34, 0.65f, u"userrank_tessar_D"},
        {0, 10000, 15000, 48, -36, 0.8f, u"userrank_tessar_D2"},
        {0, 20000, 25000, 42, -38, 0.95f, u"userrank_tessar_C"},
        {0, 30000, 35000, 36, -40, 1.1f, u"userrank_tessar_C2"},
        {0, 40000, 45000, 30, -42, 1.25f, u"userrank_tessar_B"},
        {0, 50000, 55000, 24, -44, 1.4f, u"userrank_tessar_B2"},
        {0, 60000, 65000, 18, -46, 1.55f, u"userrank_tessar_A"},
        {0, 70000, 75000, 12, -48, 1.7f, u"userrank_tessar_A2"},
        {0, 80000, 85000, 6, -50, 1.85f, u"userrank_soultessar"},
        {0, 90000, 95000, 0, -52, 2.0f, u"userrank_valdrintessar"},
    };
    for (int r = 0; r < RANK_COUNT; ++r) {
        SCOPED_TRACE(r);
        const RankRow& row = rankRow(r);
        EXPECT_EQ(row.kind, rows[r].kind);
        EXPECT_EQ(row.minimumPoints, rows[r].minimum);
        EXPECT_EQ(row.secondThreshold, rows[r].second);
        EXPECT_EQ(row.winGain, rows[r].gain);
        EXPECT_EQ(row.lossStep, rows[r].loss);
        // The single-precision values themselves, not a nearby double.
        EXPECT_EQ(row.pointMultiplier, rows[r].multiplier);
        EXPECT_EQ(row.textureId, rows[r].key);
    }
    // Index k holds the experience at which level k + 1 begins: index 1 (500) opens level 2 and
    // index 98 (571183) opens level 99.
    const std::pair<int, std::uint32_t> thresholds[] = {{0, 0},      {1, 500},     {2, 1020},
                                                        {3, 1561},   {4, 2123},    {9, 5291},
                                                        {49, 72917}, {97, 548734}, {98, 571183}};
    for (const auto& [index, value] : thresholds)
        EXPECT_EQ(levelExpThreshold(index), value) << index;
}

// rankOfPoints takes the highest rank whose minimum is reached. rankOfPointsUpper takes the first
// rank whose second threshold is not below the points: 9000 equals the threshold of rank 6 and
// gives 6, while 9001 passes it and gives 7. Above 95000 it returns 16, which equals RANK_COUNT
// and is no row of the table, so a caller must bound the result before using it as an index.
TEST(RankRules, RanksOfPointsPromoteByMinimumAndKeepBySecondThreshold) {
    const std::pair<std::int32_t, std::int32_t> promotion[] = {
        {-1, 0},   {0, 0},      {499, 0},    {500, 1},    {5999, 4},
        {6000, 5}, {89999, 14}, {90000, 15}, {999999, 15}};
    for (const auto& [points, rank] : promotion)
        EXPECT_EQ(rankOfPoints(points), rank) << points;
    // Ranks 1..3 keep no points (their second threshold is 0), so any points above 0 keep 4.
    const std::pair<std::int32_t, std::int32_t> demotion[] = {{0, 0},    {1, 4},      {5999, 4},
                                                              {6000, 5}, {9000, 6},   {9001, 7},
                                                              {9300, 7}, {95000, 15}, {95001, 16}};
    for (const auto& [points, rank] : demotion)
        EXPECT_EQ(rankOfPointsUpper(points), rank) << points;
}

// The base is 200, plus 40 times the clock ratio, plus a rank bonus. The bonus is loser rank minus
// winner rank, held to -3..3, times a step from the winner's row: the gain when the loser ranks
// higher, the loss step when lower. For 0 over 15 at ratio 1 that is 200 + 40 + 3 x 28 = 324.
// Fractions are cut off, so 39.6 at ratio 0.99 counts as 39.
TEST(RankRules, TheMatchIsWorthTheBasePlusTheClockAndRankBonuses) {
    struct Case {
        std::int32_t winner, loser;
        float ab;
        std::int32_t base;
    };
    const Case cases[] = {
        {6, 6, 0.0f, 200}, {6, 6, 0.99f, 239},
        {5, 8, 0.0f, 380}, {5, 8, 0.5f, 400},   // d = 3, bonus 3 x 60
        {10, 2, 0.0f, 74}, {10, 2, 0.99f, 113}, // d = -8 clamps to -3, bonus 3 x -42
        {15, 0, 0.0f, 44}, {0, 15, 1.0f, 324},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.winner << " over " << c.loser << " at " << c.ab);
        // One ratio is passed for both clock arguments, so each expected base belongs to two equal
        // clocks.
        const std::int32_t base = rankPointBase(c.winner, c.loser, c.ab, c.ab);
        EXPECT_EQ(base, c.base);
        // The multiplier comes from the loser's row, while the bonus inside the base comes from
        // the winner's. With 5 over 8 at ratio 0 the base is 380 and the loser's 0.95 makes it
        // 361.
        const float multiplier = rankRow(c.loser).pointMultiplier;
        const auto lost = static_cast<std::int32_t>(static_cast<float>(base) * multiplier);
        EXPECT_EQ(rankPointsWithMultiplier(c.winner, c.loser, c.ab, c.ab), lost);
        EXPECT_EQ(rankPointsReduced(c.winner, c.loser, c.ab, c.ab),
                  static_cast<std::int32_t>(static_cast<float>(base) * 0.8f));
        // The second factor applies to the amount already cut to an integer, so the order of the
        // two casts is part of the rule: 361 x 0.6 = 216.6 gives 216.
        EXPECT_EQ(rankPointsWithMultiplierReduced(c.winner, c.loser, c.ab, c.ab),
                  static_cast<std::int32_t>(static_cast<float>(lost) * 0.6f));
    }
}

// The pairs sit on both sides of a threshold: 1019 is still level 2 and 1020 is level 3. Negative
// experience counts as level 1, and experience past the last threshold stays at 99.
TEST(RankRules, LevelsFollowTheThresholdsAndStopAtNinetyNine) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-5, 1},    {0, 1},      {499, 1},     {500, 2},     {1019, 2},   {1020, 3},
        {5291, 10}, {72917, 50}, {571182, 98}, {571183, 99}, {999999, 99}};
    for (const auto& [exp, level] : cases)
        EXPECT_EQ(levelOfExp(exp), level) << exp;
}

// Below 100 the value grows by 5 plus 2 per use, with the use part capped at 20: 10 + 5 + 6 = 21
// for 3 uses, and 10 + 5 + 20 = 35 for 50. The sum stops at 100. A value that starts at 100 falls
// to 50 whatever the uses.
TEST(RankRules, TheFavouriteValueGrowsByUseAndFallsBackToFiftyFromTheTop) {
    struct Case {
        std::int32_t fav, uses, next;
    };
    for (const Case c : {Case{0, 0, 5}, Case{10, 3, 21}, Case{10, 50, 35}, Case{99, 10, 100},
                         Case{100, 0, 50}, Case{100, 10, 50}})
        EXPECT_EQ(nextFavValue(c.fav, c.uses), c.next) << c.fav << ", " << c.uses;
}

// Ranks and clock ratios under which a defeat costs exactly lost points (searched over the
// winner's and loser's ranks and the clock), so the settlement examples state their losses.
MatchRanks losing(std::int32_t lost) {
    // The loser's rank is the outer loop and the first hit is returned, so the match found belongs
    // to the lowest loser rank that can cost this amount. That rank need not be the one the test
    // gives its profile.
    for (std::int32_t l = 0; l < RANK_COUNT; ++l)
        for (std::int32_t w = 0; w < RANK_COUNT; ++w)
            for (int k = 0; k <= 100; ++k) {
                const float ab = static_cast<float>(k) / 100.0f;
                if (rankPointsWithMultiplier(w, l, ab, ab) == lost)
                    return {w, l, ab, ab};
            }
    // A failure is recorded but the caller goes on with default ranks, so its later expectations
    // may fail too; this message is the one to read first.
    ADD_FAILURE() << "no match costs " << lost;
    return {};
}

// The step takes the rank held from the profile and the price of the defeat from MatchRanks.
// losing() fixes only the price, so each case can pair any held rank with any loss.
TEST(LoserProgress, ThePointsStepByTheKindOfTheRankHeld) {
    struct Case {
        const char* name;
        std::int32_t rank, points, lost;
        std::int32_t points2, rank2;
    };
    // The floor case computes 6010 - 190 = 5820 and is lifted to the 6000 minimum of rank 5. In
    // the top case rankOfPointsUpper(98850) would answer 16, and keeping the lower of that and the
    // held rank leaves 15.
    const Case cases[] = {
        {"protected ranks lose nothing", 3, 2500, 150, 2500, 3},
        {"a floor rank stops at its floor", 5, 6010, 190, 6000, 5},
        {"down to the second threshold below demotes", 7, 9200, 200, 9000, 6},
        {"one above it keeps the rank", 7, 9201, 200, 9001, 7},
        // The demotion rule alone would set rank 7 here: a defeat never promotes.
        {"a defeat never promotes", 6, 9500, 200, 9300, 6},
        {"beyond every threshold stays at the top", 15, 99000, 150, 98850, 15},
        {"never below zero", 6, 100, 150, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData loser;
        loser.setPlayerRankId(c.rank);
        loser.setPlayerExp(c.points);
        const RankPointsChange change = applyLoserPointsStep(loser, losing(c.lost));
        EXPECT_EQ(change.oldPoints, c.points);
        EXPECT_EQ(change.newPoints, c.points2);
        EXPECT_EQ(loser.playerExp(), c.points2);
        EXPECT_EQ(loser.playerRankId(), c.rank2);
        EXPECT_EQ(change.rank, c.rank2);
    }
}

// The first loop shows that a multiplier of 0 leaves both the player's points and the character's
// experience untouched. The second shows the floor under experience: a defeat cannot take it below
// the start of the level reached.
TEST(LoserProgress, LowRanksLoseNoExperienceAndNoDefeatCostsALevel) {
    // Losers of rank 0..4 carry a multiplier of 0.
    for (std::int32_t rank = 0; rank <= 4; ++rank) {
        UserData loser;
        loser.setPlayerRankId(rank);
        loser.setPlayerExp(3000);
        CharaStatRecord main;
        CharaStatRecord partner;
        main.setExp(2000);
        // The level is stored beside the experience and setExp is not relied on to update it, so
        // the test sets both to a matching pair.
        main.setLevel(levelOfExp(2000));
        const MatchRanks ranks{12, rank, 0.5f, 0.5f};
        const ProgressChange change = applyLoserProgress(loser, main, partner, ranks);
        EXPECT_EQ(loser.playerExp(), 3000) << rank;
        EXPECT_EQ(main.exp(), 2000) << rank;
        EXPECT_EQ(change.main.newExp, 2000) << rank;
    }
    // A character exactly at a threshold keeps it.
    for (const int k : {1, 9, 49, 97}) {
        CharaStatRecord chara;
        const auto at = static_cast<std::int32_t>(levelExpThreshold(k));
        chara.setExp(at);
        chara.setLevel(k + 1);
        // By rankPointsWithMultiplier this match costs 240 x 2.0 = 480. Starting from 500 that
        // would fall back into level 1, so the values stay put through the floor and not because
        // the price is small.
        const CharaExpChange change = applyLoserExperienceStep(chara, {15, 15, 1.0f, 1.0f});
        EXPECT_EQ(change.oldExp, at) << k;
        EXPECT_EQ(change.oldLevel, k + 1) << k;
        EXPECT_EQ(chara.exp(), at) << k;
        EXPECT_EQ(chara.level(), k + 1) << k;
    }
}

// The player's points take the full base and each character takes 0.8 of it. Here the base is 200
// + 3 x 60 = 380, so the points go from 7900 to 8280, which passes the 8000 minimum of rank 6.
TEST(WinnerProgress, PointsAndExperienceGrowWithinTheirLimitsAndTheRankOnlyRises) {
    UserData winner;
    winner.setPlayerRankId(5);
    winner.setPlayerExp(7900);
    CharaStatRecord main;
    // Close enough to the 999999 limit that the gain of 304 would pass it. The level is not set
    // here, so the 99 expected below is written by the step.
    main.setExp(999900);
    CharaStatRecord partner;
    const MatchRanks ranks{5, 8, 0.0f, 0.0f};
    const ProgressChange change = applyWinnerProgress(winner, main, partner, ranks);
    EXPECT_EQ(change.points.oldPoints, 7900);
    EXPECT_EQ(change.points.newPoints, 8280);
    EXPECT_EQ(change.points.rank, 6);
    EXPECT_EQ(winner.playerRankId(), 6);
    EXPECT_EQ(main.exp(), 999999);
    EXPECT_EQ(main.level(), 99);
    EXPECT_EQ(change.partner.newExp, 304); // 380 x 0.8
    EXPECT_EQ(partner.level(), 1);
    // A winner whose rank lies above its points keeps it.
    UserData high;
    // By points alone 300 would be rank 0, so the step has to keep the higher of the held rank and
    // the computed one.
    high.setPlayerRankId(9);
    high.setPlayerExp(100);
    applyWinnerPointsStep(high, {9, 9, 0.0f, 0.0f});
    EXPECT_EQ(high.playerRankId(), 9);
    EXPECT_EQ(high.playerExp(), 300);
}

// Both parameters refer to one stored record, so the partner's part starts from what the main part
// wrote. Each part gains 200 x 0.8 = 160: 1000, then 1160, then 1320.
TEST(WinnerProgress, OneCharacterAsMainAndPartnerIsSettledTwiceMainFirst) {
    UserData winner;
    // The first use counter feeds the main character and the second the partner. Different counts
    // make the order of the two favourite steps visible in the result.
    winner.setCharaContUseWork1(0);
    winner.setCharaContUseWork2(10);
    CharaStatRecord& both = winner.charaStats(4);
    both.setExp(1000);
    both.setFav(90);
    const ProgressChange change = applyWinnerProgress(winner, both, both, {6, 6, 0.0f, 0.0f});
    EXPECT_EQ(change.main.oldExp, 1000);
    EXPECT_EQ(change.partner.oldExp, 1160);
    EXPECT_EQ(both.exp(), 1320);
    // Main first: 90 + 5 = 95, then 95 + 5 + 20 saturates at 100 (partner first would have
    // reached 100 and fallen back to 50).
    EXPECT_EQ(both.fav(), 100);
}

// All levels are cleared first so that the test alone decides which characters count as
// candidates.
TEST(BestCharacter, TheHighestLevelWinsTheFirstIdOnATieAndLevelZeroKeepsTheField) {
    UserData player;
    for (std::int32_t id = 1; id <= PROFILE_CHARA_COUNT; ++id)
        player.charaStats(id).setLevel(0);
    // A profile holding none keeps none: the setter would store character 1 for 0.
    updateBestCharacter(player);
    EXPECT_EQ(player.maxClearCharaId(), 0);
    player.setMaxClearCharaId(5);
    updateBestCharacter(player);
    EXPECT_EQ(player.maxClearCharaId(), 5);
    // Character 7 is given its level before 3, so the expected 3 shows that the tie is settled by
    // id and not by the order of writing.
    player.charaStats(7).setLevel(30);
    player.charaStats(3).setLevel(30);
    player.charaStats(12).setLevel(12);
    updateBestCharacter(player);
    EXPECT_EQ(player.maxClearCharaId(), 3);
}

// Seeded random profiles and outcomes: the limits hold, a win never lowers and a loss never
// raises the rank, a loss never costs a level, and every step reports what it wrote.
TEST(ProgressProperties, HoldOverSeededRandomProfilesAndOutcomes) {
    // The fixed seed makes a failing round repeatable with the same standard library.
    // uniform_int_distribution may map the engine's numbers differently in another one, and adding
    // or moving a draw changes every later value.
    std::mt19937 random(20240611u);
    const auto draw = [&](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(random);
    };
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        UserData player;
        const std::int32_t rank = draw(0, 15);
        player.setPlayerRankId(rank);
        // Mostly points of the rank held, sometimes anything.
        const std::int32_t points =
            draw(0, 3) == 0
                ? draw(0, 999999)
                : static_cast<std::int32_t>(rankRow(rank).minimumPoints) + draw(0, 9999);
        player.setPlayerExp(points);
        player.setCharaContUseWork1(draw(0, 255));
        player.setCharaContUseWork2(draw(0, 255));
        const std::int32_t mainId = draw(1, 20);
        // About one round in five deliberately uses one character in both roles. main and partner
        // then refer to the same record, and the checks below must hold for that too.
        const std::int32_t partnerId = draw(0, 4) == 0 ? mainId : draw(1, 20);
        for (const std::int32_t id : {mainId, partnerId}) {
            CharaStatRecord& chara = player.charaStats(id);
            chara.setExp(draw(0, 999999));
            // About one level in six is drawn freely and may disagree with the experience, which
            // tests the steps on inconsistent profiles as well.
            chara.setLevel(draw(0, 5) == 0 ? draw(1, 99) : levelOfExp(chara.exp()));
            chara.setFav(draw(0, 100));
        }
        const bool won = draw(0, 1) == 1;
        const std::int32_t other = draw(0, 15);
        const float ab = static_cast<float>(draw(0, 100)) / 100.0f;
        const MatchRanks ranks =
            won ? MatchRanks{rank, other, ab, ab} : MatchRanks{other, rank, ab, ab};
        CharaStatRecord& main = player.charaStats(mainId);
        CharaStatRecord& partner = player.charaStats(partnerId);
        const std::int32_t levelsBefore[2] = {main.level(), partner.level()};
        const RankPointsChange points2 =
            won ? applyWinnerPointsStep(player, ranks) : applyLoserPointsStep(player, ranks);
        EXPECT_EQ(points2.oldPoints, points);
        EXPECT_EQ(points2.newPoints, player.playerExp());
        EXPECT_GE(player.playerExp(), 0);
        EXPECT_LE(player.playerExp(), RANK_POINTS_MAX);
        if (won) {
            EXPECT_GE(player.playerRankId(), rank);
        } else {
            EXPECT_LE(player.playerRankId(), rank);
        }
        CharaStatRecord* const charas[2] = {&main, &partner};
        for (int m = 0; m < 2; ++m) {
            CharaStatRecord& chara = *charas[m];
            // Read inside the loop and not before it: when both entries point to one record, the
            // second pass starts from the values the first one wrote.
            const std::int32_t expBefore = chara.exp();
            const std::int32_t levelBefore = chara.level();
            const CharaExpChange change = won ? applyWinnerExperienceStep(chara, ranks)
                                              : applyLoserExperienceStep(chara, ranks);
            EXPECT_EQ(change.oldExp, expBefore);
            // The reported old level is derived from the experience and not from the stored level,
            // so the two may differ when the level was drawn freely.
            EXPECT_EQ(change.oldLevel, levelOfExp(expBefore));
            EXPECT_EQ(change.newExp, chara.exp());
            EXPECT_EQ(change.newLevel, chara.level());
            EXPECT_GE(chara.level(), 1);
            EXPECT_LE(chara.level(), LEVEL_MAX);
            EXPECT_LE(chara.exp(), CHARA_EXP_MAX);
            // Compared with the stored level, so a defeat must also keep a level that lies above
            // what the experience would give. A win carries no such promise, since it may correct
            // that level downwards.
            if (!won) {
                EXPECT_GE(chara.level(), levelBefore);
            }
        }
        // With two different characters this shows that settling the partner afterwards did not
        // lower the main one.
        if (!won && mainId != partnerId) {
            EXPECT_GE(main.level(), levelsBefore[0]);
        }
        applyFavouriteStep(player, main, partner);
        EXPECT_GE(main.fav(), 0);
        EXPECT_LE(main.fav(), 100);
        updateBestCharacter(player);
        // The experience steps have left both drawn characters at level 1 or more, so there is a
        // candidate and the field cannot stay at 0.
        EXPECT_GE(player.maxClearCharaId(), 1);
    }
}

} // namespace rank_rules_tests
