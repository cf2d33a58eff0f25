// Yessa's pre-fight dialogue unit (character 13): the shared machine with Yessa leading.
#include "game/dialogue/intro_units.h"

void yessaIntroStart() {
    introOpeningMotions(13);
}

bool yessaIntroUpdate(bool leaderIsSecond) {
    return introUpdate(13, leaderIsSecond);
}
