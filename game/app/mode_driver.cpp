// The entry points of the mode driver: the current game mode and the stack of sub-modes above
// it. Until the mode classes exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::initModes() {
    recordCall("GameApp::initModes");
}

void GameApp::beginModeFrame() {
    recordCall("GameApp::beginModeFrame");
}

void GameApp::updateMode() {
    recordCall("GameApp::updateMode");
}

void GameApp::updateSubMode() {
    recordCall("GameApp::updateSubMode");
}

void GameApp::clearSubModes() {
    recordCall("GameApp::clearSubModes");
}

void GameApp::termModes() {
    recordCall("GameApp::termModes");
}

void GameApp::subModeFrameBegin() {
    recordCall("GameApp::subModeFrameBegin");
}

void GameApp::modeLateUpdate() {
    recordCall("GameApp::modeLateUpdate");
}
