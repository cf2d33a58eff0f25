/*
 * Forwards the battle layer's fighter calls through one table of function pointers shared by the
 * whole program. Each forwarding function looks up its entry at the moment of the call and returns
 * without effect when the entry is null, so a call made before installation is silently dropped.
 * Installing a table changes the target of later calls at once.
 */
#include "game/battle/fighter_operations.h"

namespace {

FighterOperations& installedFighterOperations() {
    // Built on first use with null entries, so even a call from another static's initialiser finds
    // a valid table.
    static FighterOperations operations;
    return operations;
}

} // namespace

void installFighterOperations(const FighterOperations& operations) {
    // The struct is copied whole: the caller's table need not outlive the call, and a null entry
    // clears one installed earlier.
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

void fighterEnterAction288(LCharacter& fighter) {
    if (const auto entry = installedFighterOperations().enterAction288)
        entry(fighter);
}

void fighterEnterAction290(LCharacter& fighter, std::int32_t frames, float directionX,
                           float directionY, float speedFactor, std::int32_t downDelay) {
    if (const auto entry = installedFighterOperations().enterAction290)
        entry(fighter, frames, directionX, directionY, speedFactor, downDelay);
}

void fighterComputeHitDamage(LCharacter* attacker, LCharacter* defender, std::int32_t displayKind,
                             std::int32_t& damage, std::int32_t& limitDamage,
                             std::int32_t hitsThisStep) {
    // Without an entry, damage and limitDamage keep the values the caller passed in.
    if (const auto entry = installedFighterOperations().computeHitDamage)
        entry(attacker, defender, displayKind, damage, limitDamage, hitsThisStep);
}

void fighterSpawnHitSpark(LCharacter* attacker, LCharacter* defender) {
    if (const auto entry = installedFighterOperations().spawnHitSpark)
        entry(attacker, defender);
}

void fighterAddGauge1(LCharacter& fighter, std::int32_t amount) {
    if (const auto entry = installedFighterOperations().addGauge1)
        entry(fighter, amount);
}
