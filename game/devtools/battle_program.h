// The program started headless around a piece of developer work: the engine's start-up and the
// game application exactly as the program makes them (the data root is "fsroot" under the
// working directory), with no window, no sound output and no device input, the work run in the
// application's first frame, then the program's shutdown. The battle option of the program, its
// tests and the battle benchmark start battles through it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/app/program_entry.h"
#include "game/devtools/battle_runner.h"

class GameApp;

// The exit code of a script, soak list or hash log that cannot be read or has a bad line.
constexpr int BATTLE_EXIT_BAD_INPUT = 2;
// The exit code of a battle that could not run (a missing asset, a fighter not created).
constexpr int BATTLE_EXIT_FAILED = 5;
// The largest script, soak list or hash log read (a log of a million steps is about 25 MB).
constexpr std::size_t SCRIPT_FILE_LIMIT = std::size_t{64} << 20;

// Runs work once, in the first frame, on the initialised application; answers its result, or
// the program entry's failure code when the program could not start (work then never runs).
// With window the program opens the window that factory makes (and so a GL context) in place
// of running headless.
int runHeadlessProgram(const std::function<int(GameApp& app)>& work,
                       const ProgramAdapterFactory* window = nullptr);

// The script's battle in the headless program; afterStep (may be empty) sees every step.
// Answers 0 when every step ran, BATTLE_EXIT_FAILED with the reason on error when the battle
// could not run, or the program entry's failure code (error then says so).
int runBattleProgram(
    const BattleScript& script, const BattleRunOptions& options,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error);

// The script's battle drawn in a window: after every step the layers' update pass, then the
// step's objects rendered and a frame drawn and presented, as the game's frame would; after the
// last step that frame is saved as a PNG file at screenshotPath. Answers as runBattleProgram; a
// screenshot that cannot be saved fails the run with BATTLE_EXIT_FAILED. Needs a display.
int runDrawnBattleProgram(
    const BattleScript& script, const std::string& screenshotPath,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error);
