#include "game/netplay/net_play_manager.h"

#include "engine/core/call_log.h"
#include "game/netplay/installed_instance.h"

namespace {
InstalledInstance<NetPlayManager> theNetPlayManager;
} // namespace

NetPlayManager* NetPlayManager::instance() {
    return theNetPlayManager.get();
}

void NetPlayManager::install(NetPlayManager* manager) {
    recordCall("NetPlayManager::install");
    theNetPlayManager.install(manager);
}

void NetPlayManager::destroyInstance() {
    recordCall("NetPlayManager::destroyInstance");
    theNetPlayManager.destroy();
}

void NetPlayManager::update() {
    recordCall("NetPlayManager::update");
}

void NetPlayManager::updateQuickMatch() {
    recordCall("NetPlayManager::updateQuickMatch");
}

bool NetPlayManager::isSessionOpen() {
    return m_sessionOpen;
}

void NetPlayManager::closeSessionLocked() {
    recordCall("NetPlayManager::closeSessionLocked");
    const kq::platform::RecursiveLock hold(m_lock);
    m_sessionOpen = false;
}

void NetPlayManager::leaveRoom() {
    recordCall("NetPlayManager::leaveRoom");
    m_holdsRoom = false;
}
