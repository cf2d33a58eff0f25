// The entry points of battle set-up and the status panel: the scene state every game mode starts
// from, the six status captions and the effect-scene loads. Until the captions and loads exist
// their entry points record their calls.
#include <new>

#include "engine/core/call_log.h"
#include "game/app/game_app.h"
#include "game/battle/character_loader.h"
#include "game/battle/collision_world.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"

namespace {

// The camera preset every mode starts with.
constexpr int MODE_START_CAMERA_PRESET = 2;

} // namespace

// A fresh object table and collision world, the battle HUD and the start camera. The stage
// command queue, the game state's lock word and the world cameras join once they exist.
void GameApp::setUpModeScene() {
    recordCall("GameApp::setUpModeScene");
    if (m_objectManager)
        m_objectManager->resetForBattle();
    resetCollisionWorld();
    createGaugeTasks();
    if (m_eventCamera) {
        m_eventCamera->resetTracking();
        m_eventCamera->selectPreset(MODE_START_CAMERA_PRESET);
        m_eventCamera->update();
    }
}

// Kills and then destroys the battle objects and drops the round's character assets and the
// HUD. Emptying the stage command queue, restoring the music volume and clearing the stage
// bounds join once they exist.
void GameApp::tearDownModeScene() {
    recordCall("GameApp::tearDownModeScene");
    if (m_objectManager)
        m_objectManager->killAll();
    if (m_characterLoader)
        m_characterLoader->dropRoundAssets();
    m_gaugeUpper.reset();
    m_gaugeBottom.reset();
    m_battleHud = false;
    if (m_objectManager)
        m_objectManager->destroyAll();
}

// A task that cannot be allocated stays null; the HUD passes skip it.
void GameApp::createGaugeTasks() {
    m_battleHud = true;
    m_gaugeUpper.reset(new (std::nothrow) LBgTask_gaugeUpper);
    m_gaugeBottom.reset(new (std::nothrow) LBgTask_gaugeBottom);
}

void GameApp::createStatusTexts() {
    recordCall("GameApp::createStatusTexts");
}

void GameApp::updateStatusPanel() {
    recordCall("GameApp::updateStatusPanel");
}

void GameApp::releaseStatusTexts() {
    recordCall("GameApp::releaseStatusTexts");
}

void GameApp::releaseEffectLoads() {
    recordCall("GameApp::releaseEffectLoads");
}

bool GameApp::pollEffectSceneLoads(std::int32_t*) { return true; }
RRef<LTextLayer> GameApp::statusText(int) const { return nullptr; }
