// Lirae's pre-fight dialogue unit (character 16): the shared machine with Lirae leading.
#include "game/dialogue/intro_units.h"

void liraeIntroStart() {
    introOpeningMotions(16);
}

bool liraeIntroUpdate(bool leaderIsSecond) {
    return introUpdate(16, leaderIsSecond);
}
