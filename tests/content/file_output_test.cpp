// Saving a block as a host file: the bytes arrive whole or not at all, the old file survives a
// failed save, and no temporary is left beside it either way.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/file_system.h"
#include "tests/content/content_test_support.h"
#include "tools/writers/file_output.h"
#include "tools/writers/writer_runtime.h"

namespace {

using namespace content_test;

// Adds a started runtime to the fresh folder, because the blocks handed to saveBlockToFile are
// made on the main heap.
class FileOutputTest : public ContentFolderTest {
protected:
    void SetUp() override {
        ContentFolderTest::SetUp();
        runtime = std::make_unique<WriterRuntime>(HeapTableConfig::sized(4 << 20, 1 << 20));
        ASSERT_TRUE(runtime->start());
    }
    void TearDown() override {
        // The runtime is torn down before the folder goes. Blocks in these tests are locals or
        // temporaries of the test body, so their references are released by then.
        runtime.reset();
        ContentFolderTest::TearDown();
    }

    // Copies the text's bytes without a terminator, so "second" makes a block of 6. Gives null
    // when the block cannot be created.
    static RRef<RMemBlock> blockOf(const std::string& bytes) {
        RRef<RMemBlock> block =
            RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
        if (block)
            std::memcpy(block->data(), bytes.data(), bytes.size());
        return block;
    }

    std::unique_ptr<WriterRuntime> runtime;
};

TEST_F(FileOutputTest, SaveCreatesThenReplacesTheFile) {
    const fs::path target = folder / "out.bin";
    ASSERT_EQ(saveBlockToFile(target, blockOf("first contents")), FILE_ERROR_NONE);
    EXPECT_EQ(readBytes(target), "first contents");
    ASSERT_EQ(saveBlockToFile(target, blockOf("second")), FILE_ERROR_NONE);
    EXPECT_EQ(readBytes(target), "second") << "replaced, not overwritten in place";
    // An empty block is a valid save, unlike a null one. readBytes also gives "" for an absent
    // file, so the listing below is what proves that out.bin still exists.
    ASSERT_EQ(saveBlockToFile(target, blockOf("")), FILE_ERROR_NONE);
    EXPECT_EQ(readBytes(target), "");
    EXPECT_EQ(filesUnder(folder), std::set<std::string>{"out.bin"});
}

TEST_F(FileOutputTest, SaveCutOffByAFullDiskKeepsTheOldFileWhole) {
    const fs::path target = folder / "out.bin";
    writeBytes(target, "old contents");
    // The hook lets 8 bytes through and then reports a full disk. The text must therefore be
    // longer than 8 bytes (it is 35) for the save to be cut off.
    kq::platform::setNativeWriteHook(fillTheDiskMidway);
    EXPECT_EQ(saveBlockToFile(target, blockOf("new contents, longer than one chunk")),
              FILE_ERROR_DISK_FULL);
    EXPECT_EQ(readBytes(target), "old contents");
    EXPECT_EQ(filesUnder(folder), std::set<std::string>{"out.bin"}) << "the temporary is gone";
}

// Each row breaks one condition only: the null block has a usable target, and both bad targets get
// a real block, so the code can be put down to that condition.
TEST_F(FileOutputTest, SavesThatCannotBeMadeAnswerTheirCodes) {
    fs::create_directories(folder / "taken");
    struct Case {
        const char* name;
        fs::path target;
        RRef<RMemBlock> block;
        std::int32_t code;
    } cases[] = {
        {"no block", folder / "none.bin", nullptr, FILE_ERROR_OTHER},
        {"missing folder", folder / "missing/out.bin", blockOf("x"), FILE_ERROR_NOT_FOUND},
        {"a folder under the name", folder / "taken", blockOf("x"), FILE_ERROR_OTHER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveBlockToFile(c.target, c.block), c.code) << c.name;
    // filesUnder lists regular files only, so the folder "taken" does not count here and is
    // checked separately.
    EXPECT_TRUE(filesUnder(folder).empty());
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
}

} // namespace
