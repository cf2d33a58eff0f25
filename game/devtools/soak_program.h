// The soak's modes of the program (morvane --soak, --soak-verify, --soak-groups): each starts the
// headless program once and plays every battle it needs in it, one after the other. Messages go
// to standard error; the groups to standard output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The exit code of a verify that found a difference.
constexpr int SOAK_EXIT_DIFFERS = 6;

// Every mode checks what it reads before the program starts: a list, scenario or log that is
// not a readable file or has a bad line, or a log folder that is not a folder, ends with
// BATTLE_EXIT_BAD_INPUT and one line naming the path; a battle that cannot run with
// BATTLE_EXIT_FAILED. A scenario is named by its path as the list's path leads to it (the one
// --soak-groups takes).

// Plays every scenario of the list and writes its hash log into the folder (made if missing;
// a log's place must hold a file or nothing). 0 when every log was written.
int runSoakWriteProgram(const std::filesystem::path& list, const std::filesystem::path& logFolder);
// Plays every scenario of the list again against its log in the folder and prints one line per
// scenario, "SCENARIO: same N steps" or "SCENARIO: step N, <group>". The writing build's
// breakdown comes from the program the folder's manifest names. 0 when every log agrees,
// SOAK_EXIT_DIFFERS when one does not.
int runSoakVerifyProgram(const std::filesystem::path& list, const std::filesystem::path& logFolder);
// Plays the scenario file to the step and prints the breakdown the step left (formatSoakGroups).
int runSoakGroupsProgram(const std::filesystem::path& scenario, std::int32_t step);
