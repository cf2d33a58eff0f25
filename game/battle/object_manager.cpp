#include "game/battle/object_manager.h"

#include "engine/core/call_log.h"

void ObjectManager::resetForBattle() {
    recordCall("ObjectManager::resetForBattle");
}

void ObjectManager::render() {
    recordCall("ObjectManager::render");
}

void ObjectManager::killAll() {
    recordCall("ObjectManager::killAll");
}

void ObjectManager::destroyAll() {
    recordCall("ObjectManager::destroyAll");
}

void ObjectManager::releaseFighters() {
    recordCall("ObjectManager::releaseFighters");
}
