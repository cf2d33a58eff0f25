// The computer opponent's attack of a chosen strength, by character: the entry point the
// attack attempts of the decision modes call. The special-move choice by character fills it;
// until then it produces no input.
#include "game/fighter/cpu_opponent.h"

void cpuAttackDecision(LCharacter& /*fighter*/, std::int32_t /*strength*/) {}
