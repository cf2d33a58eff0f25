// Snerravel's pre-fight dialogue unit (character 14): the shared machine with Snerravel leading.
#include "game/dialogue/intro_units.h"

void snerravelIntroStart() {
    introOpeningMotions(14);
}

bool snerravelIntroUpdate(bool leaderIsSecond) {
    return introUpdate(14, leaderIsSecond);
}
