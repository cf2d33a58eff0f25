// Harvo's pre-fight dialogue unit (character 10): the shared machine with Harvo leading.
#include "game/dialogue/intro_units.h"

void harvoIntroStart() {
    introOpeningMotions(10);
}

bool harvoIntroUpdate(bool leaderIsSecond) {
    return introUpdate(10, leaderIsSecond);
}
