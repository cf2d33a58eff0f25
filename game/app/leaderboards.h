// The leaderboards of the ranking screens over the ranking service: registration at start-up,
// whether it finished, and the download and reading of board entries. The per-frame poll and
// the shutdown are GameApp::pollLeaderboardRegistration and GameApp::shutdownLeaderboards.
#pragma once

#include <cstdint>

#include "engine/online/ranking_man.h"

// The longest time shutdown waits for the boards to resolve before it stops the service anyway.
constexpr std::uint32_t LEADERBOARD_SHUTDOWN_LIMIT_MS = 5000;
constexpr std::uint32_t LEADERBOARD_SHUTDOWN_SLEEP_MS = 100;

struct LeaderboardGlueState {
    bool registered = false; // registerLeaderboards succeeded
    bool pending = false;    // the ranking service is still creating or finding boards
    std::uint32_t shutdownLimitMs = LEADERBOARD_SHUTDOWN_LIMIT_MS;
};
LeaderboardGlueState& leaderboardGlueState();

// One downloaded entry as the ranking screens read it.
struct LeaderboardEntry {
    std::int32_t rank = 0;
    std::int32_t score = 0;
    std::int32_t details[RRankingMan::DETAIL_WORDS] = {};
};

// Once at start-up: without a logged-on platform user nothing is registered; otherwise the 36
// boards go to the ranking service, which resolves them in the background.
void registerLeaderboards();
// True without a logged-on user, else once the registration no longer waits for the service.
bool leaderboardsReady();
// Queues a download of ranks first..last of board: friends, else around the user when asked,
// else global ranks. 0, or the service's error code.
std::int32_t requestLeaderboardEntries(std::int32_t board, bool friends, bool aroundUser,
                                       std::int32_t firstRank, std::int32_t lastRank);
// Copies downloaded entry index of board into record; 0, or the service's negative error code.
std::int32_t getLeaderboardEntry(std::int32_t board, std::int32_t index, LeaderboardEntry& record);
