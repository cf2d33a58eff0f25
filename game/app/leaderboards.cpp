// The entry points of the leaderboard glue: the pending registration polled each frame and the
// shutdown of the ranking service. Until the boards exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::pollLeaderboardRegistration() {
    recordCall("GameApp::pollLeaderboardRegistration");
}

void GameApp::shutdownLeaderboards() {
    recordCall("GameApp::shutdownLeaderboards");
}
