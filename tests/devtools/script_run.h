// What the scripted-battle tests share: a script played headless from a data folder with the
// runner's lines gathered and the test's own record taken after every step, and the check that
// two plays of one script give the same lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
template <typename Play>
auto playTwiceAlike(const Play& play) {
    const auto first = play();
    EXPECT_EQ(first.code, 0) << first.error;
    const auto second = play();
    EXPECT_EQ(second.code, 0) << second.error;
    EXPECT_EQ(first.lines, second.lines);
    return first;
}

} // namespace script_run
