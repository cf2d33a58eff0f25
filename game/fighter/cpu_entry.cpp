// The computer opponent's set-up, think step and default attack decision, which its think step
// and its normal attacks fill in; until then the set-up leaves the zeroed state, the think step
// writes no input and no decision produces input.
#include "game/fighter/cpu_entry.h"

#include "game/battle/character.h"

void cpuSetUp(LCharacter& /*fighter*/) {}

void LCharacter::cpuThink() {}

bool cpuDecide(LCharacter* /*fighter*/) {
    return false;
}
