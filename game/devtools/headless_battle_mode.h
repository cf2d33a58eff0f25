// The battle mode of a headless battle: registered as the battle-mode link while a scripted
// battle runs, until the match screens build the real one. Every knock-out may go at once, and
// the slow-motion, background and cut-in requests are only recorded, with the step they came
// in, since nothing is drawn.
//
// Rounds: once the fighters exist the round clock runs (the play's round time, 60 steps a
// second). A round ends when a side's main fighter is out of hit points (a knock-out) or the
// clock runs out (a time-out): the fighters still standing enter their round-end states
// (ObjectManager::releaseFighters), the winner's entry counts the round, and after the end's
// steps the next round starts as a restart does: every battle object goes and the fighters
// are created again by the creation command; once they exist, the camera's event is set on
// side 0's fighter and the fighters turn to each other. The game generator is not seeded
// again, as in a networked match.
#pragma once

#include <cstdint>
#include <vector>

#include "game/battle/battle_mode_link.h"

class HeadlessBattleMode final : public RunningBattleMode {
public:
    // Past the round's opening steps: the stage walls hold the fighters as in a fight.
    static constexpr std::int32_t FIGHTING_STEP = 10;
    // Steps between the end of a round and the restart, for the knock-out and end poses.
    static constexpr std::int32_t ROUND_END_STEPS = 180;
    static constexpr std::int32_t STEPS_PER_SECOND = 60;
    enum class RoundPhase { WAITING, FIGHTING, ENDING };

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
    // The next round without the intro: every battle object goes and the fighter-creation
    // command is queued; the round clock starts again once the fighters exist.
    void restartRound() override;
    std::int32_t stepNumber() const override { return FIGHTING_STEP; }
    std::int32_t roundsToWin() const override;

    // The mode's share of a logic step, after the battle world's step: the round clock, the
    // knock-out check, the end of a round and the restart until roundsToPlay have ended.
    void stepRound(std::int32_t roundsToPlay);
    RoundPhase roundPhase() const { return m_phase; }
    // Rounds ended so far, and how each ended (the winning side, -1 for a draw).
    std::int32_t roundsEnded() const { return static_cast<std::int32_t>(m_roundWinners.size()); }
    const std::vector<std::int32_t>& roundWinners() const { return m_roundWinners; }
    // Counts the round's restarts (0 for the first round).
    std::int32_t roundNumber() const { return m_roundNumber; }
    // Whether the last round to play has ended and its end steps have run.
    bool roundsDone(std::int32_t roundsToPlay) const {
        return roundsToPlay > 0 && roundsEnded() >= roundsToPlay && m_endStepsLeft == 0;
    }

private:
    void endRound(std::int32_t winner);
    void resetLaterRound(std::uint32_t sideZeroFighter);
    void record(RequestKind kind, const LObject* object, std::int32_t frames, float timeScale);

    std::int32_t m_currentStep = 0;
    std::int32_t m_knockOutChecks = 0;
    std::vector<Request> m_requests;
    RoundPhase m_phase = RoundPhase::WAITING;
    std::int32_t m_clock = 0;
    std::int32_t m_endStepsLeft = 0;
    std::int32_t m_roundNumber = 0;
    bool m_restarting = false;
    std::vector<std::int32_t> m_roundWinners;
};
