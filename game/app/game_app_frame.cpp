// The frame hooks: frame begin, the logic step with its fixed order, the once-a-frame net-play
// update, the late update and the draw of the worlds and screens.
#include <algorithm>
#include <cmath>

#include "engine/media/full_screen_movie.h"
#include "engine/media/input_manager.h"
#include "engine/render/graphic_api_adapter.h"
#include "engine/scene/update_mask.h"
#include "game/app/game_app.h"
#include "game/app/game_mode_classes.h"
#include "game/app/game_sound.h"
#include "game/app/save_data.h"
#include "game/battle/battle_mode_link.h"
#include "game/battle/bg_stage_manager.h"
#include "game/battle/character_loader.h"
#include "game/battle/object_manager.h"
#include "game/netplay/net_play_manager.h"
#include "game/netplay/net_play_session.h"
#include "game/ui/adv_message_window.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/bg_task_gauge_bottom.h"
#include "game/ui/bg_task_gauge_upper.h"

namespace {

// Bits of the active update mask.
constexpr std::uint32_t STORY_GROUP = 0x80000; // script machine and story window
constexpr std::uint32_t HUD_GROUP = 0x40000;   // the battle HUD

bool maskHas(std::uint32_t bits) {
    return (activeUpdateMask() & bits) != 0;
}

// What one frame adds to the operating time, in logic steps: at most what the base lets a frame
// ask for. A factor no clock gives (NaN, infinite, negative) counts as one step, so the count
// goes on and the carry stays a fraction below one.
float operatingTimeSteps(float raw) {
    if (!std::isfinite(raw) || raw < 0.0f)
        return 1.0f;
    return std::min(raw, RAppBase::MAX_FRAME_FACTOR);
}

} // namespace

FrameDrawPasses& GameApp::drawPasses() {
    return m_drawPasses ? *m_drawPasses : sceneRootPasses();
}

void GameApp::preUpdate(float /*scaled*/, float raw) {
    if (NetPlayManager* manager = NetPlayManager::instance()) {
        kq::platform::RecursiveLock guard(manager->lock());
        manager->setUpdatedThisFrame(false);
    }
    if (NetPlaySession* session = NetPlaySession::instance()) {
        session->clearFrameWord();
        // Waits until the session's worker is outside both locks.
        if (session->isActive()) {
            kq::platform::RecursiveLock outer(session->mainLock());
            kq::platform::RecursiveLock inner(session->innerLock());
        }
    }
    // Whole step units go to the bookkeeping counter; the fraction carries over.
    m_operatingTimeCarry += operatingTimeSteps(raw);
    while (m_operatingTimeCarry >= 1.0f) {
        if (m_bookkeeping)
            ++m_bookkeeping->operatingTime;
        m_operatingTimeCarry -= 1.0f;
    }
    if (m_subModes.empty())
        beginModeFrame();
    else
        subModeFrameBegin();
    if (NetPlayManager* manager = NetPlayManager::instance()) {
        if (manager->quickMatchRunning() && manager->quickMatchTimer() >= 0)
            manager->updateQuickMatch();
    }
    syncAchievements();
    { kq::platform::RecursiveLock guard(systemDataLock()); }
    pollLeaderboardRegistration();
    setSpeedFactor(1.0f);
    // Slow motion paces the logic steps; every step stays whole, so no battle value depends
    // on the pace.
    if (const auto* battle = dynamic_cast<const RunningBattleMode*>(runningBattleMode()))
        setSpeedFactor(speedFactor() * battle->timeScale());
}

void GameApp::logicStep() {
    // Online, the whole game waits here until the peer's input for the step has arrived.
    if (NetPlaySession* session = NetPlaySession::instance()) {
        if (!session->frameGate())
            return;
    }
    updateStatusPanel();
    const RInputManager* inputs = inputManager();
    if (inputs && inputs->toggleFullscreenPressed && adapter()) {
        if (isFullScreen())
            setWindowedMode(windowScale());
        else
            setBorderlessFullScreen();
    }
    if (!fullScreenMoviePlaying())
        stepGameLayer();
    if (m_bgStage)
        m_bgStage->poll();
    if (m_characterLoader)
        m_characterLoader->poll();
    updateNodeBehaviors();
    updateLayerBehaviors();
    updateAllLayers();
}

void GameApp::stepGameLayer() {
    if (m_subModes.empty())
        updateMode();
    else
        updateSubMode();
    if (maskHas(STORY_GROUP)) {
        tickScriptVM();
        // The script may have changed the mask.
        if (maskHas(STORY_GROUP) && m_messageWindow)
            m_messageWindow->update();
    }
    updateFades();
    m_capture.update();
    updateNotices();
    FrameDrawPasses& passes = drawPasses();
    for (int world = 0; world < FrameDrawPasses::WORLD_COUNT; ++world)
        passes.updateWorld(world);
    if (maskHas(HUD_GROUP) && m_battleHud) {
        if (m_gaugeUpper)
            m_gaugeUpper->update();
        if (m_gaugeBottom)
            m_gaugeBottom->update();
    }
}

void GameApp::postUpdate(float /*scaled*/) {
    NetPlayManager* manager = NetPlayManager::instance();
    if (!manager)
        return;
    kq::platform::RecursiveLock guard(manager->lock());
    if (!manager->updatedThisFrame()) {
        manager->setUpdatedThisFrame(true);
        manager->update();
    }
}

void GameApp::lateUpdate(float frameFactor) {
    modeLateUpdate();
    if (m_objectManager)
        m_objectManager->render();
    advanceNodeBehaviors(frameFactor);
    FrameDrawPasses& passes = drawPasses();
    for (int world = 0; world < FrameDrawPasses::WORLD_COUNT; ++world)
        passes.collectWorld(world, frameFactor);
    advanceLayerBehaviors(frameFactor);
    advanceAllLayers(frameFactor);
    if (passes.screenHasObjects(FrameDrawPasses::BACKGROUND_SCREEN))
        passes.updateScreen(FrameDrawPasses::BACKGROUND_SCREEN, frameFactor);
    passes.updateScreen(FrameDrawPasses::MAIN_SCREEN, frameFactor);
    passes.updateScreen(FrameDrawPasses::FOREGROUND_SCREEN, frameFactor);
    reclaimFinishedVoiceSlots();
}

// Back to front: back world, background screen, middle world, the main screen without depth
// testing, the depth cleared, the front world and the foreground screen.
void GameApp::renderViewport(std::int32_t viewportId) {
    if (viewportId != 0)
        return;
    FrameDrawPasses& passes = drawPasses();
    const bool movie = fullScreenMoviePlaying();
    passes.beginDistortionPass();
    if (!movie)
        passes.drawWorld(FrameDrawPasses::BACK_WORLD);
    if (passes.screenHasObjects(FrameDrawPasses::BACKGROUND_SCREEN))
        passes.drawScreen(FrameDrawPasses::BACKGROUND_SCREEN);
    if (!movie)
        passes.drawWorld(FrameDrawPasses::MIDDLE_WORLD);
    passes.setDepthTest(false);
    passes.drawScreen(FrameDrawPasses::MAIN_SCREEN);
    passes.clearDepth();
    passes.setDepthTest(true);
    passes.drawWorld(FrameDrawPasses::FRONT_WORLD);
    passes.drawScreen(FrameDrawPasses::FOREGROUND_SCREEN);
    // The capture ring moves on, a pending request is delivered, the target stack is reset.
    m_capture.advanceRing();
}
