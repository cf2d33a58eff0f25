// The settlement of a finished offline match, run once when a result screen starts: both
// players' profiles take the match (counters, streaks, the versus history, the play-day and
// time-of-day marks, per-character counts, plates and, where the screen allows it, rank points
// and character experience), a display record is filled per side, and the winner side and the
// result kind are decided. The two offline result screens (game modes 13 and 17) share it; the
// mode says where they differ.
#pragma once

#include <cstdint>

#include "game/profile/profile_clock.h"
#include "game/screens/result_records.h"

class GameStatManager;

// The three options of the system settings the settlement reads.
struct ResultOptions {
    std::uint8_t streakLimit = 0;     // see streakLimitOfOption
    std::uint8_t continueOffered = 1; // non-zero: a lost story fight offers a continue
    std::uint8_t forcedLeave = 0;     // 1: every versus winner leaves
};
// The options as the game state's save blocks hold them.
ResultOptions resultOptionsOf(const GameStatManager& state);

struct ResultSettlementInput {
    // GAMEMODE_RESULT (13), GAMEMODE_CS_RESULT (17) or GAMEMODE_CS_ONLINE_RESULT (25, which
    // settles as 17 and ends with the online kinds 7, 8 or 9); any other id settles as 17.
    std::int32_t mode = 0;
    GameStatManager* state = nullptr;
    ResultOptions options;
    // Read once for the play-day and time-of-day marks; null reads the game state's clock.
    ProfileClock clock = nullptr;
    // Whether a net-play session holds a status: then the consumer screen grants no plate to
    // the side that is not the local side.
    bool netPlayStatusExists = false;
};

// What the result screen keeps of the settlement.
struct ResultSettlement {
    ResultSideRecord records[2];
    std::int32_t kind = RESULT_KIND_GAME_OVER;
    std::int32_t winnerSide = 2; // 0, 1, or 2 for none
    std::uint8_t leaveFlags[2] = {};
    std::int32_t resultCodes[2] = {RESULT_CODE_UNSETTLED, RESULT_CODE_UNSETTLED};
    // The game mode the screen must request at once instead of showing anything (the consumer
    // screen after special play: the arcade ladder controller); GAMEMODE_NONE otherwise.
    std::int32_t requestedMode;
    // False when the screen settled nothing (the request above).
    bool settled = true;

    ResultSettlement();
};

// The input for a result screen of the given mode over the game state: its options, its clock
// and the net-play session's status.
ResultSettlementInput resultSettlementInputFor(std::int32_t mode, GameStatManager& state);

// Settles the match held by the game state. A null state settles nothing.
ResultSettlement settleResultStatistics(const ResultSettlementInput& input);
