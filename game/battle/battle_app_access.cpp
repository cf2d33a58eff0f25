#include "game/battle/battle_app_access.h"

#include "game/battle/event_camera.h"

namespace {

BattleAppAccess theBattleAppAccess;

} // namespace

void setBattleAppAccess(const BattleAppAccess& access) {
    theBattleAppAccess = access;
}

const BattleAppAccess& battleAppAccess() {
    return theBattleAppAccess;
}

std::int32_t battleLockWord() {
    return theBattleAppAccess.lockWord ? theBattleAppAccess.lockWord() : 0;
}

std::int32_t battleGameModeId() {
    return theBattleAppAccess.gameModeId ? theBattleAppAccess.gameModeId() : -1;
}

float battleCameraZoom() {
    if (!theBattleAppAccess.eventCamera)
        return 1.0f;
    const RRef<EventCamera> camera = theBattleAppAccess.eventCamera();
    return camera ? camera->zoom() : 1.0f;
}
