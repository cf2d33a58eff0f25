// Garn's pre-fight dialogue unit (character 3): the shared machine with Garn leading.
#include "game/dialogue/intro_units.h"

void garnIntroStart() {
    introOpeningMotions(3);
}

bool garnIntroUpdate(bool leaderIsSecond) {
    return introUpdate(3, leaderIsSecond);
}
