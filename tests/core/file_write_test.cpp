// Writing files: saves go to a temporary beside the old file and replace it at close, failed or
// interrupted saves keep the old file, and plain writes patch a file in place.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <system_error>

#include "engine/core/file.h"
#include "platform/native_file.h"
#include "tests/core/file_test_fixture.h"

namespace {

using namespace file_test;

// Checks that a save is all or nothing, while a write without create changes the file directly. A
// save writes to a temporary, and close either puts it in place of the old file or, after a failed
// write, drops it. The tests compare the old file and the folder's names before and after close;
// this set is what a finished save leaves, so a forgotten temporary shows as an extra name. A
// write hook cuts writes into small pieces, makes them fail or kills the process at a chosen
// point.
const std::set<std::string> SAVE_ONLY = {"fsroot", "save.dat"};

class FileWriteTest : public FileTest {
protected:
    void TearDown() override {
        // The hook is not part of the fixture, so without this it would stay set for the tests
        // that follow, even when a test ends early.
        kq::platform::setNativeWriteHook(nullptr);
        FileTest::TearDown();
    }
};

TEST_F(FileWriteTest, SaveReplacesTheOldFileAtCloseAcrossShortWrites) {
    writeBytes(folder / "save.dat", "old contents");
    // Caps each piece at 5 bytes and reports no error with 0. The 31 bytes of the first text thus
    // need at least 7 pieces, and the 11 of the second at least 3.
    kq::platform::setNativeWriteHook([](std::size_t, std::size_t& chunk) {
        chunk = 5;
        return 0;
    });
    RFile file;
    ASSERT_TRUE(file.open(u"/save.dat", FILE_MODE_SAVE));
    EXPECT_EQ(file.size(), 0u) << "a new file";
    const std::string first = "first part, written in pieces; ";
    const std::string second = "second part";
    ASSERT_TRUE(file.writeAsync(first.data(), static_cast<std::uint32_t>(first.size())));
    ASSERT_TRUE(file.wait());
    // The second write continues where the first ended, so the result is both texts joined.
    ASSERT_TRUE(file.writeAsync(second.data(), static_cast<std::uint32_t>(second.size())));
    ASSERT_TRUE(file.wait());
    EXPECT_EQ(readBytes(folder / "save.dat"), "old contents") << "untouched until close";
    // The three names are fsroot, save.dat and the temporary.
    EXPECT_EQ(namesIn(folder).size(), 3u) << "the temporary sits beside it";
    EXPECT_TRUE(file.close());
    EXPECT_EQ(file.errorCode(), FILE_ERROR_NONE);
    EXPECT_EQ(readBytes(folder / "save.dat"), first + second);
    EXPECT_EQ(namesIn(folder), SAVE_ONLY);
}

TEST_F(FileWriteTest, SaveOfABlockAndOfNothing) {
    // Covers a save from a memory block with no old file, then one with no write at all.
    RRef<RMemBlock> block = RMemBlock_heap::create(4, 4, MAIN_HEAP_ID);
    ASSERT_TRUE(block);
    std::memcpy(block->data(), "data", 4);
    RFile file;
    ASSERT_TRUE(file.open(u"/save.dat", FILE_MODE_SAVE));
    ASSERT_TRUE(file.writeAll(block));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readBytes(folder / "save.dat"), "data") << "created where none was";

    ASSERT_TRUE(file.open(u"/save.dat", FILE_MODE_SAVE));
    // Closing without a write still replaces the file, so the four bytes saved before are gone.
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readBytes(folder / "save.dat"), "") << "an empty save, as truncation gives";
    EXPECT_EQ(namesIn(folder), SAVE_ONLY);
}

TEST_F(FileWriteTest, FailedWriteKeepsTheOldFileAndReportsDiskFull) {
    writeBytes(folder / "save.dat", "old contents");
    // The first piece of 4 bytes goes through; the next call sees written at 4 and reports a full
    // disk. The failure thus comes with 4 of 28 bytes already in the temporary.
    kq::platform::setNativeWriteHook([](std::size_t written, std::size_t& chunk) {
        chunk = 4;
        return written > 0 ? static_cast<int>(std::errc::no_space_on_device) : 0;
    });
    RFile file;
    ASSERT_TRUE(file.open(u"/save.dat", FILE_MODE_SAVE));
    const std::string bytes = "new contents that do not fit";
    ASSERT_TRUE(file.writeAsync(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_FALSE(file.wait());
    EXPECT_EQ(file.errorCode(), FILE_ERROR_DISK_FULL);
    // Without the hook the next write succeeds, which shows that the save remembers the earlier
    // failure and not just the last result.
    kq::platform::setNativeWriteHook(nullptr);
    ASSERT_TRUE(file.writeAsync("x", 1));
    ASSERT_TRUE(file.wait()) << "a later write succeeds, but the save is spoilt";
    EXPECT_FALSE(file.close());
    // Close reports the code of the first failure again, although the write just before it went
    // well.
    EXPECT_EQ(file.errorCode(), FILE_ERROR_DISK_FULL);
    // Even a failed close leaves the file closed.
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readBytes(folder / "save.dat"), "old contents");
    EXPECT_EQ(namesIn(folder), SAVE_ONLY) << "the temporary is removed";
}

TEST_F(FileWriteTest, SavesThatCannotBeMadeAnswerTheirCodes) {
    fs::create_directories(folder / "taken");
    RFile file;
    // A save does not create missing folders on the way to its file.
    EXPECT_FALSE(file.open(u"/nowhere/save.dat", FILE_MODE_SAVE));
    EXPECT_EQ(file.errorCode(), FILE_ERROR_NOT_FOUND);
    EXPECT_FALSE(file.open(u"/taken", FILE_MODE_SAVE));
    EXPECT_EQ(file.errorCode(), FILE_ERROR_OTHER) << "a folder is not replaced";
    EXPECT_FALSE(file.open(u"/../escape.dat", FILE_MODE_SAVE));
    EXPECT_EQ(file.errorCode(), FILE_ERROR_NOT_FOUND);
    // The path would land one level above the working folder, so that is where a stray file is
    // looked for.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.dat"));
    // On Linux, /dev/full fails writes with a full-disk error, which gives a real failure without
    // the hook. The check skips this part where there is no such device.
    if (kq::platform::nativePathKind("/dev/full") == kq::platform::NativePathKind::other) {
        ASSERT_TRUE(file.open(u"/dev/full", 0xCFFF0006)) << "a device is opened in place";
        ASSERT_TRUE(file.writeAsync("abc", 3));
        EXPECT_FALSE(file.wait());
        EXPECT_EQ(file.errorCode(), FILE_ERROR_DISK_FULL);
    }
}

// Opening this way keeps the contents and size, unlike a save, which starts at size 0.
TEST_F(FileWriteTest, WriteWithoutCreatePatchesTheFileInPlace) {
    writeBytes(folder / "save.dat", "abcdef");
    RFile file;
    ASSERT_TRUE(file.open(u"/save.dat", 0xC0100003));
    EXPECT_EQ(file.size(), 6u);
    // A null buffer is accepted when no bytes are asked for.
    ASSERT_TRUE(file.readAt(nullptr, 0, 0, FILE_ORIGIN_BEGIN));
    char two[2];
    // Reading "ab" moves the position to 2, so the write below covers "cd" and leaves the rest
    // alone.
    ASSERT_TRUE(file.readAt(two, 2, 0, FILE_ORIGIN_BEGIN));
    ASSERT_TRUE(file.writeAsync("XY", 2));
    ASSERT_TRUE(file.wait());
    EXPECT_EQ(readBytes(folder / "save.dat"), "abXYef") << "written before close";
    EXPECT_TRUE(file.close());
}

// The killed process leaves its partial temporary behind; the file under the save's name is
// the old one, whole.
TEST(FileSaveDeathTest, KilledMidSaveLeavesTheOldFileWhole) {
    // In the fast style the forked child runs the statement directly and shares this folder. The
    // threadsafe style would run the test again from the start in the child, with a new random
    // folder, and the checks below would look in the wrong place.
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path folder = makeTemporaryFolder("file_save_death.");
    writeBytes(folder / "save.dat", "old contents");
    const std::u16string working = utf8ToUtf16(folder.string());
    // Runs only in the child, which builds its own heaps and file system because this test has no
    // fixture.
    auto saveAndDie = [&working] {
        SmallHeaps heaps;
        RFileSystem system;
        publishFileSystem(&system);
        system.start(working);
        RFile file;
        if (!file.open(u"/save.dat", FILE_MODE_SAVE))
            std::_Exit(1);
        kq::platform::setNativeWriteHook([](std::size_t written, std::size_t& chunk) {
            chunk = 8;
            // The first call lets 8 bytes through; the second sees written at 8 and kills the
            // process, so no cleanup code can run.
            if (written > 0)
                std::raise(SIGKILL);
            return 0;
        });
        const std::string bytes = "new contents, longer than one piece";
        file.writeAsync(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        file.wait();
        std::_Exit(2); // the hook did not fire
    };
    EXPECT_EXIT(saveAndDie(), ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readBytes(folder / "save.dat"), "old contents");
    const auto names = namesIn(folder);
    // The old file and the partial temporary; there is no fsroot, as this test does not create
    // one.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) {
        if (name == "save.dat")
            continue;
        // These are the first 8 bytes of the new contents, the one piece written before the kill.
        EXPECT_EQ(readBytes(folder / name), "new cont") << "the partial temporary";
    }
    fs::remove_all(folder);
}

} // namespace
