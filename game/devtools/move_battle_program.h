// The program's move-battle mode: a character's move battles played headless in table order,
// each reported as its outcome line followed by its step lines, or written out as battle
// scripts a modder can edit and replay with the battle option.
#pragma once

#include <cstdint>
#include <string>

// The exit code of a move battle that did not meet its table row.
constexpr int BATTLE_EXIT_MOVE_FAILED = 7;

// Plays the character's battles (1 to 16; another id answers BATTLE_EXIT_BAD_INPUT with a
// message): per battle its outcome line (formatMoveOutcomeLine), then its step lines, each
// followed with trace by the battle trace's lines. Every failed check is reported on standard
// error with the move's name and step; answers 0 when every battle met its row,
// BATTLE_EXIT_MOVE_FAILED when one did not, BATTLE_EXIT_FAILED when one could not run.
int runMoveBattlesProgram(std::int32_t character, bool trace);

// Writes the character's battle scripts into the folder (made when missing) as
// "NN_name_sideS.battle", each written beside its name and renamed over it. Answers 0, or
// BATTLE_EXIT_BAD_INPUT with a message for an unknown id or a folder that cannot be used, or
// BATTLE_EXIT_FAILED when a file cannot be written.
int printMoveBattleScripts(std::int32_t character, const std::string& folder);
