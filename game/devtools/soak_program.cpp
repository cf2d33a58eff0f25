// The soak's program modes: the list, the log folder and the logs checked before the headless
// program starts, then the battles played in it.
#include "game/devtools/soak_program.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/program_entry.h"
#include "game/app/game_app.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/soak_runner.h"
#include "platform/native_file.h"

namespace fs = std::filesystem;

namespace {

// The data root the headless program reads, as the content hash must see it.
const fs::path SOAK_DATA_ROOT = "fsroot";

void complain(const std::string& message) {
    std::fprintf(stderr, "morvane: %s\n", message.c_str());
}

// The headless program's code, with BATTLE_EXIT_FAILED for a battle that failed inside.
int inProgram(const std::function<int(GameApp&)>& work) {
    const int code = runHeadlessProgram(work);
    if (code != 0 && code != BATTLE_EXIT_FAILED && code != SOAK_EXIT_DIFFERS)
        complain("the program could not be started");
    return code;
}

// The log folder of a write: made when missing; false, with the reason, when a file or
// anything else is in its place or it cannot be made.
bool prepareLogFolder(const fs::path& folder) {
    using kq::platform::NativePathKind;
    const NativePathKind kind = kq::platform::nativePathKind(folder.string());
    if (kind == NativePathKind::missing && !kq::platform::createNativeFolders(folder.string())) {
        complain(
            folder.string() + ": cannot be made: " +
            std::error_code(kq::platform::lastNativeError(), std::generic_category()).message());
        return false;
    }
    if (kind != NativePathKind::missing && kind != NativePathKind::folder) {
        complain(kq::platform::nativeInputProblem(folder.string(), NativePathKind::folder));
        return false;
    }
    return true;
}

// Every log a write replaces is a file or missing: a folder or a FIFO in a log's place is
// refused before the first battle rather than after it.
bool logPathsWritable(const fs::path& folder, const std::vector<SoakScenario>& scenarios) {
    using kq::platform::NativePathKind;
    for (const SoakScenario& scenario : scenarios) {
        const std::string path = soakLogPath(folder, scenario.name).string();
        const NativePathKind kind = kq::platform::nativePathKind(path);
        if (kind != NativePathKind::missing && kind != NativePathKind::regular) {
            complain(kq::platform::nativeInputProblem(path, NativePathKind::regular));
            return false;
        }
    }
    return true;
}

// Every scenario's log out of the folder; false, with the reason, for a log that is not a
// readable file or does not parse.
bool readLogs(const fs::path& folder, const std::vector<SoakScenario>& scenarios,
              std::vector<HashLog>& logs) {
    const std::string problem =
        kq::platform::nativeInputProblem(folder.string(), kq::platform::NativePathKind::folder);
    if (!problem.empty()) {
        complain(problem);
        return false;
    }
    for (const SoakScenario& scenario : scenarios) {
        const std::string path = soakLogPath(folder, scenario.name).string();
        std::string text;
        std::string error;
        if (!kq::platform::readNativeInputFile(path, text, error, SCRIPT_FILE_LIMIT)) {
            complain(error);
            return false;
        }
        std::optional<HashLog> log = parseHashLog(text, error);
        if (!log) {
            complain(path + ": " + error);
            return false;
        }
        logs.push_back(std::move(*log));
    }
    return true;
}

} // namespace

int runSoakWriteProgram(const fs::path& list, const fs::path& logFolder) {
    std::vector<SoakScenario> scenarios;
    std::string error;
    if (!readSoakList(list, scenarios, error)) {
        complain(error);
        return BATTLE_EXIT_BAD_INPUT;
    }
    if (!prepareLogFolder(logFolder) || !logPathsWritable(logFolder, scenarios))
        return BATTLE_EXIT_BAD_INPUT;
    const std::uint64_t content = generatedContentHash(SOAK_DATA_ROOT);
    return inProgram([&](GameApp& app) {
        for (const SoakScenario& scenario : scenarios) {
            HashLog log{{scenario.name, scenario.script.seed, content}, {}};
            if (!runSoakScenario(app, scenario.script, BattleRunOptions{}, log.stepHashes, error)) {
                complain(scenario.path.string() + ": " + error);
                return BATTLE_EXIT_FAILED;
            }
            const fs::path path = soakLogPath(logFolder, scenario.name);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << formatHashLog(log);
            out.close();
            if (!out) {
                complain("cannot write " + path.string());
                return BATTLE_EXIT_FAILED;
            }
            std::fprintf(stderr, "%s: %zu steps\n", scenario.path.string().c_str(),
                         log.stepHashes.size());
        }
        return 0;
    });
}

int runSoakVerifyProgram(const fs::path& list, const fs::path& logFolder) {
    std::vector<SoakScenario> scenarios;
    std::string error;
    if (!readSoakList(list, scenarios, error)) {
        complain(error);
        return BATTLE_EXIT_BAD_INPUT;
    }
    std::vector<HashLog> logs;
    if (!readLogs(logFolder, scenarios, logs))
        return BATTLE_EXIT_BAD_INPUT;
    const std::optional<fs::path> writer = soakManifestProgram(logFolder);
    const SoakOtherGroups otherGroups =
        writer ? soakGroupsFromProgram(*writer, list.parent_path(), fs::temp_directory_path())
               : SoakOtherGroups{};
    const std::uint64_t content = generatedContentHash(SOAK_DATA_ROOT);
    return inProgram([&](GameApp& app) {
        int code = 0;
        for (std::size_t i = 0; i < scenarios.size(); ++i) {
            const std::string where = scenarios[i].path.string();
            std::string report;
            if (!verifySoakLog(app, scenarios[i], logs[i], content, otherGroups, report, error)) {
                complain(where + ": " + error);
                return BATTLE_EXIT_FAILED;
            }
            if (report.empty())
                std::printf("%s: same %zu steps\n", where.c_str(), logs[i].stepHashes.size());
            else
                std::printf("%s: %s\n", where.c_str(), report.c_str());
            code = report.empty() ? code : SOAK_EXIT_DIFFERS;
        }
        std::fflush(stdout);
        return code;
    });
}

int runSoakGroupsProgram(const fs::path& scenario, std::int32_t step) {
    SoakScenario read;
    std::string error;
    if (!readSoakScenario(scenario.parent_path(), scenario.filename().string(), read, error)) {
        complain(error);
        return BATTLE_EXIT_BAD_INPUT;
    }
    return inProgram([&](GameApp& app) {
        std::vector<StateHashGroup> groups;
        if (!soakGroupsAt(app, read.script, BattleRunOptions{}, step, groups, error)) {
            complain(scenario.string() + ": " + error);
            return BATTLE_EXIT_FAILED;
        }
        std::fputs(formatSoakGroups(groups).c_str(), stdout);
        std::fflush(stdout);
        return 0;
    });
}
