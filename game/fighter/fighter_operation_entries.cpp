// The fighter operations' entry points, doing nothing yet.
#include "game/fighter/fighter_operation_entries.h"

void fighterEntryEnterAction288(LCharacter&) {}
void fighterEntryEnterAction290(LCharacter&, std::int32_t, float, float, float, std::int32_t) {}
void fighterEntryComputeHitDamage(LCharacter*, LCharacter*, std::int32_t, std::int32_t&,
                                  std::int32_t&, std::int32_t) {}
void fighterEntrySpawnHitSpark(LCharacter*, LCharacter*) {}
void fighterEntryEnterRoundEndState(LCharacter&) {}
