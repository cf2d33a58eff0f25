// The class-wide parts of the game-mode classes: the battle mode's running registration and the
// script-scenario launcher's remembered cursor.
#include "game/app/game_mode_classes.h"

#include "game/battle/battle_mode_link.h"

namespace {

LGameMode* theRunningBattleMode = nullptr;
std::int32_t scenarioRememberedCursor = -1;

} // namespace

LGameMode* runningBattleMode() {
    return theRunningBattleMode;
}

void setRunningBattleMode(LGameMode* mode) {
    theRunningBattleMode = mode;
    setBattleModeLink(dynamic_cast<RunningBattleMode*>(mode));
}

RRef<LSsLayer> battleAnnouncementLayer() {
    const auto* source = dynamic_cast<const BattleAnnouncementSource*>(theRunningBattleMode);
    return source ? source->roundMessagesLayer() : RRef<LSsLayer>();
}

std::int32_t LGameMode_test_scenario::rememberedCursor() {
    return scenarioRememberedCursor;
}

void LGameMode_test_scenario::setRememberedCursor(std::int32_t line) {
    scenarioRememberedCursor = line;
}

void LGameMode_test_scenario::resetClass() {
    scenarioRememberedCursor = -1;
}
