/*
 * Reads lists of battle scenarios, plays them through BattleRunner and compares the state hashes
 * of two runs, or of a run and a log, step by step. Every battle goes through runSteps, whose
 * callback decides after each step whether to play on. Comparing two runs gathers only hashes
 * first and plays both again for the groups of the differing step, while a verify takes its own
 * groups in the one run it makes. The other side's groups in a verify come from a SoakOtherGroups
 * function, which may start another program and read its text, so formatSoakGroups and
 * parseSoakGroups must change together.
 */
#include "game/devtools/soak_runner.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/utf.h"
#include "game/app/game_app.h"
#include "game/battle/character_assets.h"
#include "game/battle/effect_table.h"
#include "game/battle/object_manager.h"
#include "game/devtools/battle_program.h"
#include "platform/child_process.h"
#include "platform/native_file.h"

namespace fs = std::filesystem;

namespace {

// The generated content's files, by extension.
constexpr const char* CONTENT_EXTENSIONS[] = {".rani", ".rbox", ".rscn", ".rson", ".bin", ".memfs"};

// Drops the reader's problem text, so callers learn only that the read failed and must word the
// reason themselves.
bool readWhole(const fs::path& path, std::string& text) {
    std::string problem;
    return kq::platform::readNativeInputFile(path.string(), text, problem);
}

// The length goes in before the bytes so that neighbouring texts cannot run together: "ab", "c"
// feeds 2, ab, 1, c, while "a", "bc" feeds 1, a, 2, bc.
void addText(StateHasher& hasher, const std::string& text) {
    hasher.add(static_cast<std::uint64_t>(text.size()));
    hasher.addBytes(text.data(), text.size());
}

// digits is a minimum width filled with zeros: value 0x3002 gives "3002" with digits 1 and
// "0000000000003002" with 16.
std::string hex(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*" PRIx64, digits, value);
    return text;
}

// One step's hash of a runner; false with the reason when the step fails.
bool runSteps(GameApp& app, const BattleScript& script, const BattleRunOptions& options,
              std::int32_t lastStep,
              const std::function<bool(const BattleRunner&, const BattleStepResult&)>& afterStep,
              std::string& error) {
    // The runner lives only for this call, so each call plays the battle from its start, and state
    // of the battle must be read inside afterStep.
    BattleRunner runner(app, script, options);
    if (!runner.start(error))
        return false;
    // lastStep itself is still played. A battle that finishes sooner just ends the loop.
    while (!runner.finished() && runner.nextStep() <= lastStep) {
        BattleStepResult result;
        if (!runner.step(result, error))
            return false;
        if (!afterStep(runner, result))
            break;
    }
    // Also true when afterStep stopped the run or the battle ended before lastStep; a caller that
    // must tell these apart keeps its own flag.
    return true;
}

} // namespace

bool readSoakScenario(const fs::path& folder, const std::string& name, SoakScenario& out,
                      std::string& error) {
    // Checked before the file is opened, because the log's header carries this name and
    // verifySoakLog compares it.
    if (!validHashLogScenarioName(name)) {
        error = "the scenario name '" + name + "' is not one a hash log can carry";
        return false;
    }
    const fs::path path = folder / name;
    std::string text;
    if (!kq::platform::readNativeInputFile(path.string(), text, error, SCRIPT_FILE_LIMIT))
        return false;
    // The parser sees only the text, so its reason is kept apart and gets the path put before it;
    // the reader's error is passed on as it is.
    std::string why;
    std::optional<BattleScript> script = parseBattleScript(text, why);
    if (!script) {
        error = path.string() + ": " + why;
        return false;
    }
    out = SoakScenario{name, std::move(*script), path};
    return true;
}

bool readSoakList(const fs::path& list, std::vector<SoakScenario>& out, std::string& error) {
    std::string text;
    if (!kq::platform::readNativeInputFile(list.string(), text, error, SCRIPT_FILE_LIMIT))
        return false;
    // Cleared only once the list is read, so an unreadable list leaves out as it was; a bad line
    // later leaves the scenarios read before it.
    out.clear();
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the text's size; start then lies past the end and
        // the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the file.
        ++lineNumber;
        // Without a '#', find gives npos and substr keeps the whole line; "a.txt # note" becomes
        // "a.txt " and is trimmed below.
        line = line.substr(0, line.find('#'));
        const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r'; };
        line.erase(line.begin(), std::find_if(line.begin(), line.end(), notSpace));
        // base() points just after the last character that is not blank, so blanks inside a name
        // stay. A line of blanks is already empty here. Trimming '\r' lets lists with CRLF line
        // ends work.
        line.erase(std::find_if(line.rbegin(), line.rend(), notSpace).base(), line.end());
        if (line.empty())
            continue;
        SoakScenario scenario;
        if (!readSoakScenario(list.parent_path(), line, scenario, error)) {
            error = list.string() + ": line " + std::to_string(lineNumber) + ": " + error;
            return false;
        }
        out.push_back(std::move(scenario));
    }
    // A list of nothing but comments is an error, so that a soak that played no battle cannot pass
    // for one that agreed.
    if (out.empty()) {
        error = list.string() + ": names no scenario";
        return false;
    }
    return true;
}

// The feeding order is part of the result: adding a field, an extension or a table, or moving one,
// changes the value, and verifySoakLog then turns down logs written before.
std::uint64_t generatedContentHash(const fs::path& dataRoot) {
    std::vector<std::string> files;
    std::error_code code;
    for (fs::recursive_directory_iterator it(dataRoot, code), end; !code && it != end;
         it.increment(code)) {
        if (!it->is_regular_file(code))
            continue;
        const std::string extension = it->path().extension().string();
        if (std::find(std::begin(CONTENT_EXTENSIONS), std::end(CONTENT_EXTENSIONS), extension) !=
            std::end(CONTENT_EXTENSIONS))
            files.push_back(fs::relative(it->path(), dataRoot, code).generic_string());
    }
    // A directory walk has no promised order, so the paths are sorted; generic_string has already
    // given them '/' separators on every platform.
    std::sort(files.begin(), files.end());
    StateHasher hasher;
    for (const std::string& file : files) {
        std::string bytes;
        addText(hasher, file);
        // The mark sets a file that could not be read apart from an empty one.
        hasher.addPresence(readWhole(dataRoot / file, bytes));
        addText(hasher, bytes);
    }
    for (int asset = 0; asset < CHARACTER_ASSET_COUNT; ++asset) {
        const CharacterAssetRecord* record = characterAssetRecord(asset);
        // A missing row feeds its mark too, so a gap at one index does not hash like the same gap
        // at another.
        hasher.addPresence(record != nullptr);
        if (!record)
            continue;
        for (const std::u16string& path : record->animePaths)
            addText(hasher, utf16ToUtf8(path));
        addText(hasher, utf16ToUtf8(record->boxPath));
        addText(hasher, utf16ToUtf8(record->voicePath));
        hasher.add(record->hitPoints);
        hasher.add(record->dashKind);
        hasher.add(record->backDashKind);
        for (const float value :
             {record->width, record->height, record->weight, record->jumpSpeedY, record->jumpSpeedX,
              record->walkSpeed, record->walkBackSpeed, record->dashSpeed, record->backDashSpeedY,
              record->backDashSpeedX})
            hasher.add(value);
    }
    // The effect table: each row's scene key and default lifetime.
    for (std::int32_t effect = 1; effect <= LAST_TABLE_EFFECT_ID; ++effect) {
        const EffectTableRow* row = effectTableRow(effect);
        hasher.addPresence(row != nullptr);
        if (!row)
            continue;
        // A null key is fed as an empty text, since a std::string must not be built from a null
        // pointer.
        addText(hasher, row->key ? row->key : "");
        hasher.add(row->lifetime);
    }
    return hasher.value();
}

// The name's own extension stays: "arena/long.txt" becomes "arena_long.txt.log", directly in the
// folder.
fs::path soakLogPath(const fs::path& folder, const std::string& name) {
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    return folder / (file + ".log");
}

// Callers use a hash's index as its step number, so steps must count from 0 without gaps. After a
// failure stepHashes holds the steps played before it.
bool runSoakScenario(GameApp& app, const BattleScript& script, const BattleRunOptions& options,
                     std::vector<std::uint64_t>& stepHashes, std::string& error) {
    stepHashes.clear();
    return runSteps(
        app, script, options, SCRIPT_MAX_STEPS,
        [&](const BattleRunner&, const BattleStepResult& result) {
            stepHashes.push_back(result.digest.hash);
            return true;
        },
        error);
}

bool soakGroupsAt(GameApp& app, const BattleScript& script, const BattleRunOptions& options,
                  std::int32_t step, std::vector<StateHashGroup>& groups, std::string& error) {
    groups.clear();
    bool reached = false;
    const bool ran = runSteps(
        app, script, options, step,
        [&](const BattleRunner&, const BattleStepResult& result) {
            // Earlier steps are played only to reach the wanted one: for step 40, the result of
            // step 39 passes through here.
            if (result.step != step)
                return true;
            // Read right after the step, before the runner gives the scene back.
            groups = battleStateGroups(app.objectManager().get());
            reached = true;
            return false;
        },
        error);
    // A failed run has already set error, so this reason is only for a battle that ran well but
    // ended too soon.
    if (ran && !reached)
        error = "the battle ends before step " + std::to_string(step);
    return ran && reached;
}

// {5, 6, 7} against {5, 9, 7} gives 1; {5, 6} against {5, 6, 7} gives 2, a step only the longer
// run has; two empty runs give -1.
std::int32_t firstDifferingStep(const std::vector<std::uint64_t>& a,
                                const std::vector<std::uint64_t>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<std::int32_t>(i);
    return a.size() == b.size() ? -1 : static_cast<std::int32_t>(common);
}

std::string soakMismatchReport(std::int32_t step, const std::vector<StateHashGroup>& a,
                               const std::vector<StateHashGroup>& b) {
    const std::ptrdiff_t group = firstDifferingGroup(a, b);
    const std::string where = "step " + std::to_string(step) + ", ";
    if (group < 0)
        return where + "no group differs";
    const std::size_t index = static_cast<std::size_t>(group);
    // The index can lie past the end of the shorter breakdown: with 3 groups against 4 and index
    // 3, the group is taken from the longer one.
    if (index >= a.size() || index >= b.size()) {
        const StateHashGroup& extra = index < a.size() ? a[index] : b[index];
        return where + describeStateHashGroup(extra) + " (in one run only)";
    }
    const StateHashGroup& first = a[index];
    const StateHashGroup& second = b[index];
    // The names are compared as text, because a breakdown parsed from another program's output has
    // its own pointers. If object or name differs, the two lists no longer line up here and both
    // groups are named.
    if (first.object != second.object || std::string_view(first.group) != second.group)
        return where + describeStateHashGroup(first) + " (the other run has " +
               describeStateHashGroup(second) + " there)";
    return where + describeStateHashGroup(first);
}

std::string compareSoakRuns(GameApp& app, const BattleScript& first,
                            const BattleRunOptions& firstOptions, const BattleScript& second,
                            const BattleRunOptions& secondOptions) {
    std::vector<std::uint64_t> hashes[2];
    std::string error;
    if (!runSoakScenario(app, first, firstOptions, hashes[0], error))
        return "the first run failed: " + error;
    if (!runSoakScenario(app, second, secondOptions, hashes[1], error))
        return "the second run failed: " + error;
    const std::int32_t step = firstDifferingStep(hashes[0], hashes[1]);
    if (step < 0)
        return {};
    // No hash differs here, one run just ended sooner. With 100 and 120 steps the step is 100,
    // which the shorter run never plays, so no breakdown could be had from it.
    if (hashes[0].size() != hashes[1].size() &&
        static_cast<std::size_t>(step) == std::min(hashes[0].size(), hashes[1].size()))
        return "the runs agree but have " + std::to_string(hashes[0].size()) + " and " +
               std::to_string(hashes[1].size()) + " steps";
    std::vector<StateHashGroup> groups[2];
    // Both battles are played again from the start, which explains the difference only if each
    // replay repeats its first run; the second is skipped when the first fails.
    if (!soakGroupsAt(app, first, firstOptions, step, groups[0], error) ||
        !soakGroupsAt(app, second, secondOptions, step, groups[1], error))
        return "step " + std::to_string(step) + ", no breakdown: " + error;
    return soakMismatchReport(step, groups[0], groups[1]);
}

// The name comes last because the parser takes the rest of the line for it, so it may hold spaces
// but no newline.
std::string formatSoakGroups(const std::vector<StateHashGroup>& groups) {
    std::string out;
    for (const StateHashGroup& group : groups)
        out += hex(group.object, 1) + " " + std::to_string(static_cast<int>(group.kind)) + " " +
               hex(group.hash, 16) + " " + group.group + "\n";
    return out;
}

// One bad line, an empty one included, discards the whole breakdown. The newline after the last
// group starts no further line.
std::optional<std::vector<SoakGroupLine>> parseSoakGroups(const std::string& text,
                                                          std::string& error) {
    std::vector<SoakGroupLine> lines;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        unsigned object = 0;
        unsigned kind = 0;
        unsigned long long hash = 0;
        int used = 0;
        // %n is not counted in the result, so 3 means all values were read, and used stays 0 if
        // the scan stopped before it. For "3002 1 00000000000000ff CpuAiState" used is 24, where
        // the name starts; a line without a name has used equal to its size and is refused.
        if (std::sscanf(line.c_str(), "%x %u %16llx %n", &object, &kind, &hash, &used) != 3 ||
            used <= 0 || static_cast<std::size_t>(used) >= line.size()) {
            error = "line " + std::to_string(number) + ": not a group line: '" + line + "'";
            return std::nullopt;
        }
        // Checked before the cast below. EFFECT stands for the highest kind, so a kind added after
        // it must move this bound.
        if (kind > static_cast<unsigned>(StateHashObjectKind::EFFECT)) {
            error = "line " + std::to_string(number) + ": no object kind " + std::to_string(kind);
            return std::nullopt;
        }
        lines.push_back(SoakGroupLine{object, line.substr(static_cast<std::size_t>(used)),
                                      static_cast<std::uint64_t>(hash),
                                      static_cast<StateHashObjectKind>(kind)});
    }
    if (lines.empty()) {
        error = "no group lines";
        return std::nullopt;
    }
    return lines;
}

std::vector<StateHashGroup> soakGroupsOf(const std::vector<SoakGroupLine>& lines) {
    std::vector<StateHashGroup> groups;
    groups.reserve(lines.size());
    // The loop must take a reference: c_str() of a copy would dangle after each turn.
    for (const SoakGroupLine& line : lines)
        groups.push_back(StateHashGroup{line.object, line.group.c_str(), line.hash, line.kind});
    return groups;
}

bool verifySoakLog(GameApp& app, const SoakScenario& scenario, const HashLog& log,
                   std::uint64_t contentHash, const SoakOtherGroups& otherGroups,
                   std::string& report, std::string& error) {
    report.clear();
    const HashLogHeader& header = log.header;
    // The header is checked before any battle is played: with another scenario, seed or content
    // the hashes may differ for that reason alone, and naming a step would mislead.
    if (header.scenario != scenario.name) {
        report = "the log is of scenario " + header.scenario + ", not " + scenario.name;
        return true;
    }
    if (header.seed != scenario.script.seed) {
        report = "the log was written with seed " + std::to_string(header.seed) +
                 ", the scenario has seed " + std::to_string(scenario.script.seed);
        return true;
    }
    if (header.contentHash != contentHash) {
        report = "the log was written from other content (" + hex(header.contentHash, 16) +
                 ", here " + hex(contentHash, 16) + ")";
        return true;
    }
    std::int32_t differing = -1;
    std::vector<StateHashGroup> ours;
    std::size_t ran = 0;
    const bool ok = runSteps(
        app, scenario.script, BattleRunOptions{}, SCRIPT_MAX_STEPS,
        [&](const BattleRunner&, const BattleStepResult& result) {
            ++ran;
            const auto index = static_cast<std::size_t>(result.step);
            // A step past the log's end counts as differing too, so the run stops at the first
            // surplus step.
            if (index < log.stepHashes.size() && log.stepHashes[index] == result.digest.hash)
                return true;
            differing = result.step;
            // Taken inside the callback, while the battle still stands at this step; a surplus
            // step has no logged hash to explain.
            if (index < log.stepHashes.size())
                ours = battleStateGroups(app.objectManager().get());
            return false;
        },
        error);
    if (!ok)
        return false;
    if (differing < 0 && ran == log.stepHashes.size())
        return true;
    // For a log of 100 steps, a run that ends after 90 reports 90, while one that reaches step 100
    // reports "more", since it was stopped there and its full length is unknown.
    if (differing < 0 || static_cast<std::size_t>(differing) >= log.stepHashes.size()) {
        report = "the log has " + std::to_string(log.stepHashes.size()) + " steps, this run " +
                 (differing < 0 ? std::to_string(ran) : "more");
        return true;
    }
    std::string why;
    // Asked only once a step is known to differ. An empty function is never called, as that would
    // throw.
    const std::optional<std::vector<SoakGroupLine>> theirs =
        otherGroups ? otherGroups(scenario, differing, why) : std::nullopt;
    if (!theirs) {
        report = "step " + std::to_string(differing) +
                 ", the group is unknown: the writing build's breakdown is not at hand (" +
                 (otherGroups ? why : std::string("no program named")) + ")";
        return true;
    }
    const std::vector<StateHashGroup> writer = soakGroupsOf(*theirs);
    report = soakMismatchReport(differing, writer, ours);
    // The log's hash is known to differ from this run's here, so equal groups mean the named
    // program sides with this run against the log.
    if (firstDifferingGroup(writer, ours) < 0)
        report += ": the writing program's breakdown agrees with this run, so the log is not "
                  "that program's run (another build or a changed log)";
    return true;
}

SoakOtherGroups soakGroupsFromProgram(const fs::path& program, const fs::path& scenarioFolder,
                                      const fs::path& scratch) {
    // Captures the paths by value, so the function can outlive this call's arguments. Every call
    // writes the same scratch file, so calls that share a scratch folder must not overlap.
    return [=](const SoakScenario& scenario, std::int32_t step,
               std::string& why) -> std::optional<std::vector<SoakGroupLine>> {
        const fs::path output = scratch / "soak_groups.txt";
        const kq::platform::ChildProcessResult run = kq::platform::runChildProcess(
            program,
            {"--soak-groups", (scenarioFolder / scenario.name).string(), std::to_string(step)},
            output);
        std::string text;
        // The output is read only after an exit code of 0, so a file left by an earlier call is
        // not taken for the answer of a failed one.
        if (!run.started || run.exitCode != 0 || !readWhole(output, text)) {
            why = program.string() + " --soak-groups failed (" +
                  (run.started && run.error.empty() ? std::to_string(run.exitCode) : run.error) +
                  ")";
            return std::nullopt;
        }
        std::optional<std::vector<SoakGroupLine>> lines = parseSoakGroups(text, why);
        if (!lines)
            why = program.string() + " --soak-groups: " + why;
        return lines;
    };
}

std::optional<fs::path> soakManifestProgram(const fs::path& logFolder) {
    std::string text;
    if (!readWhole(logFolder / "manifest", text))
        return std::nullopt;
    const std::string key = "program ";
    const std::string line = text.substr(0, text.find('\n'));
    // rfind from position 0 matches the key only at the line's start. "program out/my build" gives
    // "out/my build", spaces kept; the key with nothing after it names no program.
    if (line.rfind(key, 0) != 0 || line.size() == key.size())
        return std::nullopt;
    return fs::path(line.substr(key.size()));
}
