#include "game/devtools/soak_program.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/app/program_entry.h"
#include "game/app/game_app.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/soak_runner.h"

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

} // namespace

int runSoakWriteProgram(const fs::path& list, const fs::path& logFolder) {
    std::vector<SoakScenario> scenarios;
    std::string error;
    if (!readSoakList(list, scenarios, error)) {
        complain(error);
        return BATTLE_EXIT_FAILED;
    }
    std::error_code made;
    fs::create_directories(logFolder, made);
    const std::uint64_t content = generatedContentHash(SOAK_DATA_ROOT);
    return inProgram([&](GameApp& app) {
        for (const SoakScenario& scenario : scenarios) {
            HashLog log{{scenario.name, scenario.script.seed, content}, {}};
            if (!runSoakScenario(app, scenario.script, BattleRunOptions{}, log.stepHashes, error)) {
                complain(scenario.name + ": " + error);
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
            std::fprintf(stderr, "%s: %zu steps\n", scenario.name.c_str(), log.stepHashes.size());
        }
        return 0;
    });
}

int runSoakVerifyProgram(const fs::path& list, const fs::path& logFolder) {
    std::vector<SoakScenario> scenarios;
    std::string error;
    if (!readSoakList(list, scenarios, error)) {
        complain(error);
        return BATTLE_EXIT_FAILED;
    }
    std::vector<HashLog> logs;
    for (const SoakScenario& scenario : scenarios) {
        const fs::path path = soakLogPath(logFolder, scenario.name);
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::optional<HashLog> log = in ? parseHashLog(text, error) : std::nullopt;
        if (!log) {
            complain(path.string() + ": " + (in ? error : std::string("cannot be read")));
            return BATTLE_EXIT_FAILED;
        }
        logs.push_back(std::move(*log));
    }
    const std::optional<fs::path> writer = soakManifestProgram(logFolder);
    const SoakOtherGroups otherGroups =
        writer ? soakGroupsFromProgram(*writer, list.parent_path(), fs::temp_directory_path())
               : SoakOtherGroups{};
    const std::uint64_t content = generatedContentHash(SOAK_DATA_ROOT);
    return inProgram([&](GameApp& app) {
        int code = 0;
        for (std::size_t i = 0; i < scenarios.size(); ++i) {
            std::string report;
            if (!verifySoakLog(app, scenarios[i], logs[i], content, otherGroups, report, error)) {
                complain(scenarios[i].name + ": " + error);
                return BATTLE_EXIT_FAILED;
            }
            if (report.empty())
                std::printf("%s: same %zu steps\n", scenarios[i].name.c_str(),
                            logs[i].stepHashes.size());
            else
                std::printf("%s: %s\n", scenarios[i].name.c_str(), report.c_str());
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
        return BATTLE_EXIT_FAILED;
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
