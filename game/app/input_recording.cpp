// The entry points of the training recording's input logs. Until the logs exist the call is
// recorded.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::destroyInputLogs() {
    recordCall("GameApp::destroyInputLogs");
}
