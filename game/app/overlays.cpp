// The entry points of the overlays every screen may use: the two fade layers, the system
// message, the notice queue and the loading icon. Until their layers exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::createFadeLayers() {
    recordCall("GameApp::createFadeLayers");
}

void GameApp::createSystemMessage() {
    recordCall("GameApp::createSystemMessage");
}

void GameApp::updateFades() {
    recordCall("GameApp::updateFades");
}

void GameApp::updateNotices() {
    recordCall("GameApp::updateNotices");
}

void GameApp::clearFades() {
    recordCall("GameApp::clearFades");
}

void GameApp::releaseLoadingIcon() {
    recordCall("GameApp::releaseLoadingIcon");
}

void GameApp::clearNotices() {
    recordCall("GameApp::clearNotices");
}

void GameApp::releaseSystemMessage() {
    recordCall("GameApp::releaseSystemMessage");
}

void GameApp::releaseFadeSprites() {
    recordCall("GameApp::releaseFadeSprites");
}
