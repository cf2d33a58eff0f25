// The generated story scenes: a ladder prologue run through kqtool story prints, tick by tick,
// its pictures, its music, its fades, its line and its two timed waits, as committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/utf.h"
#include "game/app/arcade_ladder.h"
#include "tools/content/script_content.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StoryPrologue, TheFirstLaddersPrologueTracesAsCommitted) {
    const std::string path = utf16ToUtf8(arcadeLadderRow(1)[1].script);
    ASSERT_NE(path.find("_prologue"), std::string::npos) << path;
    const fs::path folder =
        fs::temp_directory_path() / ("story_prologue_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    std::ofstream(folder / "prologue.txt", std::ios::binary) << storyPrologueScene(path);
    std::ostringstream out, err;
    const int code = runKqtool({"story", (folder / "prologue.txt").string()}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), fileText(fs::path(CONTENT_TESTS_DIR) / "story_prologue.trace"));
    fs::remove_all(folder);
}

} // namespace
