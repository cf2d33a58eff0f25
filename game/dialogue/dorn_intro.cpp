// Dorn's pre-fight dialogue unit (character 7): the shared machine with Dorn leading.
#include "game/dialogue/intro_units.h"

void dornIntroStart() {
    introOpeningMotions(7);
}

bool dornIntroUpdate(bool leaderIsSecond) {
    return introUpdate(7, leaderIsSecond);
}
