// Tobrel's pre-fight dialogue unit (character 12): the shared machine with Tobrel leading.
#include "game/dialogue/intro_units.h"

void tobrelIntroStart() {
    introOpeningMotions(12);
}

bool tobrelIntroUpdate(bool leaderIsSecond) {
    return introUpdate(12, leaderIsSecond);
}
