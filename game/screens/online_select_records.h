// What the online select takes of the room's member records, on its own so that it can be
// checked over any records: a peer's record is outside input, so only the roster's ids (1..16)
// and the four colours are taken, anything else leaves the values as they were; and the one
// colour-clash rule both machines apply when they store the match.
#pragma once

#include <cstdint>

#include "game/netplay/net_play_status.h"

struct SelectChoice;

constexpr bool validPeerSelection(std::int32_t id, std::int32_t colour) {
    return id >= 1 && id <= 16 && colour >= 0 && colour <= 3;
}

// The member-event rule: every record of the room's members (at most its capacity, whatever
// count it reports) that is not the own one and plays peerSide gives its valid selections to
// the choices' shown id and colour. Takes the room's lock. True when such a record was seen.
bool takeShownSelections(NetPlayStatus2& room, std::int32_t peerSide, SelectChoice* choices);
// The reads of start and of storing: the peer's valid selections become the choices' ids and
// colours (with wholeOnly, only when both of its characters are non-zero). The cells are the
// caller's. Takes the room's lock. True when the peer has a record.
bool takePeerChoices(NetPlayStatus2& room, SelectChoice* choices, bool wholeOnly);
// Side 1 gives way to side 0 on a clash of character and colour: side 1's main against side
// 0's main, side 1's partner against side 0's main, side 1's main against side 0's partner,
// side 1's partner against side 0's partner, each raising side 1's colour by one (3 to 0).
void settleOnlineColourClash(const SelectChoice* side0, SelectChoice* side1);
