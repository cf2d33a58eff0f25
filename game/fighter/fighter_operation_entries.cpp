// The fighter operations' entry points. The repelled attacker's action 288 begins with the
// motion still running and the table's motion; the others do nothing yet, apart from the
// round's end, which is the fighter's own entry point.
#include "game/fighter/fighter_operation_entries.h"

#include "game/battle/character.h"

void fighterEntryEnterAction288(LCharacter& fighter) {
    fighter.enterAction288();
}

void fighterEntryEnterAction290(LCharacter& fighter, std::int32_t frames, float directionX,
                                float directionY, float speedFactor, std::int32_t downDelay) {
    fighter.enterAction290(static_cast<std::int16_t>(frames), directionX, directionY, speedFactor,
                           static_cast<std::int16_t>(downDelay));
}
void fighterEntryComputeHitDamage(LCharacter*, LCharacter*, std::int32_t, std::int32_t&,
                                  std::int32_t&, std::int32_t) {}
void fighterEntrySpawnHitSpark(LCharacter*, LCharacter*) {}

void fighterEntryEnterRoundEndState(LCharacter& fighter) {
    fighter.enterRoundEndState();
}
