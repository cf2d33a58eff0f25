// The mode driver: the current game mode and the stack of sub-modes above it, when a requested
// mode really starts, how sub-modes are pushed and removed and which hooks run for which entry.
// Main thread only. requestMode and pushSubMode may be called from inside any entry's update,
// start, finish or listener call.
#include <algorithm>

#include "engine/core/call_log.h"
#include "engine/render/graphics_system.h"
#include "game/app/game_app.h"
#include "game/app/game_mode_classes.h"
#include "game/app/game_mode_factory.h"
#include "game/app/game_stat_manager.h"
#include "game/characters/character_units.h"
#include "game/netplay/net_play_session.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"
#include "game/ui/button_guide.h"

namespace {

// The ids of the boot logo, the opening movie, the title and its access-code screen.
bool isAttractModeId(std::int32_t id) {
    return id == GAMEMODE_TESK_ACCESSCODE || id == GAMEMODE_BOOT_LOGO || id == GAMEMODE_OP_MOVIE ||
           id == GAMEMODE_TITLE;
}

constexpr std::int32_t ATTRACT_DEMO_PLAY = 1;

} // namespace

void GameApp::initModes() {
    recordCall("GameApp::initModes");
    // Fighter control, with the character units' installers and their entries of both factory
    // tables, before any mode can spawn a fighter, a shot or an effect.
    installFighterControl(characterUnitInstallers());
    installCharacterUnitSpawners();
    m_currentMode = nullptr;
    for (std::int32_t id = 0; id < GAMEMODE_COUNT; ++id) {
        if (m_factory.gameMode)
            m_factory.gameMode(GAME_MODE_RESET_CLASS, id);
    }
    m_currentModeId = GAMEMODE_NONE;
    m_previousModeId = GAMEMODE_NONE;
    // The first frame begin creates GAMEMODE_INIT.
    m_pendingModeId = GAMEMODE_INIT;
    m_creationDelay = 0;
}

std::int32_t GameApp::requestMode(std::int32_t id) {
    for (LSubMode* subMode : m_subModes)
        subMode->finishRequested = true;
    if (m_currentMode)
        m_currentMode->finishRequested = true;
    m_pendingModeId = id;
    return id;
}

// A new mode gets no onFrameBegin in the frame it is created in; its first update runs in the
// logic steps of that frame.
void GameApp::beginModeFrame() {
    recordCall("GameApp::beginModeFrame");
    if (m_currentMode) {
        m_currentMode->onFrameBegin();
        return;
    }
    if (m_creationDelay >= 1) {
        --m_creationDelay;
        return;
    }
    // An id without a class is followed by GAMEMODE_INIT, as a mode that ends by itself is.
    if (!isGameModeId(m_pendingModeId))
        m_pendingModeId = GAMEMODE_INIT;
    LGameMode* mode =
        m_factory.gameMode ? m_factory.gameMode(GAME_MODE_CREATE, m_pendingModeId) : nullptr;
    // Out of memory: the pending id stays and the next frame begin tries again.
    if (!mode)
        return;
    mode->modeId = m_pendingModeId;
    m_currentMode = mode;
    m_currentModeId = m_pendingModeId;
    m_pendingModeId = GAMEMODE_NONE;
    ++m_modeStartCount;
    m_lastStartedModeId = m_currentModeId;
    mode->start();
    // The mode's construction created the battle HUD; it stays hidden until a battle shows it.
    if (m_gaugeUpper) {
        m_gaugeUpper->reset();
        m_gaugeUpper->setVisible(false);
    }
    if (m_gaugeBottom) {
        m_gaugeBottom->reset();
        m_gaugeBottom->setVisible(false);
    }
    m_hudShown = false;
}

// With frame latency L, a mode that ends in frame F is followed by L + 1 frames without a mode
// and the next one is created at the beginning of frame F + L + 2.
void GameApp::updateMode() {
    recordCall("GameApp::updateMode");
    if (!m_currentMode || !m_currentMode->update())
        return;
    if (m_pendingModeId == GAMEMODE_NONE)
        m_pendingModeId = GAMEMODE_INIT;
    LGameMode* ended = m_currentMode;
    ended->finish();
    // The destructor tears the mode's scene down.
    delete ended;
    m_currentMode = nullptr;
    m_previousModeId = m_currentModeId;
    m_currentModeId = GAMEMODE_NONE;
    if (m_buttonGuide)
        m_buttonGuide->clear();
    const RGraphicsSystem* gs = graphicsSystem();
    m_creationDelay = (gs ? gs->textureReleaseDelay() : 1) + 1;
}

// At most one sub-mode is removed per logic step.
void GameApp::updateSubMode() {
    recordCall("GameApp::updateSubMode");
    if (m_subModes.empty())
        return;
    LSubMode* top = m_subModes.back();
    if (top->update()) {
        top->finish();
        // Entries pushed above it during its update move down.
        const auto at = std::find(m_subModes.begin(), m_subModes.end(), top);
        if (at != m_subModes.end())
            m_subModes.erase(at);
        delete top;
        if (!m_subModes.empty())
            m_subModes.back()->resume();
        else if (m_currentMode)
            m_currentMode->resume();
        --m_openSubModes;
    }
    // An online match keeps advancing in lockstep under a pause menu or dialog; the mode cannot
    // end while a sub-mode is open.
    if (m_noNetSession || !runningBattleMode() || !m_currentMode)
        return;
    NetPlaySession* session = NetPlaySession::instance();
    if (session && session->isSyncActive())
        m_currentMode->update();
}

bool GameApp::pushSubMode(LSubMode* subMode) {
    if (!subMode)
        return false;
    if (!m_subModes.empty())
        m_subModes.back()->suspend();
    else if (m_currentMode)
        m_currentMode->suspend();
    m_subModes.push_back(subMode);
    subMode->start();
    ++m_openSubModes;
    return true;
}

// Shutdown, before termModes: no resume, and the open count stays as it is.
void GameApp::clearSubModes() {
    recordCall("GameApp::clearSubModes");
    for (LSubMode* subMode : m_subModes) {
        subMode->finish();
        delete subMode;
    }
    m_subModes.clear();
}

void GameApp::termModes() {
    recordCall("GameApp::termModes");
    if (LGameMode* mode = m_currentMode) {
        mode->finish();
        delete mode;
        m_currentMode = nullptr;
    }
    for (std::int32_t id = 0; id < GAMEMODE_COUNT; ++id) {
        if (m_factory.gameMode)
            m_factory.gameMode(GAME_MODE_TEARDOWN_CLASS, id);
    }
}

bool GameApp::isAttractMode() const {
    if (isAttractModeId(m_currentModeId))
        return true;
    if (m_currentModeId == GAMEMODE_STAGE)
        return m_gameStat && m_gameStat->playType() == ATTRACT_DEMO_PLAY;
    return m_currentModeId == GAMEMODE_NONE && isAttractModeId(m_pendingModeId);
}

void GameApp::subModeFrameBegin() {
    recordCall("GameApp::subModeFrameBegin");
    if (!m_subModes.empty())
        m_subModes.back()->onFrameBegin();
}

void GameApp::modeLateUpdate() {
    recordCall("GameApp::modeLateUpdate");
    if (!m_subModes.empty())
        m_subModes.back()->onLateUpdate();
    else if (m_currentMode)
        m_currentMode->onLateUpdate();
}
