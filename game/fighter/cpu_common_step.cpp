// The computer opponent's follow-up inputs of a running move, run by every decision step after
// the mode. The follow-up inputs fill it; until then it adds nothing.
#include "game/fighter/cpu_opponent.h"

void cpuCommonStep(LCharacter& /*fighter*/) {}
