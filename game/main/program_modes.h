// The program's developer modes, run instead of the game: a battle script played headless and
// the lockstep soak's three modes (game/devtools has the work itself).
#pragma once

#include <string>

#include "game/devtools/battle_program.h"
#include "game/main/program_options.h"

// The program's exit code for options, or a script, list or log they name, that cannot be used.
constexpr int PROGRAM_EXIT_BAD_OPTIONS = BATTLE_EXIT_BAD_INPUT;

// The battle option: the script read and checked before anything starts, then played in the
// headless program, one line a step on standard output. With a screenshot path the battle is
// drawn in a window instead, a frame after every step, and the last frame saved there (needs
// a display). With trace, the battle trace's lines of each step follow its hash line. Answers
// the program's exit code.
int runBattleScriptFile(const std::string& path, const std::string& screenshotPath, bool trace);

// The match option: the match script read and checked, then played through the battle mode,
// one line a logic step on standard output; with a screenshot path drawn in a window and the
// frame after the last step saved there, with the fighters' screen places on standard output
// ("fighter SIDE X Y"). Answers the program's exit code.
int runMatchScriptFile(const ProgramOptions& options);

// The move-battle option: the character's move battles played headless (or, with a folder,
// their scripts written there). Answers the program's exit code.
int runBattleMovesMode(const ProgramOptions& options);

// The soak mode options ask for; the step of --soak-groups is checked here, the rest by the
// soak itself. Answers the program's exit code.
int runSoakMode(const ProgramOptions& options);
