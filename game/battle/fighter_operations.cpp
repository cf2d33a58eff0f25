#include "game/battle/fighter_operations.h"

namespace {

FighterOperations& installedFighterOperations() {
    static FighterOperations operations;
    return operations;
}

} // namespace

void installFighterOperations(const FighterOperations& operations) {
    installedFighterOperations() = operations;
}

const FighterOperations& fighterOperations() {
    return installedFighterOperations();
}

void fighterConstruct(LCharacter& fighter) {
    if (const auto entry = installedFighterOperations().construct)
        entry(fighter);
}

void fighterEnterRoundEndState(LCharacter& fighter) {
    if (const auto entry = installedFighterOperations().enterRoundEndState)
        entry(fighter);
}

void fighterEnterStand(LCharacter& fighter) {
    if (const auto entry = installedFighterOperations().enterStand)
        entry(fighter);
}

void fighterEnterStandAsPartner(LCharacter& fighter) {
    if (const auto entry = installedFighterOperations().enterStandAsPartner)
        entry(fighter);
}
