// The member-event link of the online screens.
#include "game/screens/member_event_callback.h"

#include <utility>

#include "game/netplay/net_play_session.h"

void attachMemberEventCallback(MemberEventHolder& holder, RRef<NetPlayStatus2> status,
                               NetPlayStatus2::EventCallback callback, void* context) {
    // Dropping the old link first means a holder never has two statuses to clear, and attaching a
    // null status simply detaches.
    detachMemberEventCallback(holder);
    if (!status)
        return;
    status->setPendingEventCallback(callback, context);
    holder.status = std::move(status);
}

void detachMemberEventCallback(MemberEventHolder& holder) {
    if (!holder.status)
        return;
    NetPlaySession* session = NetPlaySession::instance();
    // The session's clear acts on its current status, so a held status the session has since
    // replaced is cleared directly.
    if (session && session->netPlayStatus() == holder.status)
        session->clearNetStatusCallbackB();
    else
        holder.status->setPendingEventCallback(nullptr, nullptr);
    holder.status.reset();
}
