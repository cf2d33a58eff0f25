// The file thread: the sixteen-slot ring, queue order, cancel-all, and requests around stop.
// The request gate holds the thread so that the ring fills deterministically.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/file.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using namespace file_test;

// Drives the ring of the file thread to its limits, with one file more than there are slots so
// that the last read finds no room. Tests shut the request gate, queue reads on separate files,
// then open the gate, cancel or stop, and look at what became of the requests. The files and their
// buffers belong to the fixture, because a queued read writes into its buffer later, from another
// thread. The gate has to be set before queuing, or the thread may drain the ring during the
// setup.
constexpr int FILE_COUNT = RFileThread::RING_SIZE + 1;

// Seventeen open files "/f<i>.txt" holding "file <i>" padded to 8 bytes.
class FileThreadTest : public FileTest {
protected:
    void SetUp() override {
        // The base comes first: putData needs its folder, and open needs its started file system.
        FileTest::SetUp();
        for (int i = 0; i < FILE_COUNT; ++i) {
            putData("f" + std::to_string(i) + ".txt", expected(i));
            ASSERT_TRUE(files[i].open(name(i), FILE_MODE_READ_DATA));
        }
    }
    // The order matters: the gate is opened so that reads left over from a test that ended early
    // can finish, then the files are closed while the file system still exists, and the base takes
    // that down last.
    void TearDown() override {
        // After a stop the file system has no thread, and the fixture's fileThread() would
        // dereference a null pointer.
        if (system && system->fileThread())
            fileThread().setRequestGate(RFileThread::GATE_OPEN);
        for (RFile& file : files)
            file.close();
        FileTest::TearDown();
    }
    static std::u16string name(int i) { return utf8ToUtf16("/f" + std::to_string(i) + ".txt"); }
    static std::string expected(int i) {
        std::string text = "file " + std::to_string(i);
        // Fills up to the fixed read size: 3 gives "file 3.." and 16 gives "file 16.", so the
        // contents tell the files apart.
        text.resize(8, '.');
        return text;
    }
    bool queueRead(int i) { return files[i].readAsync(buffers[i].data(), 8, 0, FILE_ORIGIN_BEGIN); }
    // Meaningful only once the read has finished, since the file thread fills the buffer.
    std::string got(int i) const { return std::string(buffers[i].data(), 8); }

    std::array<RFile, FILE_COUNT> files;
    std::array<std::array<char, 8>, FILE_COUNT> buffers{};
};

TEST_F(FileThreadTest, SeventeenthReadWaitsForAFreeSlotAndAllFinishInOrder) {
    // A limit of 0 lets no request through, so the 16 reads below stay in the ring.
    fileThread().setRequestGate(0);
    for (int i = 0; i < RFileThread::RING_SIZE; ++i)
        ASSERT_TRUE(queueRead(i));
    EXPECT_EQ(fileThread().queuedCount(), RFileThread::RING_SIZE);
    // This must be refused at once. If it waited for a slot instead, the test would hang, as the
    // gate is shut.
    EXPECT_FALSE(queueRead(0)) << "one transfer at a time per file";

    std::atomic<bool> lastQueued{false};
    std::thread caller([&] {
        EXPECT_TRUE(queueRead(FILE_COUNT - 1));
        lastQueued = true;
    });
    // The sleep cannot cause a false failure: if the caller is slow to start, lastQueued is still
    // false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(lastQueued) << "the ring is full";

    // Lets exactly one request through, which is file 0's. Its slot goes to the waiting read, so
    // the count below is 16 - 1 + 1 = 16.
    fileThread().setRequestGate(1);
    // A check that returned from the test here would destroy a joinable thread and end the
    // process, so this one only records the failure.
    EXPECT_TRUE(waitUntil([&] { return lastQueued.load(); })) << "the first slot came free";
    caller.join();
    ASSERT_TRUE(files[0].wait());
    EXPECT_EQ(got(0), expected(0));
    EXPECT_EQ(files[1].state(), RFile::STATE_QUEUED) << "the head was taken first";
    EXPECT_EQ(fileThread().queuedCount(), RFileThread::RING_SIZE);

    fileThread().setRequestGate(RFileThread::GATE_OPEN);
    for (int i = 1; i < FILE_COUNT; ++i) {
        ASSERT_TRUE(files[i].wait()) << i;
        EXPECT_EQ(got(i), expected(i));
    }
}

TEST_F(FileThreadTest, CancelAllFailsTheQueuedReadsAndTheThreadCarriesOn) {
    fileThread().setRequestGate(0);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(queueRead(i));
    // The gate is still shut, so the reads can only end through the cancel.
    fileThread().cancelAll();
    EXPECT_EQ(fileThread().queuedCount(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(files[i].isFinished());
        // The wait must return false rather than block for a request that is no longer queued.
        EXPECT_FALSE(files[i].wait());
        EXPECT_EQ(files[i].errorCode(), FILE_ERROR_OTHER);
    }
    fileThread().setRequestGate(RFileThread::GATE_OPEN);
    ASSERT_TRUE(queueRead(0));
    ASSERT_TRUE(files[0].wait());
    EXPECT_EQ(got(0), expected(0));
}

TEST_F(FileThreadTest, AsynchronousReadIsPolledUntilFinished) {
    ASSERT_TRUE(queueRead(3));
    EXPECT_TRUE(waitUntil([&] { return files[3].isFinished(); }));
    // isFinished is also true for failed reads, as the cancel test shows, so the state is what
    // proves success.
    EXPECT_EQ(files[3].state(), RFile::STATE_DONE);
    EXPECT_EQ(files[3].errorCode(), FILE_ERROR_NONE);
    EXPECT_EQ(got(3), expected(3));
}

// Stops the file system with a full ring, a shut gate and a caller waiting for a slot; all of
// these requests must fail, and nobody may be left waiting.
TEST_F(FileThreadTest, StopFailsQueuedBlockedAndLaterRequestsWithoutHanging) {
    writeBytes(folder / "save.dat", "old contents");
    RFile save;
    ASSERT_TRUE(save.open(u"/save.dat", FILE_MODE_SAVE));
    fileThread().setRequestGate(0);
    ASSERT_TRUE(save.writeAsync("new", 3));
    // The save holds one slot, so 15 reads, files 0 to 14, fill the rest. File 15 stays unused and
    // file 16 is the blocked one.
    for (int i = 0; i < RFileThread::RING_SIZE - 1; ++i)
        ASSERT_TRUE(queueRead(i));
    std::atomic<bool> blockedReturned{false};
    std::thread caller([&] {
        EXPECT_FALSE(queueRead(FILE_COUNT - 1));
        blockedReturned = true;
    });
    // Gives the caller time to reach the full ring. If it comes later, its request meets the stop
    // and must fail as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    system->stop();
    caller.join();
    EXPECT_TRUE(blockedReturned);
    EXPECT_FALSE(system->fileThread());
    for (int i = 0; i < FILE_COUNT; ++i) {
        if (i == RFileThread::RING_SIZE - 1)
            continue; // never queued: the save took its slot
        EXPECT_FALSE(files[i].wait()) << i;
        EXPECT_EQ(files[i].errorCode(), FILE_ERROR_OTHER) << i;
    }
    EXPECT_FALSE(save.wait());
    EXPECT_FALSE(save.close()) << "a cancelled write spoils the save";
    EXPECT_EQ(readBytes(folder / "save.dat"), "old contents");

    char byte = 0;
    // The file object outlives the thread, so a new request must fail by itself instead of waiting
    // for someone to serve it.
    EXPECT_FALSE(files[0].readAt(&byte, 1, 0, FILE_ORIGIN_BEGIN)) << "after stop";
    EXPECT_EQ(files[0].state(), RFile::STATE_FAILED);
    EXPECT_EQ(files[0].errorCode(), FILE_ERROR_OTHER);
    system->stop(); // a second stop does nothing
}

} // namespace
