// Test fixture for the file system: a fresh working folder under the system's temporary
// directory with its "fsroot" data root, the heaps, the main queue and a started file system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/file_thread.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "tests/support/small_heaps.h"

namespace file_test {

namespace fs = std::filesystem;

inline fs::path makeTemporaryFolder(const std::string& prefix) {
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder);
    return folder;
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names of the entries in a folder, hidden ones included.
inline std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        folder = makeTemporaryFolder("file_test.");
        fs::create_directories(folder / "fsroot");
        mainQueue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        system = std::make_unique<RFileSystem>();
        publishFileSystem(system.get());
        ASSERT_TRUE(system->start(utf8ToUtf16(folder.string())));
    }
    void TearDown() override {
        system.reset(); // stops and joins the file thread
        mainQueue.reset();
        shutdownPlatform();
        fs::remove_all(folder);
    }

    // A file under the data root ("fsroot/<relative>").
    void putData(const std::string& relative, const std::string& bytes) {
        writeBytes(folder / "fsroot" / relative, bytes);
    }
    std::u16string root1() const { return utf8ToUtf16((folder / "fsroot").string()); }
    RFileThread& fileThread() { return *system->fileThread(); }

    SmallHeaps heaps;
    fs::path folder;
    std::unique_ptr<RTaskQueue> mainQueue;
    std::unique_ptr<RFileSystem> system;
};

} // namespace file_test
