/*
 * Turns the outcome of a match into new points, ranks, experience, levels and favourite values.
 * One base value, rankPointBase, feeds every gain and loss; the loser's experience loss is derived
 * from the already truncated point loss. The step functions apply these amounts to the profile
 * objects and report the values before and after. settle runs the steps in a fixed order for
 * either side, with the winner's or loser's functions passed in. All steps take the ranks from the
 * same MatchRanks, so a rank stored by one step does not change the amounts of the next.
 */
#include "game/screens/rank_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/app/rank_tables.h"
#include "game/profile/chara_stat_record.h"
#include "game/profile/user_data.h"

namespace {

constexpr std::int32_t BASE_POINTS = 200;
constexpr std::int32_t RANK_STEP_LIMIT = 3;
constexpr std::int32_t HIGHEST_RANK = RANK_COUNT - 1;
constexpr float CLOCK_WEIGHT = 20.0f;
constexpr float WIN_EXP_FACTOR = 0.8f;
constexpr float LOSS_EXP_FACTOR = 0.6f;
constexpr std::int32_t FAV_MAX = 100;
constexpr std::int32_t FAV_AFTER_MAX = 50;
constexpr std::int32_t FAV_GAIN = 5;
constexpr std::int32_t FAV_USE_BONUS_MAX = 20;
// Kind 1 has no constant here: a row of neither kind below leaves both the points and the rank
// alone.
constexpr std::uint32_t RANK_KIND_NORMAL = 0;
constexpr std::uint32_t RANK_KIND_FLOOR = 2;

const RankRow& rowOf(std::int32_t rank) {
    return rankRow(rank >= 0 && rank <= HIGHEST_RANK ? rank : 0);
}

std::int32_t threshold(std::int32_t levelIndex) {
    return static_cast<std::int32_t>(levelExpThreshold(levelIndex));
}

} // namespace

// Searches from the top, so the first minimum reached belongs to the highest rank. The 64-bit cast
// keeps the comparison signed, and negative points end at rank 0.
std::int32_t rankOfPoints(std::int32_t points) {
    for (std::int32_t r = HIGHEST_RANK; r >= 1; --r)
        if (static_cast<std::int64_t>(rankRow(r).minimumPoints) <= points)
            return r;
    return 0;
}

std::int32_t rankOfPointsUpper(std::int32_t points) {
    for (std::int32_t r = 0; r <= HIGHEST_RANK; ++r)
        if (static_cast<std::int64_t>(rankRow(r).secondThreshold) >= points)
            return r;
    // Not a valid row index: callers have to bound it, as applyLoserPointsStep does with the rank
    // held.
    return RANK_COUNT;
}

std::int32_t rankPointBase(std::int32_t winnerRank, std::int32_t loserRank, float a, float b) {
    const RankRow& winner = rowOf(winnerRank);
    const std::int32_t w = winnerRank >= 0 && winnerRank <= HIGHEST_RANK ? winnerRank : 0;
    const std::int32_t l = loserRank >= 0 && loserRank <= HIGHEST_RANK ? loserRank : 0;
    // A winner of rank 2 against a loser of rank 7 gives 5, clamped to 3, so the bonus is three
    // times the winner row's winGain.
    const std::int32_t d = std::clamp(l - w, -RANK_STEP_LIMIT, RANK_STEP_LIMIT);
    std::int32_t bonus = 0;
    if (d > 0)
        bonus = d * static_cast<std::int32_t>(winner.winGain);
    else if (d < 0)
        bonus = -d * winner.lossStep;
    // Single precision on purpose: the sum rounds as the stored values were computed.
    const float clock = (a * CLOCK_WEIGHT + 0.0f) + b * CLOCK_WEIGHT;
    // With a = 0.5 and b = 1 the clock gives 10 + 20 = 30, so a match between equal ranks is worth
    // 230.
    const auto s = static_cast<std::int32_t>(clock);
    return BASE_POINTS + s + bonus;
}

std::int32_t rankPointsWithMultiplier(std::int32_t winnerRank, std::int32_t loserRank, float a,
                                      float b) {
    const float base = static_cast<float>(rankPointBase(winnerRank, loserRank, a, b));
    return static_cast<std::int32_t>(base * rowOf(loserRank).pointMultiplier);
}

std::int32_t rankPointsReduced(std::int32_t winnerRank, std::int32_t loserRank, float a, float b) {
    const float base = static_cast<float>(rankPointBase(winnerRank, loserRank, a, b));
    return static_cast<std::int32_t>(base * WIN_EXP_FACTOR);
}

std::int32_t rankPointsWithMultiplierReduced(std::int32_t winnerRank, std::int32_t loserRank,
                                             float a, float b) {
    // Starts from the truncated loss: a base of 235 with a multiplier of 0.5 costs 117 points, and
    // 117 x 0.6 gives 70 experience.
    const float lost = static_cast<float>(rankPointsWithMultiplier(winnerRank, loserRank, a, b));
    return static_cast<std::int32_t>(lost * LOSS_EXP_FACTOR);
}

// Threshold index i belongs to level i + 1. Experience below even the first threshold still counts
// as level 1.
std::int32_t levelOfExp(std::int32_t exp) {
    for (std::int32_t i = LEVEL_MAX - 1; i >= 0; --i)
        if (exp >= threshold(i))
            return i + 1;
    return 1;
}

std::int32_t nextFavValue(std::int32_t fav, std::int32_t uses) {
    if (fav >= FAV_MAX)
        return FAV_AFTER_MAX;
    // Doubled in 64 bits so that a large counter cannot overflow. With fav 90 and 8 uses the sum
    // is 90 + 5 + 16 = 111, stored as 100; the match after that drops it to 50.
    const std::int64_t bonus =
        std::min<std::int64_t>(2 * static_cast<std::int64_t>(uses), FAV_USE_BONUS_MAX);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(fav) + FAV_GAIN + bonus, 0, FAV_MAX));
}

RankPointsChange applyWinnerPointsStep(UserData& winner, const MatchRanks& ranks) {
    RankPointsChange change;
    change.oldPoints = winner.playerExp();
    // Added in 64 bits and clamped before the setter: 999900 + 230 is stored as 999999. The new
    // points are then read back, so the rank follows what the profile really holds.
    const std::int64_t sum = static_cast<std::int64_t>(change.oldPoints) +
                             rankPointBase(ranks.winnerRank, ranks.loserRank, ranks.a, ranks.b);
    winner.setPlayerExp(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, RANK_POINTS_MAX)));
    change.newPoints = winner.playerExp();
    change.rank = rankOfPoints(change.newPoints);
    // Compared with the rank held when the match ended, not with the profile's present one.
    // change.rank reports the rank the points reach even when nothing is stored.
    if (ranks.winnerRank < change.rank)
        winner.setPlayerRankId(change.rank);
    return change;
}

CharaExpChange applyWinnerExperienceStep(CharaStatRecord& chara, const MatchRanks& ranks) {
    CharaExpChange change;
    change.oldExp = chara.exp();
    // The old level is derived from the experience, not read from the record, whose stored level
    // is overwritten below.
    change.oldLevel = levelOfExp(change.oldExp);
    const std::int64_t sum = static_cast<std::int64_t>(change.oldExp) +
                             rankPointsReduced(ranks.winnerRank, ranks.loserRank, ranks.a, ranks.b);
    chara.setExp(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, CHARA_EXP_MAX)));
    chara.setLevel(levelOfExp(chara.exp()));
    change.newExp = chara.exp();
    change.newLevel = chara.level();
    return change;
}

RankPointsChange applyLoserPointsStep(UserData& loser, const MatchRanks& ranks) {
    RankPointsChange change;
    change.oldPoints = loser.playerExp();
    change.newPoints = change.oldPoints;
    const std::int32_t held = loser.playerRankId();
    change.rank = held;
    // A rank outside the table has no row to apply, so points and rank stay as they are and the
    // change reports no difference.
    if (held < 0 || held > HIGHEST_RANK)
        return change;
    const RankRow& row = rankRow(held);
    // Rank 0 has no previous row and uses its own, which keeps the index from reaching -1.
    const RankRow& previous = rankRow(held == 0 ? 0 : held - 1);
    const std::int64_t lost =
        rankPointsWithMultiplier(ranks.winnerRank, ranks.loserRank, ranks.a, ranks.b);
    std::int64_t points = change.oldPoints;
    // For a floor row whose previous second threshold is 2999, a loss of 200 from 3100 stops at
    // 3000; a normal row would go down to 2900.
    if (row.kind == RANK_KIND_NORMAL)
        points -= lost;
    else if (row.kind == RANK_KIND_FLOOR)
        points = std::clamp<std::int64_t>(points - lost,
                                          static_cast<std::int64_t>(previous.secondThreshold) + 1,
                                          RANK_POINTS_MAX);
    loser.setPlayerExp(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(points, 0, RANK_POINTS_MAX)));
    change.newPoints = loser.playerExp();
    // The demotion rule alone would promote a loser whose points still lie above the rank's own
    // line (rank 6 at 9300 keeps rank 7's points); a defeat only ever lowers the rank.
    if (row.kind == RANK_KIND_NORMAL)
        loser.setPlayerRankId(std::min(held, rankOfPointsUpper(change.newPoints)));
    change.rank = loser.playerRankId();
    return change;
}

CharaExpChange applyLoserExperienceStep(CharaStatRecord& chara, const MatchRanks& ranks) {
    CharaExpChange change;
    change.oldExp = chara.exp();
    change.oldLevel = levelOfExp(change.oldExp);
    const std::int32_t level = chara.level();
    // Level 5 may not fall below threshold index 4. This uses the level stored in the record; one
    // outside 1..99 has no threshold and gets a floor of 0.
    const std::int64_t floor = level >= 1 && level <= LEVEL_MAX ? threshold(level - 1) : 0;
    const std::int64_t lost =
        rankPointsWithMultiplierReduced(ranks.winnerRank, ranks.loserRank, ranks.a, ranks.b);
    chara.setExp(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(change.oldExp - lost, floor, CHARA_EXP_MAX)));
    chara.setLevel(levelOfExp(chara.exp()));
    change.newExp = chara.exp();
    change.newLevel = chara.level();
    return change;
}

void applyFavouriteStep(const UserData& player, CharaStatRecord& main, CharaStatRecord& partner) {
    // When both references name one record, the second line starts from the first one's result:
    // fav 95 with no uses becomes 100, then 50.
    main.setFav(nextFavValue(main.fav(), player.charaContUseWork1()));
    partner.setFav(nextFavValue(partner.fav(), player.charaContUseWork2()));
}

void updateBestCharacter(UserData& player) {
    std::int32_t best = player.maxClearCharaId();
    std::int32_t top = 0;
    for (std::int32_t id = 1; id <= PROFILE_CHARA_COUNT; ++id) {
        const std::int32_t level = player.charaStats(id).level();
        // The strict comparison keeps the lowest id on a tie and lets no level 0 replace the
        // stored character.
        if (level > top) {
            top = level;
            best = id;
        }
    }
    // The setter would store character 1 for 0; best is 0 only when the field already holds
    // none, which it then keeps.
    if (best != 0)
        player.setMaxClearCharaId(best);
}

namespace {

// The four steps in their order, with the side's own points and experience steps.
ProgressChange settle(UserData& player, CharaStatRecord& main, CharaStatRecord& partner,
                      const MatchRanks& ranks,
                      RankPointsChange (*pointsStep)(UserData&, const MatchRanks&),
                      CharaExpChange (*experienceStep)(CharaStatRecord&, const MatchRanks&)) {
    ProgressChange change;
    change.points = pointsStep(player, ranks);
    change.main = experienceStep(main, ranks);
    change.partner = experienceStep(partner, ranks);
    applyFavouriteStep(player, main, partner);
    // Has to come last, because it compares the levels the experience steps have just stored. It
    // reads them from player, so main and partner should be records of that same profile.
    updateBestCharacter(player);
    return change;
}

} // namespace

ProgressChange applyWinnerProgress(UserData& winner, CharaStatRecord& main,
                                   CharaStatRecord& partner, const MatchRanks& ranks) {
    return settle(winner, main, partner, ranks, &applyWinnerPointsStep, &applyWinnerExperienceStep);
}

ProgressChange applyLoserProgress(UserData& loser, CharaStatRecord& main, CharaStatRecord& partner,
                                  const MatchRanks& ranks) {
    return settle(loser, main, partner, ranks, &applyLoserPointsStep, &applyLoserExperienceStep);
}
