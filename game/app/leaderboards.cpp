// The leaderboard glue: registration, the per-frame poll of a pending registration, shutdown,
// and the reading of board entries.
#include "game/app/leaderboards.h"

#include <algorithm>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/online/steam_user.h"
#include "game/app/game_app.h"
#include "game/app/leaderboard_table.h"
#include "platform/clock.h"

namespace {
// One state for the whole process. It starts with nothing pending, so leaderboardsReady answers
// true even before registerLeaderboards has run.
LeaderboardGlueState theLeaderboardGlueState;
} // namespace

LeaderboardGlueState& leaderboardGlueState() {
    return theLeaderboardGlueState;
}

void registerLeaderboards() {
    LeaderboardGlueState& state = theLeaderboardGlueState;
    RRankingMan* ranking = RRankingMan::instance();
    // Both flags are cleared, so nothing later waits for a registration that was not started.
    if (!SteamUser::current().isLoggedOn() || !ranking) {
        state.registered = false;
        state.pending = false;
        return;
    }
    std::vector<RRankingMan::BoardDef> boards;
    boards.reserve(LEADERBOARD_COUNT);
    // Boards are handed over in row order. The id and title of a definition are not passed on; the
    // service gets the platform name and the settings.
    for (std::int32_t row = 0; row < LEADERBOARD_COUNT; ++row) {
        LeaderboardDef def = leaderboardDef(row);
        RRankingMan::BoardDef board;
        board.platformName = std::move(def.platformName);
        board.sortSetting = def.sortSetting;
        board.displaySetting = def.displaySetting;
        board.spare = def.spare;
        board.periodKind = def.periodKind;
        board.periodStart = def.periodStart;
        board.maxEntries = def.maxEntries;
        boards.push_back(std::move(board));
    }
    state.registered = ranking->initialize(boards);
    // Read after initialize, and whatever its result: boards still being resolved keep the state
    // pending until the poll clears it.
    state.pending = ranking->pendingBoards() != 0;
}

bool leaderboardsReady() {
    // Without a logged-on user there is nothing to wait for, so callers are not held up.
    if (!SteamUser::current().isLoggedOn())
        return true;
    return !theLeaderboardGlueState.pending;
}

void GameApp::pollLeaderboardRegistration() {
    recordCall("GameApp::pollLeaderboardRegistration");
    LeaderboardGlueState& state = theLeaderboardGlueState;
    if (!state.pending)
        return;
    const RRankingMan* ranking = RRankingMan::instance();
    // A service that has gone counts as finished too, otherwise pending would stay set. The poll
    // only ever clears the flag.
    if (!ranking || ranking->pendingBoards() == 0)
        state.pending = false;
}

void GameApp::shutdownLeaderboards() {
    recordCall("GameApp::shutdownLeaderboards");
    LeaderboardGlueState& state = theLeaderboardGlueState;
    if (state.registered) {
        if (RRankingMan* ranking = RRankingMan::instance()) {
            // A service that never finishes must not hold the program's exit.
            std::uint32_t waited = 0;
            // Waits in steps of 100 ms, so the default limit of 5000 allows at most 50 sleeps. The
            // sum counts the time asked for, not measured time.
            while (ranking->pendingBoards() != 0 && waited < state.shutdownLimitMs) {
                kq::platform::sleepMilliseconds(LEADERBOARD_SHUTDOWN_SLEEP_MS);
                waited += LEADERBOARD_SHUTDOWN_SLEEP_MS;
            }
            ranking->terminate();
        }
    }
    // After shutdown leaderboardsReady answers false for a logged-on user until a poll or a new
    // registration settles the flag.
    state.pending = true;
    state.registered = false;
}

std::int32_t requestLeaderboardEntries(std::int32_t board, bool friends, bool aroundUser,
                                       std::int32_t firstRank, std::int32_t lastRank) {
    RRankingMan* ranking = RRankingMan::instance();
    if (!ranking)
        return RANKING_ERROR_NOT_STARTED;
    RRankingMan::DownloadRequest request;
    request.board = board;
    request.friends = friends;
    // Friends wins when both are asked for, so the service never gets both flags set.
    request.aroundUser = aroundUser && !friends;
    request.firstRank = firstRank;
    request.lastRank = lastRank;
    // Any result that is not negative becomes 0, so callers learn only that the download was
    // accepted.
    if (ranking->downloadScores(request) >= 0)
        return 0;
    // A refusal without a recorded cause must still read as a failure.
    const std::int32_t error = ranking->lastError();
    return error != 0 ? error : RANKING_ERROR_FAILED;
}

std::int32_t getLeaderboardEntry(std::int32_t board, std::int32_t index, LeaderboardEntry& record) {
    const RRankingMan* ranking = RRankingMan::instance();
    if (!ranking)
        return RANKING_ERROR_NOT_STARTED;
    RRankingMan::Entry entry;
    const std::int32_t result = ranking->getEntry(board, index, entry);
    // On an error the caller's record keeps its old contents.
    if (result != 0)
        return result;
    record.rank = entry.rank;
    record.score = entry.score;
    // The length comes from the service's entry, so the details of LeaderboardEntry must be at
    // least as long.
    std::copy(std::begin(entry.details), std::end(entry.details), std::begin(record.details));
    return 0;
}
