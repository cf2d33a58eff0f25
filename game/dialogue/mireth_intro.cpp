// Mireth's pre-fight dialogue unit (character 4): the shared machine with Mireth leading.
#include "game/dialogue/intro_units.h"

void mirethIntroStart() {
    introOpeningMotions(4);
}

bool mirethIntroUpdate(bool leaderIsSecond) {
    return introUpdate(4, leaderIsSecond);
}
