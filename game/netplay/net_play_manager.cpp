/*
 * Holds the process-wide net-play manager and the base behaviour of its per-frame update. Each
 * update hands the room status's pending event to its callback, reached through the current
 * session. Closing the session and leaving the room only clear flags here.
 */
#include "game/netplay/net_play_manager.h"

#include <cassert>

#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "game/netplay/installed_instance.h"
#include "game/netplay/net_play_session.h"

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
    runPendingEventCallback();
}

// Does nothing without a session, a status or a pending callback.
void NetPlayManager::runPendingEventCallback() {
    NetPlaySession* session = NetPlaySession::instance();
    const RRef<NetPlayStatus2> status = session ? session->netPlayStatus() : nullptr;
    if (!status)
        return;
    // Held from fetching the callback until it returns, so code that takes this lock cannot swap
    // the callback or its context in between.
    const kq::platform::RecursiveLock hold(status->callbackLock());
    const NetPlayStatus2::EventCallback callback = status->pendingEventCallback();
    if (!callback)
        return;
    // Screens read and write their own state in the callback: it runs on the game thread only.
    assert(isMainThread());
    callback(status->pendingEventContext(), status, -1, -1);
}

void NetPlayManager::updateQuickMatch() {
    recordCall("NetPlayManager::updateQuickMatch");
}

bool NetPlayManager::isSessionOpen() {
    return m_sessionOpen;
}

void NetPlayManager::closeSessionLocked() {
    recordCall("NetPlayManager::closeSessionLocked");
    // Only this write takes the lock; isSessionOpen and setSessionOpen use the flag without it.
    const kq::platform::RecursiveLock hold(m_lock);
    m_sessionOpen = false;
}

void NetPlayManager::leaveRoom() {
    recordCall("NetPlayManager::leaveRoom");
    m_holdsRoom = false;
}
