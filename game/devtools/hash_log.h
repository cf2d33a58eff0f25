// The soak's hash log: what one battle scenario gave, step by step, in one build, so that
// another run or another build can compare itself with it. Text, one item a line, each line
// ended by a line feed:
//
//   morvane-hash-log 1
//   scenario NAME          the scenario's name as its list gives it (letters, digits, . _ - /)
//   seed N                 the script's game-generator seed, 1 to 4294967295
//   content HASH           16 lower-case hex digits: the generated content the run read
//   STEP HASH              one line per logic step, STEP counting from 0, HASH 16 hex digits
//
// The reader checks every line and refuses anything else with a message naming the line; it
// needs nothing of the game, so that a fuzz target drives it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view HASH_LOG_MAGIC = "morvane-hash-log 1";
// More lines than any scenario has steps are refused rather than held.
constexpr std::size_t HASH_LOG_MAX_STEPS = 1000000;
constexpr std::size_t HASH_LOG_MAX_NAME = 200;

struct HashLogHeader {
    std::string scenario;
    std::uint32_t seed = 0;
    std::uint64_t contentHash = 0;
    bool operator==(const HashLogHeader&) const = default;
};

struct HashLog {
    HashLogHeader header;
    std::vector<std::uint64_t> stepHashes; // index = step number
};

// Whether a scenario name may stand in a log: 1 to HASH_LOG_MAX_NAME characters of letters,
// digits and . _ - /.
bool validHashLogScenarioName(std::string_view name);
// The header's four lines, each ended by a line feed.
std::string formatHashLogHeader(const HashLogHeader& header);
// One step's line without its line feed: "12 00c0ffee00c0ffee".
std::string formatHashLogStep(std::int32_t step, std::uint64_t hash);
// The whole log.
std::string formatHashLog(const HashLog& log);
// Reads a log. On failure answers nothing and sets error to "line N: what was wrong".
std::optional<HashLog> parseHashLog(std::string_view text, std::string& error);
