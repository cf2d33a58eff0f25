// The lockstep soak: long computer-versus-computer battles whose state hash is compared step by
// step between runs, builds, frame pacings and window sizes. A soak list names scenarios (battle
// scripts); the write mode plays each and keeps one hash log per scenario (hash_log.h); the
// verify mode plays a log's scenario again and reports the first step whose hash differs. A
// report names the step and the first hash group that differs there, "step 4127, object 0x3002,
// CpuAiState", from the state broken down by group (battleStateGroups) in both runs.
//
// The soak reads battle state only: it resets nothing for the hash and runs nothing between
// two logic steps, so that what it compares is what a match runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/state_hasher.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"
#include "game/devtools/hash_log.h"

class GameApp;

// One scenario of a list: its name (its path relative to the list's folder, which its log
// carries), its script, and its file as the list's path leads to it (the path --soak-groups
// takes from where the list was given, which the reports name).
struct SoakScenario {
    std::string name;
    BattleScript script;
    std::filesystem::path path;
};

// A list: one scenario file a line, relative to the list's folder; '#' starts a comment and
// blank lines are skipped. False, with the reason ("FILE: line N: ..."; "FILE: is a folder,
// not a file" and the like for a list or scenario that is not a readable file), when the list
// or a scenario cannot be read or parsed, or a name is not one a log can carry.
bool readSoakList(const std::filesystem::path& list, std::vector<SoakScenario>& out,
                  std::string& error);
bool readSoakScenario(const std::filesystem::path& folder, const std::string& name,
                      SoakScenario& out, std::string& error);

// The hash of the generated content a battle reads, from the data root's files: every .rani,
// .rbox, .rscn, .rson, .bin and .memfs file by its path relative to the root, in byte order of
// those paths, path and bytes fed; then the character asset table's rows (paths and physical
// values) and the effect table's rows (scene keys and lifetimes). Logs made from different
// content never compare equal.
std::uint64_t generatedContentHash(const std::filesystem::path& dataRoot);

// The log file of a scenario in a folder: its name with '/' turned into '_', and ".log".
std::filesystem::path soakLogPath(const std::filesystem::path& folder, const std::string& name);

// Plays the script and keeps every step's hash. False, with the reason, when the battle fails.
bool runSoakScenario(GameApp& app, const BattleScript& script, const BattleRunOptions& options,
                     std::vector<std::uint64_t>& stepHashes, std::string& error);
// Plays the script to step (inclusive) and answers the breakdown the step left.
bool soakGroupsAt(GameApp& app, const BattleScript& script, const BattleRunOptions& options,
                  std::int32_t step, std::vector<StateHashGroup>& groups, std::string& error);

// The first step whose hash differs, the shorter length when one run is a prefix of the other,
// -1 when both are equal.
std::int32_t firstDifferingStep(const std::vector<std::uint64_t>& a,
                                const std::vector<std::uint64_t>& b);
// "step N, <the first differing group>"; "step N, no group differs" when the breakdowns agree
// (the hashes cannot then differ: a fault of the breakdown itself).
std::string soakMismatchReport(std::int32_t step, const std::vector<StateHashGroup>& a,
                               const std::vector<StateHashGroup>& b);

// Two in-process runs of a scenario, the second with its own script and options (another seed
// of the first generator, drawing, pacing): empty when every step's hash agrees; otherwise the
// report, after both were played again to the first differing step for their breakdowns.
std::string compareSoakRuns(GameApp& app, const BattleScript& first,
                            const BattleRunOptions& firstOptions, const BattleScript& second,
                            const BattleRunOptions& secondOptions);

// A breakdown as text, one group a line: "HANDLE KIND HASH NAME", the handle and hash in hex
// (the handle 0 for battle-wide groups), the object's kind as its StateHashObjectKind number,
// the name the rest of the line. The writing build's runner
// prints it (morvane --soak-groups) for a verify in another build.
struct SoakGroupLine {
    std::uint32_t object = 0;
    std::string group;
    std::uint64_t hash = 0;
    StateHashObjectKind kind = StateHashObjectKind::BATTLE;
};
std::string formatSoakGroups(const std::vector<StateHashGroup>& groups);
std::optional<std::vector<SoakGroupLine>> parseSoakGroups(const std::string& text,
                                                          std::string& error);
// The group lines as groups (pointing into lines, which must outlive them).
std::vector<StateHashGroup> soakGroupsOf(const std::vector<SoakGroupLine>& lines);

// Where the other build's breakdown at a step comes from in a verify: the writing build's own
// runner, asked for the scenario and step; nothing, with the reason, when it cannot answer.
using SoakOtherGroups = std::function<std::optional<std::vector<SoakGroupLine>>(
    const SoakScenario& scenario, std::int32_t step, std::string& why)>;

// Plays the log's scenario again and compares: empty report when the log's header names this
// scenario, its seed and this content, and every step agrees; otherwise the report (the header
// fault, or "step N, <group>" with this run's breakdown at that step against otherGroups'; when
// the breakdowns agree, the step and that the log is not the writer's run; when otherGroups
// cannot answer, the step and why). False, with error, when the battle itself fails.
bool verifySoakLog(GameApp& app, const SoakScenario& scenario, const HashLog& log,
                   std::uint64_t contentHash, const SoakOtherGroups& otherGroups,
                   std::string& report, std::string& error);

// The breakdown from another program's runner: runs "PROGRAM --soak-groups SCENARIO STEP" in
// the working directory with its output into a file of the scratch folder, and reads it. The
// scenario path is the list's folder joined with the scenario's name.
SoakOtherGroups soakGroupsFromProgram(const std::filesystem::path& program,
                                      const std::filesystem::path& scenarioFolder,
                                      const std::filesystem::path& scratch);
// The program a log folder's manifest names ("program PATH" on its first line); none without
// a readable manifest.
std::optional<std::filesystem::path> soakManifestProgram(const std::filesystem::path& logFolder);
