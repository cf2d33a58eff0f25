// What a finished match does to the profiles of its players: the rank points and rank of the
// player, the experience, level and favourite value of each character used, and the player's
// best character. Pure functions over the rank table and the level thresholds
// (game/app/rank_tables.h), and the settlement steps built from them, which the result screens
// run one by one (each step can be gated on its own). Every profile value goes through the
// saturating setters of the profile.
#pragma once

#include <cstdint>

class CharaStatRecord;
class UserData;

constexpr std::int32_t RANK_POINTS_MAX = 999999;
constexpr std::int32_t CHARA_EXP_MAX = 999999;
constexpr std::int32_t LEVEL_MAX = 99;

// The rank 0..15 the points reach (promotion: the highest rank whose minimum they reach).
std::int32_t rankOfPoints(std::int32_t points);
// The rank 0..16 the points keep (demotion: the lowest rank whose second threshold they do not
// exceed; 16 above every threshold).
std::int32_t rankOfPointsUpper(std::int32_t points);

// The points a match is worth: 200, plus the clock bonus s = trunc(a x 20 + b x 20) in single
// precision, plus the rank-step bonus from the winner's row for d = loser - winner clamped to
// -3..3. Ranks outside 0..15 read rank 0's row. Between 44 and 420.
std::int32_t rankPointBase(std::int32_t winnerRank, std::int32_t loserRank, float a, float b);
// The points the loser loses: the base times the loser's row multiplier, truncated.
std::int32_t rankPointsWithMultiplier(std::int32_t winnerRank, std::int32_t loserRank, float a,
                                      float b);
// The experience each winning character gains: the base x 0.8, truncated.
std::int32_t rankPointsReduced(std::int32_t winnerRank, std::int32_t loserRank, float a, float b);
// The experience each losing character loses: the loss in points x 0.6, truncated.
std::int32_t rankPointsWithMultiplierReduced(std::int32_t winnerRank, std::int32_t loserRank,
                                             float a, float b);

// The level 1..99 of an experience: one more than the index of the highest threshold reached.
std::int32_t levelOfExp(std::int32_t exp);
// The favourite value after a match with that many continued uses: 50 once it reached 100,
// else fav + 5 + min(2 x uses, 20) within 0..100.
std::int32_t nextFavValue(std::int32_t fav, std::int32_t uses);

// The two ranks both settlements use (held when the match ended, read before either side is
// settled) and the clock ratios a and b of the match (each 0..1).
struct MatchRanks {
    std::int32_t winnerRank = 0;
    std::int32_t loserRank = 0;
    float a = 0.0f;
    float b = 0.0f;
};

// What a points step did: the points before and after, and the rank it computed (the winner:
// the rank the new points reach; the loser: the rank stored afterwards).
struct RankPointsChange {
    std::int32_t oldPoints = 0;
    std::int32_t newPoints = 0;
    std::int32_t rank = 0;
};

// What an experience step did to one character.
struct CharaExpChange {
    std::int32_t oldExp = 0;
    std::int32_t oldLevel = 1;
    std::int32_t newExp = 0;
    std::int32_t newLevel = 1;
};

struct ProgressChange {
    RankPointsChange points;
    CharaExpChange main;
    CharaExpChange partner;
};

// Winner, points step: the points grow by the base; the rank rises to the one they reach, a
// win never lowers it.
RankPointsChange applyWinnerPointsStep(UserData& winner, const MatchRanks& ranks);
// Winner, experience step for one character (main first, then the partner).
CharaExpChange applyWinnerExperienceStep(CharaStatRecord& chara, const MatchRanks& ranks);
// Loser, points step, by the kind of the rank held: kind 1 keeps the points, kind 2 never falls
// below the rank's floor (the previous rank's second threshold + 1), kind 0 loses them and is
// demoted to the rank they keep. A loss never raises the rank.
RankPointsChange applyLoserPointsStep(UserData& loser, const MatchRanks& ranks);
// Loser, experience step for one character: never below the threshold of the level it holds,
// so a defeat never costs a level.
CharaExpChange applyLoserExperienceStep(CharaStatRecord& chara, const MatchRanks& ranks);
// Favourite step of either side: the main character with the profile's first continued-use
// counter, then the partner with the second (the same record twice when they are one).
void applyFavouriteStep(const UserData& player, CharaStatRecord& main, CharaStatRecord& partner);
// Best-character step: the character of the highest level (the first id on a tie) becomes the
// best character; with every level 0 the stored value stays.
void updateBestCharacter(UserData& player);

// The four steps in order: points, experience (main, partner), favourite, best character.
ProgressChange applyWinnerProgress(UserData& winner, CharaStatRecord& main,
                                   CharaStatRecord& partner, const MatchRanks& ranks);
ProgressChange applyLoserProgress(UserData& loser, CharaStatRecord& main, CharaStatRecord& partner,
                                  const MatchRanks& ranks);
