// The member-event link of a screen to the room status of an online match: attaching stores the
// status in the holder and installs the screen's callback as the status's pending event
// callback, which the net-play manager's update runs on the main thread under the status's
// callback lock; detaching clears it and drops the status. A screen detaches when it finishes
// or leaves for a broken session, whichever comes first; detaching twice does nothing.
#pragma once

#include "engine/core/object.h"
#include "game/netplay/net_play_status.h"

struct MemberEventHolder {
    RRef<NetPlayStatus2> status;
};

void attachMemberEventCallback(MemberEventHolder& holder, RRef<NetPlayStatus2> status,
                               NetPlayStatus2::EventCallback callback, void* context);
void detachMemberEventCallback(MemberEventHolder& holder);
