// The default attack decision of the computer opponent (the onCpuThink hook), which its normal
// attacks fill in; until then it produces no input.
#include "game/fighter/cpu_entry.h"

#include "game/battle/character.h"

bool cpuDecide(LCharacter* /*fighter*/) {
    return false;
}
