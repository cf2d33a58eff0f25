// Vaskor's pre-fight dialogue unit (character 8): the shared machine with Vaskor leading.
#include "game/dialogue/intro_units.h"

void vaskorIntroStart() {
    introOpeningMotions(8);
}

bool vaskorIntroUpdate(bool leaderIsSecond) {
    return introUpdate(8, leaderIsSecond);
}
