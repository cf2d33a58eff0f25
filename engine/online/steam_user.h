// The platform user as the leaderboards see it: only whether a user is logged on. Until the
// online service exists the stand-in answers whether the platform service runs, or what a test
// set.
#pragma once

#include <optional>

class SteamUser {
public:
    virtual ~SteamUser() = default;

    virtual bool isLoggedOn() const = 0;

    // The user of this run: the installed one, else the stand-in.
    static SteamUser& current();
    // Makes user current without taking ownership; null brings the stand-in back.
    static void install(SteamUser* user);
};

// Test control of the stand-in: a fixed logged-on answer, or none to follow the platform
// service again.
void setStandInSteamUserLoggedOn(std::optional<bool> loggedOn);
