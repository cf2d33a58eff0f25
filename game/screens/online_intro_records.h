// What the online versus intro takes of the room's member records: the opening choice the peer
// published for its side. The records are outside input, so a choice byte other than 0 (none
// yet), 1 (main character) or 2 (partner) counts as 1, and only a record that is not the own
// one and plays a side other than this machine's own slot is taken: a record claiming this
// machine's side would otherwise change this player's choice on this machine only.
#pragma once

#include <cstdint>

#include "game/netplay/net_play_status.h"

// 0, 1 or 2 as published; any other byte reads 1.
std::int32_t openingChoiceOf(std::uint8_t published);

// Every such record below the status's capacity (read on every pass) writes its choice into
// choices[slot]. Takes the status's lock. The values written are 0, 1 or 2.
void takePeerOpeningChoices(NetPlayStatus2& status, std::int32_t (&choices)[2]);
