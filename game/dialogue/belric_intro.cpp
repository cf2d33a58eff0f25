// Belric's pre-fight dialogue unit (character 2): the shared machine with Belric leading.
#include "game/dialogue/intro_units.h"

void belricIntroStart() {
    introOpeningMotions(2);
}

bool belricIntroUpdate(bool leaderIsSecond) {
    return introUpdate(2, leaderIsSecond);
}
