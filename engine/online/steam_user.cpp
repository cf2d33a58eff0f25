#include "engine/online/steam_user.h"

#include <atomic>

#include "platform/online_service.h"

namespace {

class StandInSteamUser : public SteamUser {
public:
    bool isLoggedOn() const override {
        if (fixed.has_value())
            return *fixed;
        return kq::platform::onlineServiceRunning();
    }
    std::optional<bool> fixed;
};

StandInSteamUser& standInSteamUser() {
    static StandInSteamUser user;
    return user;
}

std::atomic<SteamUser*> theInstalledSteamUser{nullptr};

} // namespace

SteamUser& SteamUser::current() {
    if (SteamUser* user = theInstalledSteamUser.load())
        return *user;
    return standInSteamUser();
}

void SteamUser::install(SteamUser* user) {
    // Just the raw pointer is kept, so the user must outlive its installation.
    theInstalledSteamUser.store(user);
}

void setStandInSteamUserLoggedOn(std::optional<bool> loggedOn) {
    standInSteamUser().fixed = loggedOn;
}
