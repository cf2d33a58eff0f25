// What the result screens keep of a settled match, one record per side, and the name plates a
// finished match grants: the plate ids, the per-character plate bases and the rule that keeps
// a net-play peer's plates off this machine.
#pragma once

#include <cstdint>
#include <string>

class UserData;

// The result kind: where the result screen leads when it ends.
constexpr std::int32_t RESULT_KIND_GAME_OVER = 0;      // play types without a branch of their own
constexpr std::int32_t RESULT_KIND_STORY_WON = 2;      // on to the arcade ladder controller
constexpr std::int32_t RESULT_KIND_STORY_CONTINUE = 3; // lost, the continue prompt follows
constexpr std::int32_t RESULT_KIND_STORY_LOST = 4;     // lost without a continue: game over
constexpr std::int32_t RESULT_KIND_VERSUS_NEXT = 5;    // the winner plays on a fresh ladder
constexpr std::int32_t RESULT_KIND_SELECT = 6;         // back to character select
constexpr std::int32_t RESULT_KIND_VERSUS_LEAVE = 7;   // the winner leaves: game over
// The online result screen's kinds.
constexpr std::int32_t RESULT_KIND_ONLINE_REMATCH = 7;  // casual: back to the room
constexpr std::int32_t RESULT_KIND_ONLINE_TOP = 8;      // ranked, or a network failure
constexpr std::int32_t RESULT_KIND_ONLINE_TRAINING = 9; // ranked, taken from the training standby

// A side's result code: 0 until its versus settlement ran, then whether it stays or leaves.
constexpr std::int32_t RESULT_CODE_UNSETTLED = 0;
constexpr std::int32_t RESULT_CODE_STAYS = 1;
constexpr std::int32_t RESULT_CODE_LEAVES = 2;

// What the result screen shows of one side; filled by the settlement.
struct ResultSideRecord {
    static constexpr int WEEK_DAY_COUNT = 7;
    static constexpr int TIME_PERIOD_COUNT = 3;
    static constexpr int VERSUS_ID_COUNT = 3;

    // The profile's loaded flag; the consumer result screen copies it only in ranked online
    // play and keeps 0 otherwise.
    std::uint8_t loadedFlag = 0;
    std::u16string displayName;
    // The profile's marks after this play's mark (Monday first; before, afternoon, evening).
    std::uint8_t weekdayMarks[WEEK_DAY_COUNT] = {};
    std::uint8_t periodMarks[TIME_PERIOD_COUNT] = {};
    std::int32_t plateNo = 0;
    std::int32_t rankId = 0; // the rank held when the screen started
    // The levels shown before the match's gain.
    std::int32_t mainLevel = 0;
    std::int32_t partnerLevel = 0;
    // The battles and wins after the update, and wins / battles (0 without battles): the
    // offline counters, online those of the match's record kind.
    std::int32_t battles = 0;
    std::int32_t wins = 0;
    float winRatio = 0.0f;
    // The rank points and the experience of both characters around the settlement; 0 where no
    // such step ran.
    std::int32_t pointsBefore = 0;
    std::int32_t pointsAfter = 0;
    std::int32_t mainExpBefore = 0;
    std::int32_t mainExpAfter = 0;
    std::int32_t partnerExpBefore = 0;
    std::int32_t partnerExpAfter = 0;
    // The recent opponents and the winning streak (offline, online of the match's record kind)
    // as they were before this match.
    std::int32_t versusIds[VERSUS_ID_COUNT] = {};
    std::int32_t contWins = 0;

    // True when the recent-opponent list is empty: a player new to versus play.
    bool hasNoVersusHistory() const;
};

// Plates of a settled match.
constexpr std::int32_t PLATE_RESULT_SEEN = 155;        // every settled side
constexpr std::int32_t PLATE_VERSUS_PLAYED = 97;       // every versus match
constexpr std::int32_t PLATE_FINISHED_AT_GAUGE1 = 114; // a round lost with gauge 1 full
constexpr std::int32_t PLATE_FINISHED_AT_GAUGE2 = 115; // a round lost with gauge 2 full
constexpr std::int32_t PLATE_TIME_UP_WIN = 117;
constexpr std::int32_t PLATE_DOUBLE_KNOCK_OUT = 126;
constexpr std::int32_t PLATE_CHALLENGER = 100;         // the side that is not the local side
constexpr std::int32_t PLATE_NEW_CHALLENGER = 112;     // ... with no recent opponents
constexpr std::int32_t PLATE_NEW_CHALLENGER_WIN = 113; // ... and it won
constexpr std::int32_t PLATE_VERSUS_WIN = 101;
constexpr std::int32_t PLATE_STREAK_BREAKER = 110; // beat a player on a streak of 3 or more
constexpr std::int32_t PLATE_VERSUS_DEFEAT = 108;
constexpr std::int32_t PLATE_MANY_DEFEATS = 109;  // five defeats more than wins
constexpr std::int32_t PLATE_LOSING_STREAK = 122; // five defeats in a row
constexpr std::int32_t PLATE_SEESAW = 116;        // win, defeat, win (or the reverse) in a row
constexpr std::int32_t PLATE_RANK_BASE = 6;       // + the rank the points reach

constexpr std::int32_t STREAK_BREAKER_STREAK = 3;
constexpr std::int32_t MANY_DEFEATS_MARGIN = 5;
constexpr std::int32_t LOSING_STREAK_PLATE_AT = 5;

// A threshold of a counter and the plate it earns once the counter reaches it.
struct PlateThreshold {
    std::int32_t count;
    std::int32_t plate;
};
// Offline versus wins.
inline constexpr PlateThreshold VERSUS_WIN_PLATES[] = {{3, 102},  {10, 103}, {30, 104},
                                                       {50, 105}, {75, 106}, {100, 107}};
// Offline versus wins in a row.
inline constexpr PlateThreshold WIN_STREAK_PLATES[] = {{3, 119}, {4, 111}, {6, 120}, {10, 121}};

// A character's five plates are its base + 0..4: + 1 and + 2 at 25 and 50 battles, + 3 at 25
// wins, + 4 for ten versus wins against it, + 0 for a story fight won.
constexpr std::int32_t CHARA_PLATE_STORY_WIN = 0;
constexpr std::int32_t CHARA_PLATE_25_BATTLES = 1;
constexpr std::int32_t CHARA_PLATE_50_BATTLES = 2;
constexpr std::int32_t CHARA_PLATE_25_WINS = 3;
constexpr std::int32_t CHARA_PLATE_10_WINS_AGAINST = 4;
constexpr std::int32_t CHARA_PLATE_BATTLES_1 = 25;
constexpr std::int32_t CHARA_PLATE_BATTLES_2 = 50;
constexpr std::int32_t CHARA_PLATE_WINS = 25;
constexpr std::int32_t CHARA_PLATE_WINS_AGAINST = 10;

// The plate base of characters 1..16 (index 0 unused).
inline constexpr std::int32_t CHARA_PLATE_BASE[17] = {0,  42, 47, 27, 22, 37, 72, 32, 52,
                                                      77, 67, 62, 57, 82, 87, 92, 326};
constexpr bool hasCharaPlates(std::int32_t characterId) {
    return characterId >= 1 && characterId <= 16;
}
// The plate base + offset of a playable character; -1 (no plate) for any other id: the
// entries may hold the placeholder ids 17 to 20, which have no plates.
constexpr std::int32_t charaPlate(std::int32_t characterId, std::int32_t offset) {
    return hasCharaPlates(characterId) ? CHARA_PLATE_BASE[characterId] + offset : -1;
}

// The streak limit of the streak-limit option: 1, 2, 3, 4 give 1, 3, 5, 10 wins; 0 (any
// other value) means no limit.
std::int32_t streakLimitOfOption(std::int32_t option);

// What decides whether a plate is granted on this machine: whether a net-play session's status
// exists, and the local side.
struct PlateGrantScope {
    bool netPlayStatusExists = false;
    std::int32_t localSide = 2;
};
// Nothing when a net-play status exists and side is not the local side (that profile is the
// peer's, whose plates its own machine grants); otherwise grantPlate.
void grantPlateUnlessRemote(const PlateGrantScope& scope, std::int32_t side, UserData* profile,
                            std::int32_t plate);
// True while a net-play session holds a status (NetPlaySession::netPlayStatus).
bool netPlayStatusExists();
