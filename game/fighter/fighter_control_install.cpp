// The start-up installation of fighter control: the character units' installer rows and the
// fighter-operation table that battle code calls.
#include "game/battle/character.h"
#include "game/battle/fighter_operations.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/character_installers.h"
#include "game/fighter/fighter_operation_entries.h"

namespace {

// The operation table is filled with addresses of free functions, so a member function such as
// enterStand goes in through a wrapper that takes the fighter by reference.
void installEnterStand(LCharacter& fighter) {
    fighter.enterStand();
}

void installEnterStandAsPartner(LCharacter& fighter) {
    fighter.enterStandAsPartner();
}

// addGauge1 is called through the class with the fighter as an argument; the wrapper gives the
// table entry a plain fighter-and-amount form that returns nothing.
void installAddGauge1(LCharacter& fighter, std::int32_t amount) {
    LCharacter::addGauge1(fighter, amount);
}

} // namespace

// The operations are collected in a local table and handed over by the last call, so a new entry
// has to be assigned before installFighterOperations runs.
void installFighterControl(const CharacterInstallerTable& installers) {
    setCharacterInstallers(installers);
    FighterOperations operations;
    operations.construct = &constructFighterDefaults;
    operations.enterRoundEndState = &fighterEntryEnterRoundEndState;
    operations.enterStand = &installEnterStand;
    operations.enterStandAsPartner = &installEnterStandAsPartner;
    operations.enterAction288 = &fighterEntryEnterAction288;
    operations.enterAction290 = &fighterEntryEnterAction290;
    operations.computeHitDamage = &fighterEntryComputeHitDamage;
    operations.spawnHitSpark = &fighterEntrySpawnHitSpark;
    operations.addGauge1 = &installAddGauge1;
    installFighterOperations(operations);
}
