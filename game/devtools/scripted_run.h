// A scripted program run: the input script drives the input slots it names (their hardware is
// not read), the run steps one logic step a frame without pacing and draws only the frames it
// saves, and a trace line marks every game mode that begins, each shot and the end, and
// tells how each match ended once its result screen has settled it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/devtools/input_script.h"

class GameApp;
class LGameMode;

// What a scripted run that misses its `quit` exits with.
constexpr int INPUT_SCRIPT_EXIT_NO_QUIT = 7;

class ScriptedRun {
public:
    // Shots go to shotsFolder as NAME.png; canDraw says whether the run has a window.
    ScriptedRun(InputScript script, std::string shotsFolder, bool canDraw);

    // Once the application is up: the driven slots stop reading their hardware, pacing goes,
    // one logic step a frame, and frames are drawn only when a shot wants them.
    void attach(GameApp& app);
    // Before the frame's logic step: a shot drawn by the last frame is saved, and the driven
    // slots get this step's words.
    void beforeStep(GameApp& app);
    // After the logic step: what the game does now is observed and traced; true when the run
    // ends here (its quit, or its limit, which fails it).
    bool afterStep(GameApp& app);
    // At the end of the run: a shot still waiting for its frame is saved and the end traced.
    void finish(GameApp& app);

    bool drivesSlot(std::int32_t slot) const { return m_schedule.drivesSlot(slot); }
    bool failed() const { return !m_failure.empty(); }
    // The failure is the limit reached without the script's quit.
    bool missedQuit() const { return m_missedQuit; }
    const std::string& failure() const { return m_failure; }

private:
    void saveShots(GameApp& app);
    void printMatchOutcome(GameApp& app, const LGameMode* mode);

    InputScriptSchedule m_schedule;
    std::string m_shotsFolder;
    bool m_canDraw = false;
    std::int32_t m_step = 0; // logic steps run so far
    const LGameMode* m_lastMode = nullptr;
    std::int32_t m_lastModeId = -1;
    std::int32_t m_lastModeStep = -1;
    std::uint32_t m_lastModeStarts = 0;
    std::vector<std::string> m_pendingShots; // to save once their frame is drawn
    std::string m_failure;
    bool m_missedQuit = false;
};
