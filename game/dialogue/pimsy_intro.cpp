// Pimsy's pre-fight dialogue unit (character 9): the shared machine with Pimsy leading.
#include "game/dialogue/intro_units.h"

void pimsyIntroStart() {
    introOpeningMotions(9);
}

bool pimsyIntroUpdate(bool leaderIsSecond) {
    return introUpdate(9, leaderIsSecond);
}
