// The class-wide parts of the game-mode classes: the battle mode's running registration and the
// script-scenario launcher's remembered cursor.
#include "game/app/game_mode_classes.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"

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
    // The battle mode builds no announcement layer yet.
    return RRef<LSsLayer>();
}

// A battle mode destroyed without its finish must not stay registered.
LGameMode_stage::~LGameMode_stage() {
    if (theRunningBattleMode == this)
        setRunningBattleMode(nullptr);
    else if (battleModeLink() == this)
        setBattleModeLink(nullptr);
}

void LGameMode_stage::start() {
    setRunningBattleMode(this);
}

void LGameMode_stage::finish() {
    if (theRunningBattleMode == this)
        setRunningBattleMode(nullptr);
}

std::int32_t LGameMode_stage::roundsToWin() const {
    const GameApp* app = GameApp::instance();
    const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr;
    return state ? ::roundsToWin(*state) : roundsToWinForOption(0);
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
