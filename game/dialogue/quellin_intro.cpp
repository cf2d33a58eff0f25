// Quellin's pre-fight dialogue unit (character 6): the shared machine with Quellin leading.
#include "game/dialogue/intro_units.h"

void quellinIntroStart() {
    introOpeningMotions(6);
}

bool quellinIntroUpdate(bool leaderIsSecond) {
    return introUpdate(6, leaderIsSecond);
}
