// Elvarine's pre-fight dialogue unit (character 11): the shared machine with Elvarine leading.
#include "game/dialogue/intro_units.h"

void elvarineIntroStart() {
    introOpeningMotions(11);
}

bool elvarineIntroUpdate(bool leaderIsSecond) {
    return introUpdate(11, leaderIsSecond);
}
