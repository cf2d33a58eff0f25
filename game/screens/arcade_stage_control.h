// The story ladder's controller (game mode 11): a screenless mode that, each time it is entered,
// looks where the running game's ladder stands, moves it on, and asks at once for the next mode:
// the script-event mode for a scene, the versus intro for a fight, itself again for a step with
// neither, or, once the ladder is finished, the main menu after granting the clear rewards.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/app/mode.h"

class GameStatManager;

// Queues every gallery row granted outright for clearing the local side's main character's
// ladder at CPU difficulty d (story kinds 6 to 10 whose difficulty d reaches, not yet unlocked),
// in row order; answers how many it queued (a full queue refusing them counts all the same).
std::int32_t queueStoryClearUnlocks(GameStatManager& state, std::int32_t difficulty);
// Queues one of the draw-pool rows of the same kind, uniformly from the game generator among the
// first 20 candidates in row order; nothing when none is left.
void queueRandomClearUnlock(GameStatManager& state, std::int32_t difficulty);

class LGameMode_arcadeStgCtrl final : public LGameMode {
public:
    static constexpr std::int32_t FINISHED_STEP = 12;
    static constexpr char16_t SCRIPT_ROOT[] = u"/script_tat";

    // How a scene is started: the path below the archive root and the mode to return to; false
    // when the script cannot be found. GameApp::startTatEvent unless a test installs its own.
    using SceneStarter = bool (*)(std::u16string_view path, std::int32_t returnMode);
    static void setSceneStarter(SceneStarter starter);

    // Does all the work: the mode it asks for replaces it on the next switch, and the framework's
    // update ends it in its first step.
    void start() override;
    // The ladder step it left the ladder at; -1 before start.
    std::int32_t traceStep() const override { return m_traceStep; }

    void toGameOver();
    void runLadderStep();

private:
    std::int32_t m_traceStep = -1;
};
