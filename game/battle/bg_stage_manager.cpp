#include "game/battle/bg_stage_manager.h"

#include "engine/core/call_log.h"

void BGStageManager::resetLoadState() {
    recordCall("BGStageManager::resetLoadState");
}

void BGStageManager::load(const std::u16string&) {
    recordCall("BGStageManager::load");
}

void BGStageManager::poll() {
    recordCall("BGStageManager::poll");
}

bool BGStageManager::isLoading() const {
    recordCall("BGStageManager::isLoading");
    return false;
}
