// A battle mode for battle tests: registered as the battle-mode link while it exists, with
// settable answers and values and a log of every call in order.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/battle/battle_mode_link.h"

class FakeBattleMode final : public RunningBattleMode {
public:
    // Registers itself (replacing any registered mode); the destructor clears the link when it
    // still holds this mode.
    FakeBattleMode();
    ~FakeBattleMode() override;
    FakeBattleMode(const FakeBattleMode&) = delete;
    FakeBattleMode& operator=(const FakeBattleMode&) = delete;

    // checkKnockOut answers the queued answers first, oldest first, then knockOutAnswer.
    bool knockOutAnswer = true;
    std::deque<bool> queuedKnockOutAnswers;
    std::int32_t step = 0;
    std::int32_t rounds = 2;

    // "checkKnockOut(4097)", "requestSlowMotion(4097,60,0.5)", "showSpecialBackground(4097,30)",
    // "showPairCutIn(4097)", "restartRound()"; objects are logged by handle (0 for null).
    std::vector<std::string> calls;
    // How many calls of the log start with name followed by '('.
    int count(const std::string& name) const;

    bool checkKnockOut(LCharacter* fighter) override;
    void requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) override;
    void showSpecialBackground(LObject* object, std::int32_t frames) override;
    void showPairCutIn(LObject* object) override;
    void restartRound() override;
    std::int32_t stepNumber() const override { return step; }
    std::int32_t roundsToWin() const override { return rounds; }
};
