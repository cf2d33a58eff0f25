// kqtool's file writes: a failed write keeps the old file and says so, leftovers of a killed
// save are cleared by the next save of that file, and links are never written through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/native_file.h"
#include "tools/kqtool/kqtool.h"

namespace {

namespace fs = std::filesystem;

std::string wholeFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFileText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every write fails as a full file-size limit makes it fail (`ulimit -f 0`).
int failEveryWrite(std::size_t, std::size_t&) {
    return EFBIG;
}

class KqtoolFileWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kqtool_file_write_test." + std::to_string(random()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        kq::platform::setNativeWriteHook(nullptr);
        fs::remove_all(folder);
    }

    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        return runKqtool(arguments, out, err);
    }
    std::string at(const char* name) const { return (folder / name).string(); }

    // A small archive holding readme.txt and sub/data.txt.
    void makeArchive() {
        putFileText(folder / "src/readme.txt", "archived readme\n");
        putFileText(folder / "src/sub/data.txt", "archived data\n");
        ASSERT_EQ(run({"pack", at("src"), at("a.memfs")}), 0) << err.str();
    }

    fs::path folder;
    std::ostringstream out, err;
};

// Small outputs too: before, a buffered write that failed at the end still renamed an empty
// file over the good one and exited 0.
TEST_F(KqtoolFileWriteTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    putFileText(folder / "in.json", "{\"a\": 1}");
    putFileText(folder / "src/readme.txt", "text\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        fs::path output;
    } cases[] = {
        {"doc", {"doc", at("in.json"), at("out.rson")}, folder / "out.rson"},
        {"pack", {"pack", at("src"), at("out.memfs")}, folder / "out.memfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFileText(c.output, "the old output");
        const std::vector<std::string> before = namesIn(folder);
        kq::platform::setNativeWriteHook(failEveryWrite);
        EXPECT_EQ(run(c.arguments), 1);
        kq::platform::setNativeWriteHook(nullptr);
        EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
        EXPECT_EQ(wholeFileText(c.output), "the old output");
        EXPECT_EQ(namesIn(folder), before); // no temporary left behind
        EXPECT_EQ(run(c.arguments), 0) << err.str();
        EXPECT_NE(wholeFileText(c.output), "the old output");
    }
}

TEST_F(KqtoolFileWriteTest, LeftoversOfAKilledSaveAreRemovedByTheNextSave) {
    // A process that has ended, as a save killed before its rename has.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    putFileText(folder / "in.json", "{\"a\": 1}");
    const std::string dead = ".out.rson." + std::to_string(child) + ".1.tmp";
    const std::string running = ".out.rson." + std::to_string(::getppid()) + ".1.tmp";
    const std::string other = ".other.rson." + std::to_string(child) + ".1.tmp";
    for (const std::string& name : {dead, running, other})
        putFileText(folder / name, "half a file");

    ASSERT_EQ(run({"doc", at("in.json"), at("out.rson")}), 0) << err.str();
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_TRUE(fs::exists(folder / running)); // its writer may still be saving
    EXPECT_TRUE(fs::exists(folder / other));   // another file's
}

// Two processes saving one output at once: each writes its own temporary, so the file always
// holds one whole result, never a mix, and neither leaves a temporary behind.
TEST_F(KqtoolFileWriteTest, ConcurrentWritersLeaveOneWholeResult) {
    for (const char* name : {"a", "b"}) {
        std::string json = "[";
        for (int i = 0; i < 20000; ++i)
            json += (i ? ", \"" : "\"") + std::string(name) + std::to_string(i) + "\"";
        putFileText(folder / (std::string(name) + ".json"), json + "]");
    }
    pid_t writers[2] = {};
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            std::ostringstream ignored;
            int failures = 0;
            for (int round = 0; round < 20; ++round)
                failures += runKqtool({"doc", at(w ? "b.json" : "a.json"), at("out.json")}, ignored,
                                      ignored);
            ::_exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(run({"doc", at("a.json"), at("a-out.json")}), 0) << err.str();
    ASSERT_EQ(run({"doc", at("b.json"), at("b-out.json")}), 0) << err.str();
    const std::string result = wholeFileText(folder / "out.json");
    EXPECT_TRUE(result == wholeFileText(folder / "a-out.json") ||
                result == wholeFileText(folder / "b-out.json"));
    for (const std::string& name : namesIn(folder))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(KqtoolFileWriteTest, UnpackRefusesPathsThroughLinks) {
    makeArchive();
    putFileText(folder / "outside/readme.txt", "outside readme");
    putFileText(folder / "outside/data.txt", "outside data");

    // A link planted for a folder of the archive, then one for a file of it.
    fs::create_directories(folder / "out1");
    fs::create_directory_symlink(folder / "outside", folder / "out1/sub");
    EXPECT_EQ(run({"unpack", at("a.memfs"), at("out1")}), 1);
    EXPECT_NE(err.str().find("through a link"), std::string::npos) << err.str();
    fs::create_directories(folder / "out2");
    fs::create_symlink(folder / "outside/readme.txt", folder / "out2/readme.txt");
    EXPECT_EQ(run({"unpack", at("a.memfs"), at("out2")}), 1);
    EXPECT_NE(err.str().find("through a link"), std::string::npos) << err.str();
    EXPECT_EQ(wholeFileText(folder / "outside/readme.txt"), "outside readme");
    EXPECT_EQ(wholeFileText(folder / "outside/data.txt"), "outside data");
}

TEST_F(KqtoolFileWriteTest, LinksPlantedAtTheTemporaryNamesAreNotFollowed) {
    makeArchive();
    putFileText(folder / "outside/victim.txt", "outside");
    fs::create_directories(folder / "out");
    // The next temporary names this process will try for out/readme.txt.
    const std::string target = (folder / "out/readme.txt").string();
    const std::string probe = kq::platform::temporaryPathBeside(target);
    const std::size_t serialAt = probe.rfind('.', probe.size() - 5) + 1;
    const std::string stem = probe.substr(0, serialAt);
    const int serial = std::stoi(probe.substr(serialAt));
    for (int k = 1; k <= 3; ++k)
        fs::create_symlink(folder / "outside/victim.txt",
                           stem + std::to_string(serial + k) + ".tmp");

    ASSERT_EQ(run({"unpack", at("a.memfs"), at("out")}), 0) << err.str();
    EXPECT_EQ(wholeFileText(folder / "out/readme.txt"), "archived readme\n");
    EXPECT_EQ(wholeFileText(folder / "out/sub/data.txt"), "archived data\n");
    EXPECT_EQ(wholeFileText(folder / "outside/victim.txt"), "outside");
    EXPECT_TRUE(fs::is_regular_file(folder / "out/readme.txt"));
    EXPECT_FALSE(fs::is_symlink(folder / "out/readme.txt"));
    // The save met the links (and passed them by) before the name it wrote.
    const std::string next = kq::platform::temporaryPathBeside(target);
    EXPECT_GE(std::stoi(next.substr(serialAt)), serial + 6) << next;
}

} // namespace
