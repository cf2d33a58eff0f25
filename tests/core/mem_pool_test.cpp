// Fixed-block pools: chunks, the never-growing mode, the heap-0 fallback, release with blocks
// still alive, refused configurations and chunks that outlive a change of heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "tests/support/small_heaps.h"

namespace {

RMemPool& testPool() {
    static RMemPool pool;
    return pool;
}

struct Pooled {
    static void* operator new(std::size_t size) noexcept { return testPool().allocObject(size); }
    static void operator delete(void* block) noexcept { RMemPool::freeObject(block); }
    char payload[40];
};

class MemPoolTest : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST_F(MemPoolTest, GrowablePoolCarvesASecondChunkAtBlocksPerChunkPlusOne) {
    RMemPool pool;
    ASSERT_TRUE(pool.init("grow", RMemPool::MODE_GROWABLE, 0, 24, 8));
    EXPECT_EQ(pool.totalBlocks(), 8u);
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back(pool.alloc());
    EXPECT_EQ(pool.chunkCount(), 1u);
    blocks.push_back(pool.alloc());
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_EQ(pool.totalBlocks(), 16u);
    EXPECT_EQ(pool.usedBlocks(), 9u);
    for (void* b : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % RMemPool::ALIGNMENT, 0u);
        std::memset(b, 0x5A, 24); // every block is writable over its whole size
    }
    for (void* b : blocks)
        RMemPool::freeObject(b);
    EXPECT_EQ(pool.usedBlocks(), 0u);
}

TEST_F(MemPoolTest, FixedModeAnswersNullOnceItsChunkIsUsedUp) {
    RMemPool pool;
    ASSERT_TRUE(pool.init("fixed", RMemPool::MODE_FIXED, 0, 16, 3));
    void* a = pool.alloc();
    void* b = pool.alloc();
    void* c = pool.alloc();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pool.alloc(), nullptr);
    RMemPool::freeObject(b);
    EXPECT_EQ(pool.alloc(), b) << "a returned block is reused first";
    RMemPool::freeObject(a);
    RMemPool::freeObject(b);
    RMemPool::freeObject(c);
}

TEST_F(MemPoolTest, NameIsCutToThirtyOneCharacters) {
    RMemPool pool;
    ASSERT_TRUE(pool.init("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 0, 8, 1));
    EXPECT_STREQ(pool.name(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

TEST_F(MemPoolTest, InitThatCannotCarveItsFirstChunkAnswersFalse) {
    constexpr std::size_t SIZE_MAX_VALUE = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* name;
        int heapId;
        std::size_t blockSize;
        std::size_t blocksPerChunk;
    } cases[] = {
        {"larger than the heap", 0, 1 << 20, 64}, // 64 MiB from a 4 MiB heap
        {"empty heap slot", 3, 16, 4},
        {"no blocks per chunk", 0, 16, 0},
        // Chunk sizes past a size_t would wrap to a few bytes that the blocks then overrun.
        {"chunk size overflows", 0, 8, std::size_t{1} << 60},
        {"block size overflows", 0, SIZE_MAX_VALUE - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t usedBefore = heapTable()->slots[0]->getStats().usedBytes;
        RMemPool pool;
        EXPECT_FALSE(
            pool.init(c.name, RMemPool::MODE_GROWABLE, c.heapId, c.blockSize, c.blocksPerChunk));
        EXPECT_EQ(pool.alloc(), nullptr);
        EXPECT_EQ(pool.chunkCount(), 0u);
        EXPECT_EQ(heapTable()->slots[0]->getStats().usedBytes, usedBefore);
    }
}

// Blocks still out keep their chunks through a new configuration; every chunk goes back to
// the heap it was carved from, whichever heap the pool names last.
TEST_F(MemPoolTest, ChunksReturnToTheirOwnHeapAfterInitWithAnotherHeap) {
    RHeap& mainHeap = *heapTable()->slots[MAIN_HEAP_ID];
    RHeap& deviceHeap = *heapTable()->slots[DEVICE_HEAP_ID];
    const std::size_t mainBefore = mainHeap.getStats().usedBytes;
    const std::size_t deviceBefore = deviceHeap.getStats().usedBytes;

    RMemPool pool;
    ASSERT_TRUE(pool.init("moving", RMemPool::MODE_GROWABLE, DEVICE_HEAP_ID, 32, 4));
    std::vector<void*> blocks{pool.alloc()};
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_GT(deviceHeap.getStats().usedBytes, deviceBefore);

    ASSERT_TRUE(pool.init("moving", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID, 32, 4));
    EXPECT_EQ(pool.chunkCount(), 1u) << "the block still out keeps its device-heap chunk";
    for (int i = 0; i < 4; ++i) // three more fill the old chunk, the fourth carves from heap 0
        blocks.push_back(pool.alloc());
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_EQ(pool.chunkCount(), 2u);
    EXPECT_GT(mainHeap.getStats().usedBytes, mainBefore);

    pool.release(); // blocks out: the chunks wait for the last one
    for (void* block : blocks)
        RMemPool::freeObject(block);
    EXPECT_EQ(pool.chunkCount(), 0u);
    EXPECT_EQ(deviceHeap.getStats().usedBytes, deviceBefore);
    EXPECT_EQ(mainHeap.getStats().usedBytes, mainBefore);

    // The same through init: with no block out it returns the old chunks before carving anew.
    ASSERT_TRUE(pool.init("moving", RMemPool::MODE_GROWABLE, DEVICE_HEAP_ID, 32, 4));
    ASSERT_TRUE(pool.init("moving", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID, 32, 4));
    EXPECT_EQ(deviceHeap.getStats().usedBytes, deviceBefore);
    pool.release();
    EXPECT_EQ(mainHeap.getStats().usedBytes, mainBefore);
}

TEST_F(MemPoolTest, InactivePoolFallsBackToHeapZeroBothWays) {
    const std::size_t usedBefore = heapTable()->slots[0]->getStats().usedBytes;
    Pooled* early = new Pooled; // pool not configured yet: heap 0
    ASSERT_NE(early, nullptr);
    EXPECT_GT(heapTable()->slots[0]->getStats().usedBytes, usedBefore);

    ASSERT_TRUE(testPool().init("Pooled", 0, 0, sizeof(Pooled), 4));
    Pooled* pooled = new Pooled;
    EXPECT_EQ(testPool().usedBlocks(), 1u);
    delete early; // goes back to heap 0 although the pool is now active
    EXPECT_EQ(testPool().usedBlocks(), 1u);

    releaseAllPools();
    EXPECT_FALSE(testPool().isActive());
    EXPECT_EQ(testPool().chunkCount(), 1u) << "a live object keeps its chunk";
    Pooled* late = new Pooled; // released pool: heap 0 again
    EXPECT_EQ(testPool().usedBlocks(), 1u);
    delete pooled; // the last pooled object comes home; the chunk goes back to heap 0
    EXPECT_EQ(testPool().chunkCount(), 0u);
    delete late;
    EXPECT_EQ(heapTable()->slots[0]->getStats().usedBytes, usedBefore);
}

TEST_F(MemPoolTest, ObjectLargerThanTheBlockTakesHeapZero) {
    RMemPool pool;
    ASSERT_TRUE(pool.init("small", 0, 0, 8, 4));
    void* big = pool.allocObject(64);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(pool.usedBlocks(), 0u);
    std::memset(big, 1, 64);
    RMemPool::freeObject(big);
}

TEST(MemPoolRing, PoolsJoinAndLeaveTheRing) {
    const std::size_t before = poolCount();
    {
        RMemPool a, b, c;
        EXPECT_EQ(poolCount(), before + 3);
    }
    EXPECT_EQ(poolCount(), before);
}

// The given pools in the order they stand in the ring.
std::vector<const RMemPool*> ringOrderOf(const std::vector<const RMemPool*>& mine) {
    std::vector<const RMemPool*> order;
    for (const RMemPool* pool : poolRing())
        if (std::find(mine.begin(), mine.end(), pool) != mine.end())
            order.push_back(pool);
    return order;
}

TEST(MemPoolRing, APoolMovedToTheEndFollowsEveryOther) {
    RMemPool a, b, c;
    const std::vector<const RMemPool*> mine = {&a, &b, &c};
    EXPECT_EQ(ringOrderOf(mine), mine); // new pools join at the end
    const std::size_t count = poolCount();
    struct Case {
        const char* name;
        RMemPool* moved;
        std::vector<const RMemPool*> expected;
    };
    const Case cases[] = {
        {"the first", &a, {&b, &c, &a}},
        {"the last stays last", &a, {&b, &c, &a}},
        {"one in the middle", &c, {&b, &a, &c}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.moved->moveToRingEnd();
        EXPECT_EQ(ringOrderOf(mine), test.expected);
        EXPECT_EQ(poolRing().back(), test.moved);
        EXPECT_EQ(poolRing().size(), count);
    }
}

} // namespace
