// kqtool story: a committed script with a choice and a script jump traced against its committed
// output, the exits for compile errors, bad arguments and the tick limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "tools/kqtool/kqtool.h"

namespace {

// Runs kqtool's story verb on scripts and checks its exit code, trace and error text. runStory
// puts the verb in front of the arguments and returns everything a run produced in one of these,
// so several runs can be held side by side. Traces are compared with committed files or searched
// for single lines, and scripts that must fail are written to a temporary folder.
struct StoryToolRun {
    int code = 0;
    std::string out, err;
};

// The list is taken by value because the verb is inserted at its front, and the caller's list
// stays as it was.
StoryToolRun runStory(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "story");
    std::ostringstream out, err;
    StoryToolRun run;
    run.code = runKqtool(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Binary mode keeps the bytes as stored, so the trace is compared byte for byte. A file that
// cannot be opened reads as an empty string, which then differs from any real trace.
std::string storyFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string EXAMPLES = std::string(KQTOOL_EXAMPLES_DIR) + "/story";

TEST(KqtoolStory, TheChoiceExampleTracesAsCommitted) {
    const StoryToolRun run = runStory({EXAMPLES + "/choice.txt", "--pick", "2"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, storyFileText(EXAMPLES + "/choice_pick2.trace"));
    EXPECT_EQ(run.err, "");
}

TEST(KqtoolStory, TheFirstRowIsPickedWhenNoneIsGiven) {
    const StoryToolRun run = runStory({EXAMPLES + "/choice.txt", "--root", EXAMPLES});
    EXPECT_EQ(run.code, 0) << run.err;
    // Rows count from 1: without --pick the trace shows pick 1, and "--pick 2" in the test above
    // takes the second row.
    EXPECT_NE(run.out.find("tick 0 pick 1\ntick 1 jump ,left\ntick 1 <TitleReturn>\n"), std::string::npos)
        << run.out;
}

TEST(KqtoolStory, ExitsForErrorsArgumentsAndTheTickLimit) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kqtool_story_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    // The tag is never closed, which makes this the compile error case.
    std::ofstream(folder / "bad.txt") << "<Jump";
    // The script jumps back to its own label and so has no end of its own. Only the tick limit
    // stops it, with exit code 3 instead of the 2 used for errors.
    std::ofstream(folder / "loop.txt") << "[a]<SltRun><Jump a>";
    const StoryToolRun bad = runStory({(folder / "bad.txt").string()});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("bad.txt"), std::string::npos) << bad.err;
    const StoryToolRun loop = runStory({(folder / "loop.txt").string(), "--ticks", "3"});
    EXPECT_EQ(loop.code, 3);
    EXPECT_NE(loop.out.find("tick 3 tick limit\n"), std::string::npos) << loop.out;
    EXPECT_EQ(runStory({(folder / "loop.txt").string(), "--ticks", "x"}).code, 2);
    // The same script is accepted without --root above, so here the root alone causes the 2: the
    // script is in the temporary folder, not under the examples.
    EXPECT_EQ(runStory({(folder / "loop.txt").string(), "--root", EXAMPLES}).code, 2)
        << "the script lies outside the root";
    EXPECT_EQ(runStory({(folder / "missing.txt").string()}).code, 2);
    std::filesystem::remove_all(folder);
}

} // namespace
