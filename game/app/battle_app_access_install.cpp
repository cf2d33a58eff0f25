#include "game/app/battle_app_access_install.h"

#include "engine/scene/camera_node.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/event_camera.h"

namespace {

std::int32_t applicationLockWord() {
    const GameApp* app = GameApp::instance();
    const GameStatManager* state = app ? app->gameStatManagerInPlace() : nullptr;
    return state ? state->match().lockWord : 0;
}

RRef<EventCamera> applicationEventCamera() {
    const GameApp* app = GameApp::instance();
    return app ? app->eventCamera() : nullptr;
}

std::int32_t applicationGameModeId() {
    const GameApp* app = GameApp::instance();
    return app ? app->currentModeId() : -1;
}

RRef<RCameraNode> applicationMiddleWorldCamera() {
    const GameApp* app = GameApp::instance();
    return app ? app->worldCamera(FrameDrawPasses::MIDDLE_WORLD) : nullptr;
}

} // namespace

void installBattleAppAccess() {
    BattleAppAccess access;
    access.lockWord = &applicationLockWord;
    access.eventCamera = &applicationEventCamera;
    access.gameModeId = &applicationGameModeId;
    access.middleWorldCamera = &applicationMiddleWorldCamera;
    setBattleAppAccess(access);
}

void GameApp::createBattleSingletons() {
    createGameState();
    createStageBackground();
    createEffectLoader();
    createCharacterLoader();
    createObjectManager();
    createEventCamera();
}
