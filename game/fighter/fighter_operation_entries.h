// Entry points of the fighter operations that battle code calls through its table; each passes
// the call on to the fighter's own operation.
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
