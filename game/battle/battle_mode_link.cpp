/*
 * Holds the registered mode as a plain pointer and never deletes it.
 */
#include "game/battle/battle_mode_link.h"

namespace {

RunningBattleMode* theBattleModeLink = nullptr;

} // namespace

RunningBattleMode* battleModeLink() {
    return theBattleModeLink;
}

void setBattleModeLink(RunningBattleMode* mode) {
    theBattleModeLink = mode;
}
