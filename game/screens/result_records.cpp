/*
 * Answers small questions about a settled match: whether a side is new to versus play, how many
 * wins a streak option allows and whether a plate is granted here.
 */
#include "game/screens/result_records.h"

#include "game/netplay/net_play_session.h"
#include "game/profile/play_bonus.h"

bool ResultSideRecord::hasNoVersusHistory() const {
    for (const std::int32_t id : versusIds)
        if (id != 0)
            return false;
    return true;
}

std::int32_t streakLimitOfOption(std::int32_t option) {
    switch (option) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 10;
    default:
        return 0;
    }
}

void grantPlateUnlessRemote(const PlateGrantScope& scope, std::int32_t side, UserData* profile,
                            std::int32_t plate) {
    // Without a net-play status both sides pass, whatever localSide holds.
    if (scope.netPlayStatusExists && side != scope.localSide)
        return;
    grantPlate(profile, plate);
}

bool netPlayStatusExists() {
    NetPlaySession* session = NetPlaySession::instance();
    return session && session->netPlayStatus();
}
