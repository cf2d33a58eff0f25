// The scene state every game mode starts from and gives back: a fresh object table and
// collision world, the battle HUD, the start camera, and on teardown an empty command queue,
// the music volume restored and the per-battle flags cleared.
#include <new>

#include "engine/core/call_log.h"
#include "engine/media/game_sound.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/collision_world.h"
#include "game/battle/event_camera.h"
#include "game/battle/object_manager.h"
#include "game/battle/stage_bounds.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/hud_feed.h"
#include "game/app/hud_feed_app.h"

namespace {

// The camera preset every mode starts with; its battle camera mode is 0.
constexpr int MODE_START_CAMERA_PRESET = 2;

} // namespace

void GameApp::setUpModeScene() {
    recordCall("GameApp::setUpModeScene");
    if (m_objectManager)
        m_objectManager->resetForBattle();
    resetCollisionWorld();
    if (m_gameStat)
        m_gameStat->match().lockWord = 0;
    createGaugeTasks();
    if (m_eventCamera) {
        m_eventCamera->resetTracking();
        m_eventCamera->selectPreset(MODE_START_CAMERA_PRESET);
    }
    // The battle camera now stands at the preset; the middle world follows its preset index.
    applyBackWorldCameraPreset(MODE_START_CAMERA_PRESET);
    applyMiddleWorldCameraPreset(MODE_START_CAMERA_PRESET);
    if (m_eventCamera)
        m_eventCamera->update();
}

// Commands still queued belong to the mode that ends, so they go before its objects do.
void GameApp::tearDownModeScene() {
    recordCall("GameApp::tearDownModeScene");
    clearCommandQueue();
    restoreBgmVolume();
    if (m_objectManager)
        m_objectManager->killAll();
    if (m_characterLoader)
        m_characterLoader->dropRoundAssets();
    m_gaugeUpper.reset();
    m_gaugeBottom.reset();
    if (m_hudFeed && hudFeed() == m_hudFeed.get())
        setHudFeed(nullptr);
    m_battleHud = false;
    stageBoundsLoaded = false;
    if (m_gameStat)
        m_gameStat->match().lockWord = 0;
    if (m_objectManager)
        m_objectManager->destroyAll();
}

void GameApp::removeGaugeTasks() {
    m_gaugeUpper.reset();
    m_gaugeBottom.reset();
}

// A task that cannot be allocated stays null; the HUD passes skip it.
void GameApp::createGaugeTasks() {
    m_battleHud = true;
    if (!m_hudFeed)
        m_hudFeed = std::make_unique<GameAppHudFeed>(*this);
    setHudFeed(m_hudFeed.get());
    m_gaugeUpper.reset(new (std::nothrow) LBgTask_gaugeUpper);
    m_gaugeBottom.reset(new (std::nothrow) LBgTask_gaugeBottom);
}
