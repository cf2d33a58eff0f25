#include "game/netplay/net_play_session.h"

#include "engine/core/call_log.h"
#include "game/netplay/installed_instance.h"

namespace {
InstalledInstance<NetPlaySession> theNetPlaySession;
} // namespace

NetPlaySession* NetPlaySession::instance() {
    return theNetPlaySession.get();
}

void NetPlaySession::install(NetPlaySession* session) {
    recordCall("NetPlaySession::install");
    theNetPlaySession.install(session);
}

void NetPlaySession::destroyInstance() {
    recordCall("NetPlaySession::destroyInstance");
    theNetPlaySession.destroy();
}

bool NetPlaySession::frameGate() {
    recordCall("NetPlaySession::frameGate");
    return true;
}

bool NetPlaySession::isSyncActive() {
    recordCall("NetPlaySession::isSyncActive");
    return false;
}

void NetPlaySession::clearFrameWord() {
    recordCall("NetPlaySession::clearFrameWord");
    m_frameWord = 0;
}
