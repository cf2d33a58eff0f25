// The class-wide parts of the game-mode classes: the battle mode's running registration and the
// script-scenario launcher's remembered cursor.
#include "game/app/game_mode_classes.h"

namespace {

LGameMode* theRunningBattleMode = nullptr;
std::int32_t scenarioRememberedCursor = -1;

} // namespace

LGameMode* runningBattleMode() {
    return theRunningBattleMode;
}

void setRunningBattleMode(LGameMode* mode) {
    theRunningBattleMode = mode;
}

RRef<LSsLayer> battleAnnouncementLayer() {
    // The battle mode builds no announcement layer yet.
    return RRef<LSsLayer>();
}

// A battle mode destroyed without its finish must not stay registered.
LGameMode_stage::~LGameMode_stage() {
    if (theRunningBattleMode == this)
        theRunningBattleMode = nullptr;
}

void LGameMode_stage::start() {
    setRunningBattleMode(this);
}

void LGameMode_stage::finish() {
    if (theRunningBattleMode == this)
        theRunningBattleMode = nullptr;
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
