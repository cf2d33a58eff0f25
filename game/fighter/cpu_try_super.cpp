// The computer opponent's super moves: the entry point the pressing mode and character 14's
// early answer call. The super-move choice fills it; until then it produces no input.
#include "game/fighter/cpu_opponent.h"

void cpuTrySuper(LCharacter& /*fighter*/) {}
