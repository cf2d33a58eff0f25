// Oswen's pre-fight dialogue unit (character 5): the shared machine with Oswen leading.
#include "game/dialogue/intro_units.h"

void oswenIntroStart() {
    introOpeningMotions(5);
}

bool oswenIntroUpdate(bool leaderIsSecond) {
    return introUpdate(5, leaderIsSecond);
}
