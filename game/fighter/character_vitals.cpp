// The fighter's vitals. Its first form records the call ("LCharacter::initVitals"): the hit
// points and gauges come with the fighter's asset record in the fighter issues.
#include "engine/core/call_log.h"
#include "game/battle/character.h"

void LCharacter::initVitals() {
    recordCall("LCharacter::initVitals");
}
