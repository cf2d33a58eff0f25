// The fighter operations that battle code calls but fighter control defines: one table of
// function pointers that game/battle declares and game/fighter installs at start-up, so that
// the battle layer links without the fighter layer. An entry not filled does nothing (answers
// false or 0).
#pragma once

#include <cstdint>

class LCharacter;

struct FighterOperations {
    // Writes into a new fighter the defaults that name fighter behaviour (its draw and hit
    // callbacks, the hook block); run by the LCharacter constructor after its own fields.
    void (*construct)(LCharacter& fighter) = nullptr;
    // The round's end for a fighter that still has hit points.
    void (*enterRoundEndState)(LCharacter& fighter) = nullptr;
    // Stand, turned toward the opponent; the second for a partner fighter.
    void (*enterStand)(LCharacter& fighter) = nullptr;
    void (*enterStandAsPartner)(LCharacter& fighter) = nullptr;
    // The repelled attacker of a parry: action 288 for a main fighter; action 290 for a
    // partner, knocked for frames steps along (directionX, directionY) at speedFactor, then
    // down for downDelay steps.
    void (*enterAction288)(LCharacter& fighter) = nullptr;
    void (*enterAction290)(LCharacter& fighter, std::int32_t frames, float directionX,
                           float directionY, float speedFactor, std::int32_t downDelay) = nullptr;
    // The damage scaling of a landed hit or throw: scales damage and limitDamage in place and
    // keeps the defender's combo state; nothing when either fighter is null.
    void (*computeHitDamage)(LCharacter* attacker, LCharacter* defender, std::int32_t displayKind,
                             std::int32_t& damage, std::int32_t& limitDamage,
                             std::int32_t hitsThisStep) = nullptr;
    // The effect and sound of a landed hit; nothing without an attacker.
    void (*spawnHitSpark)(LCharacter* attacker, LCharacter* defender) = nullptr;
    // Gauge 1 changed by amount (the refill delay restarts for amounts of 0 or less).
    void (*addGauge1)(LCharacter& fighter, std::int32_t amount) = nullptr;
};

// Replaces the whole table (null entries do nothing); a default-constructed table uninstalls
// everything.
void installFighterOperations(const FighterOperations& operations);
const FighterOperations& fighterOperations();

// The calls battle code makes through the table.
void fighterConstruct(LCharacter& fighter);
void fighterEnterRoundEndState(LCharacter& fighter);
void fighterEnterStand(LCharacter& fighter);
void fighterEnterStandAsPartner(LCharacter& fighter);
void fighterEnterAction288(LCharacter& fighter);
void fighterEnterAction290(LCharacter& fighter, std::int32_t frames, float directionX,
                           float directionY, float speedFactor, std::int32_t downDelay);
void fighterComputeHitDamage(LCharacter* attacker, LCharacter* defender, std::int32_t displayKind,
                             std::int32_t& damage, std::int32_t& limitDamage,
                             std::int32_t hitsThisStep);
void fighterSpawnHitSpark(LCharacter* attacker, LCharacter* defender);
void fighterAddGauge1(LCharacter& fighter, std::int32_t amount);
