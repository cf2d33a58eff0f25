// The entry points of battle set-up and the status panel: the six status captions and the
// effect-scene loads. Until their layers and loads exist each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::createStatusTexts() {
    recordCall("GameApp::createStatusTexts");
}

void GameApp::updateStatusPanel() {
    recordCall("GameApp::updateStatusPanel");
}

void GameApp::releaseStatusTexts() {
    recordCall("GameApp::releaseStatusTexts");
}

void GameApp::cancelEffectSceneLoads() {
    recordCall("GameApp::cancelEffectSceneLoads");
}
