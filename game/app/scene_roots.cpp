// The entry points of the scene roots, camera presets and fonts: the worlds, cameras and screens
// are made, the screen effects set up and the fonts loaded here once their classes exist; until
// then each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::createWorlds() {
    recordCall("GameApp::createWorlds");
}

void GameApp::setUpScreenEffects() {
    recordCall("GameApp::setUpScreenEffects");
}

void GameApp::loadFonts() {
    recordCall("GameApp::loadFonts");
}

void GameApp::releaseFonts() {
    recordCall("GameApp::releaseFonts");
}

void GameApp::releaseWorlds() {
    recordCall("GameApp::releaseWorlds");
}
