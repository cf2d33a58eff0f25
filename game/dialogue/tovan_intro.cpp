// Tovan's pre-fight dialogue unit (character 1): the shared machine with Tovan leading.
#include "game/dialogue/intro_units.h"

void tovanIntroStart() {
    introOpeningMotions(1);
}

bool tovanIntroUpdate(bool leaderIsSecond) {
    return introUpdate(1, leaderIsSecond);
}
