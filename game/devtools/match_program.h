// A match played through the real battle mode from a match script (morvane --match): the game
// state filled as the select and versus screens fill it, game mode 12 requested in place of the
// start-up chain, and the game's own frame loop run, headless without pacing or in a window at
// the game's pace. One line a logic step of the battle mode; the run ends when the mode asks
// for its next mode (the match is over) or at the script's last step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/devtools/battle_script.h"

// One logic step of the match: the step counted from the battle mode's first update, the
// index of the world step it ran (-1 when the world did not run), the mode's step, its round
// clock and round state, and the battle state's hash after the step.
struct MatchStepLine {
    std::int32_t step = 0;
    std::int32_t worldStep = -1;
    std::int32_t modeStep = 0;
    std::int32_t roundTimer = 0;
    std::int32_t roundState = 0;
    std::uint64_t hash = 0;
};

// "12 -1 3 4320 1 00c0ffee00c0ffee".
std::string formatMatchStepLine(const MatchStepLine& line);

// Where a side's main fighter stood on the screen after the last step (layout pixels).
struct MatchFighterPlace {
    std::int32_t side = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct MatchRunResult {
    bool decided = false; // the first round was decided
    // Where the main fighters stood after the last step, or after the screenshot's step.
    std::vector<MatchFighterPlace> fighters;
    // Set when the mode asked for its next mode: the match result code (0 or 1 the winner, 2
    // none), each side's round wins, the rounds played and the mode asked for.
    bool ended = false;
    std::int32_t resultCode = 2;
    std::int32_t roundWins[2] = {};
    std::int32_t roundsPlayed = 0;
    std::int32_t nextMode = 0;
};

// "result 0 wins 1 0 rounds 0 next 17".
std::string formatMatchResultLine(const MatchRunResult& result);

// How the frames of a match run are paced.
enum class MatchPacing {
    GAME,              // the game's own clock-driven stepping and pacing
    UNPACED,           // one logic step a frame, no waiting
    TWO_STEPS_A_FRAME, // as a 30-frame-per-second display: two steps a frame, no waiting
};

namespace kq::platform {
class AudioBackend;
}
class GameApp;
struct GameAppFactory;
class LGameMode_stage;

// What a test gives a match run besides the script.
struct MatchRunOptions {
    // Changes the application's factory before the application is made (a test's loader).
    std::function<void(GameAppFactory&)> adjustFactory;
    // Runs once the game state is filled, before the battle mode is asked for.
    std::function<void(GameApp&)> beforeMatch;
    // After every logic step of the battle mode, with the mode; false ends the run there (the
    // fighters' places are reported as at the last step).
    std::function<bool(LGameMode_stage&, const MatchStepLine&)> onStep;
    // Renders the battle objects after every step, as a drawn frame does (headless too).
    bool renderObjects = false;
    // Before every logic step the loads under way (the character loader's and the effect
    // scenes') are waited for, so that how many steps the battle mode waits for them does not
    // depend on the disk and two runs, headless or drawn, print the same lines. A test that
    // times the loads itself turns it off.
    bool settleLoads = true;
    // Headless runs default to UNPACED, windowed ones to GAME.
    std::optional<MatchPacing> pacing;
    // With a screenshot path: the frame drawn after this step is saved (and the fighters'
    // places of this step reported) while the match goes on; -1 saves the last frame. onStep
    // may set it to the step it is called for.
    std::int32_t screenshotStep = -1;
    // The sound output the program opens (null: none, the match runs without sound).
    kq::platform::AudioBackend* audio = nullptr;
};

// Plays the script; afterStep sees every line. With a screenshot path the match is drawn in a
// window and the frame drawn after the last step (or options.screenshotStep) is saved there. Answers 0 when the match
// ran, BATTLE_EXIT_FAILED with the reason when it could not (the battle mode gave up on the
// content, the screenshot could not be saved), or the program entry's failure code.
int runMatchProgram(const BattleScript& script, const std::string& screenshotPath,
                    const std::function<void(const MatchStepLine&)>& afterStep,
                    MatchRunResult& result, std::string& error,
                    const MatchRunOptions& options = {});
