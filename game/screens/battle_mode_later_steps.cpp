// The steps after a round's decision (14 to 24, 27 and 28), the pause and the demo's end. They
// come with the round rules; until then a match stays in step 14 once its first round is
// decided, with the world still running.
#include "game/screens/battle_mode.h"

bool LGameMode_stage::runLaterStep() {
    return false;
}

void LGameMode_stage::requestPause() {}

void LGameMode_stage::endDemo() {}
