#include "game/app/game_stat_manager.h"

#include "engine/core/call_log.h"

void GameStatManager::initialize() {
    recordCall("GameStatManager::initialize");
    m_ready = true;
}
