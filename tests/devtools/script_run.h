// What the scripted-battle tests share: a script played headless from a data folder with the
// runner's lines gathered and the test's own record taken after every step, the check that two
// plays of one script give the same lines, and a data folder mirroring the build's content with
// some files left out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/utf.h"
#include "game/devtools/battle_program.h"
#include "game/devtools/battle_runner.h"
#include "game/devtools/battle_script.h"

namespace script_run {

// The runs read the data below the working directory; the folder the test started in comes
// back afterwards.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The project root, where the build writes the content.
inline std::filesystem::path projectRoot() {
    return MORVANE_SOURCE_DIR;
}

// The text of a committed battle script, game/devtools/scripts/name; a missing script fails
// the test that asked for it and reads as "".
inline std::string committedScript(std::string_view name) {
    std::ifstream file(projectRoot() / "game/devtools/scripts" / name);
    if (!file) {
        ADD_FAILURE() << "the battle script " << name << " is missing";
        return {};
    }
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A data folder of a test's own: the build's generated tree linked file by file but for the files
// left out (paths relative to the data root), which the test writes itself or leaves missing.
// Removed with the object.
class MirroredDataRoot {
public:
    explicit MirroredDataRoot(const std::vector<std::filesystem::path>& leftOut) {
        namespace fs = std::filesystem;
        std::random_device random;
        m_folder = fs::temp_directory_path() /
                   ("morvane_data_root_" + std::to_string(random()) + std::to_string(random()));
        const fs::path source = projectRoot() / "fsroot";
        const fs::path target = dataRoot();
        std::error_code error;
        fs::create_directories(target, error);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source, error)) {
            const fs::path relative = fs::relative(entry.path(), source);
            if (entry.is_directory())
                fs::create_directories(target / relative, error);
            else if (std::find(leftOut.begin(), leftOut.end(), relative) == leftOut.end())
                fs::create_symlink(entry.path(), target / relative, error);
            if (error) {
                m_failure = "cannot mirror " + entry.path().string() + ": " + error.message();
                return;
            }
        }
        if (error)
            m_failure = "cannot read " + source.string() + ": " + error.message();
    }
    ~MirroredDataRoot() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    MirroredDataRoot(const MirroredDataRoot&) = delete;
    MirroredDataRoot& operator=(const MirroredDataRoot&) = delete;

    // The folder to play from (its fsroot/ is the data root); empty failure when the mirror is
    // complete.
    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path dataRoot() const { return m_folder / "fsroot"; }
    const std::string& failure() const { return m_failure; }
    // Records a failure of the test's own writing into the folder.
    void fail(const std::string& failure) { m_failure = failure; }

private:
    std::filesystem::path m_folder;
    std::string m_failure;
};

// A virtual path of the asset table ("/spec_win/...") as a path under the data root.
inline std::filesystem::path underDataRoot(const std::u16string& virtualPath) {
    return std::filesystem::path(utf16ToUtf8(virtualPath)).relative_path();
}

// Parses the text and plays it from the folder, appending the runner's line of every step to
// lines and then calling afterStep. Answers the program's code, -1 when the text does not parse;
// error holds the reason of a failure.
inline int playScript(const std::string& text, const std::filesystem::path& folder,
                      const BattleRunOptions& options,
                      const std::function<void(const BattleRunner&)>& afterStep,
                      std::vector<std::string>& lines, std::string& error) {
    const std::optional<BattleScript> script = parseBattleScript(text, error);
    if (!script)
        return -1;
    const InFolder in(folder);
    return runBattleProgram(
        *script, options,
        [&](const BattleRunner& runner, const BattleStepResult& step) {
            lines.push_back(formatBattleStepLine(step));
            afterStep(runner);
        },
        error);
}

// Plays twice through play (which answers a run with code, error and lines) and answers the
// first run; both must succeed with the same lines.
template <typename Play> auto playTwiceAlike(const Play& play) {
    const auto first = play();
    EXPECT_EQ(first.code, 0) << first.error;
    const auto second = play();
    EXPECT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(first.lines, second.lines);
    return first;
}

} // namespace script_run
