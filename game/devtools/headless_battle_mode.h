// The battle mode of a headless battle: registered as the battle-mode link while a scripted
// battle runs, until the match screens build the real one. Every knock-out may go at once, and
// the slow-motion, background and cut-in requests are only recorded, with the step they came
// in, since nothing is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/battle_mode_link.h"

class HeadlessBattleMode final : public RunningBattleMode {
public:
    // Past the round's opening steps: the stage walls hold the fighters as in a fight.
    static constexpr std::int32_t FIGHTING_STEP = 10;

    enum class RequestKind { SLOW_MOTION, SPECIAL_BACKGROUND, PAIR_CUT_IN };
    struct Request {
        RequestKind kind;
        std::int32_t step;    // the runner's step number when it came
        std::uint32_t handle; // the asking object's handle, 0 for none
        std::int32_t frames;  // slow motion and background; 0 for a cut-in
        float timeScale;      // slow motion; 0 otherwise
    };

    // Registers itself as the battle-mode link; the destructor clears the link while it still
    // holds this mode.
    HeadlessBattleMode();
    ~HeadlessBattleMode() override;
    HeadlessBattleMode(const HeadlessBattleMode&) = delete;
    HeadlessBattleMode& operator=(const HeadlessBattleMode&) = delete;

    // The step number written into the requests that follow.
    void setCurrentStep(std::int32_t step) { m_currentStep = step; }
    const std::vector<Request>& requests() const { return m_requests; }
    std::int32_t knockOutChecks() const { return m_knockOutChecks; }

    bool checkKnockOut(LCharacter* fighter) override;
    void requestSlowMotion(LObject* object, std::int32_t frames, float timeScale) override;
    void showSpecialBackground(LObject* object, std::int32_t frames) override;
    void showPairCutIn(LObject* object) override;
    // A headless battle is one round run to its last step; there is nothing to restart.
    void restartRound() override {}
    std::int32_t stepNumber() const override { return FIGHTING_STEP; }
    std::int32_t roundsToWin() const override;

private:
    void record(RequestKind kind, const LObject* object, std::int32_t frames, float timeScale);

    std::int32_t m_currentStep = 0;
    std::int32_t m_knockOutChecks = 0;
    std::vector<Request> m_requests;
};
