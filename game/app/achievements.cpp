// The entry points of the achievements: the per-frame synchronisation with the platform and the
// shutdown. Until the trophies exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::syncAchievements() {
    recordCall("GameApp::syncAchievements");
}

void GameApp::shutdownAchievements() {
    recordCall("GameApp::shutdownAchievements");
}
