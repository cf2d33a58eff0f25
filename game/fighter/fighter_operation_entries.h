// Entry points of the fighter operations that battle code calls through its table and whose
// behaviour the hit-reaction, damage and round-end work fills; until then each does nothing
// (computeHitDamage leaves both damages as they came).
#pragma once

#include <cstdint>

class LCharacter;

void fighterEntryEnterAction288(LCharacter& fighter);
void fighterEntryEnterAction290(LCharacter& fighter, std::int32_t frames, float directionX,
                                float directionY, float speedFactor, std::int32_t downDelay);
void fighterEntryComputeHitDamage(LCharacter* attacker, LCharacter* defender,
                                  std::int32_t displayKind, std::int32_t& damage,
                                  std::int32_t& limitDamage, std::int32_t hitsThisStep);
void fighterEntrySpawnHitSpark(LCharacter* attacker, LCharacter* defender);
void fighterEntryEnterRoundEndState(LCharacter& fighter);
