// The soak's modes of the program (morvane --soak, --soak-verify, --soak-groups): each starts the
// headless program once and plays every battle it needs in it, one after the other. Messages go
// to standard error; the groups to standard output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The exit code of a verify that found a difference.
constexpr int SOAK_EXIT_DIFFERS = 6;

// Plays every scenario of the list and writes its hash log into the folder (made if missing).
// 0 when every log was written; the battle's or the program's failure code otherwise.
int runSoakWriteProgram(const std::filesystem::path& list, const std::filesystem::path& logFolder);
// Plays every scenario of the list again against its log in the folder and prints one line per
// scenario, "SCENARIO: same N steps" or "SCENARIO: step N, <group>". The writing build's
// breakdown comes from the program the folder's manifest names. 0 when every log agrees,
// SOAK_EXIT_DIFFERS when one does not, another failure code when a log or battle fails.
int runSoakVerifyProgram(const std::filesystem::path& list, const std::filesystem::path& logFolder);
// Plays the scenario file to the step and prints the breakdown the step left (formatSoakGroups).
int runSoakGroupsProgram(const std::filesystem::path& scenario, std::int32_t step);
