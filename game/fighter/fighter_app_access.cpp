// The fighter code's application entries and their defaults.
#include "game/fighter/fighter_app_access.h"

namespace {

FighterAppAccess theFighterAppAccess;

} // namespace

void setFighterAppAccess(const FighterAppAccess& access) {
    theFighterAppAccess = access;
}

const FighterAppAccess& fighterAppAccess() {
    return theFighterAppAccess;
}

std::int32_t fighterTrainingGauge1Choice(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge1Choice || side < 0 || side > 1)
        return -1;
    return theFighterAppAccess.trainingGauge1Choice(side);
}

std::int32_t fighterTrainingGauge2Choice(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge2Choice || side < 0 || side > 1)
        return -1;
    return theFighterAppAccess.trainingGauge2Choice(side);
}

std::int32_t fighterTrainingGauge3Value(std::int32_t side) {
    if (!theFighterAppAccess.trainingGauge3Value || side < 0 || side > 1)
        return 100;
    return theFighterAppAccess.trainingGauge3Value(side);
}

void fighterStoreSideFighter(std::int32_t side, bool active, std::uint32_t handle) {
    if (theFighterAppAccess.storeSideFighter && side >= 0 && side <= 1)
        theFighterAppAccess.storeSideFighter(side, active, handle);
}
