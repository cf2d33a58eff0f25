#include "game/devtools/headless_battle_mode.h"

#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/battle/object.h"

HeadlessBattleMode::HeadlessBattleMode() {
    setBattleModeLink(this);
}

HeadlessBattleMode::~HeadlessBattleMode() {
    if (battleModeLink() == this)
        setBattleModeLink(nullptr);
}

bool HeadlessBattleMode::checkKnockOut(LCharacter* /*fighter*/) {
    ++m_knockOutChecks;
    return true;
}

void HeadlessBattleMode::requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) {
    record(RequestKind::SLOW_MOTION, object, frames, timeScale);
}

void HeadlessBattleMode::showSpecialBackground(LObject* object, std::int32_t frames) {
    record(RequestKind::SPECIAL_BACKGROUND, object, frames, 0.0f);
}

void HeadlessBattleMode::showPairCutIn(LObject* object) {
    record(RequestKind::PAIR_CUT_IN, object, 0, 0.0f);
}

// As the battle mode answers it: from the game state's rounds option.
std::int32_t HeadlessBattleMode::roundsToWin() const {
    const GameApp* app = GameApp::instance();
    const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr;
    return state ? ::roundsToWin(*state) : roundsToWinForOption(0);
}

void HeadlessBattleMode::record(RequestKind kind, const LObject* object, std::int32_t frames,
                                float timeScale) {
    m_requests.push_back(
        Request{kind, m_currentStep, object ? object->handle : 0u, frames, timeScale});
}
