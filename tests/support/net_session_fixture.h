// A running net-play session for the online screens' tests: a fresh status of two members and
// connection data with an open connection, installed as the session's and made active. The
// fixtures keep the three and drop them in TearDown.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "game/netplay/net_com_data.h"
#include "game/netplay/net_play_session.h"
#include "game/netplay/net_play_status.h"

namespace test_net {

constexpr std::int64_t OWN_ID = 1001;
constexpr std::int64_t PEER_ID = 2002;

struct SessionParts {
    NetPlaySession* session = nullptr;
    RRef<NetPlayStatus2> status;
    RRef<NetComData2> comData;
};

// The connection data in connectionState; the members' records are left as they start.
inline void installSession(SessionParts& parts, std::int32_t connectionState) {
    parts.session = new NetPlaySession;
    NetPlaySession::install(parts.session);
    parts.status = RRef<NetPlayStatus2>(new NetPlayStatus2);
    parts.comData = RRef<NetComData2>(new NetComData2);
    parts.status->setMemberCount(2);
    parts.comData->setState(connectionState);
    parts.comData->setOpenConnection(1);
    parts.session->setNetPlayStatus(parts.status);
    parts.session->setNetComData(parts.comData);
    parts.session->setActive(true);
}

// This machine (OWN_ID) on ownSide in record 0, the peer (PEER_ID) on the other in record 1.
inline void placeMembers(NetPlayStatus2& status, int ownSide) {
    status.setOwnSlot(ownSide);
    status.setOwnMemberId(OWN_ID);
    status.memberRecord(0)->memberId = OWN_ID;
    status.memberRecord(0)->slot = static_cast<std::uint8_t>(ownSide);
    status.memberRecord(1)->memberId = PEER_ID;
    status.memberRecord(1)->slot = static_cast<std::uint8_t>(1 - ownSide);
}

// Nothing when no session was installed.
inline void dropSession(SessionParts& parts) {
    if (!parts.session)
        return;
    parts.session->setNetPlayStatus(nullptr);
    parts.session->setNetComData(nullptr);
    NetPlaySession::destroyInstance();
    parts = SessionParts{};
}

} // namespace test_net
