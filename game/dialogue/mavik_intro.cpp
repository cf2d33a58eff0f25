// Mavik's pre-fight dialogue unit (character 15): the shared machine with Mavik leading.
#include "game/dialogue/intro_units.h"

void mavikIntroStart() {
    introOpeningMotions(15);
}

bool mavikIntroUpdate(bool leaderIsSecond) {
    return introUpdate(15, leaderIsSecond);
}
