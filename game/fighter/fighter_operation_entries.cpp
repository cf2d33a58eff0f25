// The fighter operations' entry points: each passes the table's call on to the fighter's own
// operation (the repelled attacker's actions, the damage scaling and spark of a landed hit, the
// round's end).
#include "game/fighter/fighter_operation_entries.h"

#include "game/battle/character.h"
#include "game/fighter/hit_damage.h"

void fighterEntryEnterAction288(LCharacter& fighter) {
    fighter.enterAction288();
}

void fighterEntryEnterAction290(LCharacter& fighter, std::int32_t frames, float directionX,
                                float directionY, float speedFactor, std::int32_t downDelay) {
    fighter.enterAction290(static_cast<std::int16_t>(frames), directionX, directionY, speedFactor,
                           static_cast<std::int16_t>(downDelay));
}
void fighterEntryComputeHitDamage(LCharacter* attacker, LCharacter* defender,
                                  std::int32_t displayKind, std::int32_t& damage,
                                  std::int32_t& limitDamage, std::int32_t hitsThisStep) {
    computeHitDamage(attacker, defender, displayKind, damage, limitDamage, hitsThisStep);
}

void fighterEntrySpawnHitSpark(LCharacter* attacker, LCharacter* defender) {
    spawnHitSpark(attacker, defender);
}

void fighterEntryEnterRoundEndState(LCharacter& fighter) {
    fighter.enterRoundEndState();
}
