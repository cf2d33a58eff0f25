// What the profiles of one game state share with it: the default profile document that resets
// read, the disconnect flags armed around an online match, and the clock.
#pragma once

#include <cstdint>

#include "engine/core/variant.h"
#include "game/profile/profile_clock.h"

struct ProfileContext {
    // The document of a fresh profile; null when it could not be loaded, and then resets clear
    // the profile instead.
    RVariant defaultDocument;
    // Armed by UserData::prechargeDisconnect when an online match starts.
    std::uint8_t disconnectPending = 0;
    // Set by the online battle when the peer dropped out.
    std::uint8_t matchDisconnected = 0;
    ProfileClock clock = &systemLocalTime;

    DateTime now() const { return clock ? clock() : systemLocalTime(); }
};
