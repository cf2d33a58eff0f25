// Memory blocks: heap blocks, windows that keep their parent alive, foreign bytes.
#include <gtest/gtest.h>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "tests/support/small_heaps.h"

namespace {

class MemBlockTest : public ::testing::Test {
protected:
    SmallHeaps heaps;
};

TEST_F(MemBlockTest, HeapBlockOfSizeZeroIsNotNull) {
    RRef<RMemBlock> empty = RMemBlock_heap::create(0, 4, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_NE(empty->data(), nullptr);
    EXPECT_TRUE(empty->isHeapBlock());
    EXPECT_EQ(empty->heapId(), 0);
    EXPECT_TRUE(empty->isSafe());
}

TEST_F(MemBlockTest, HeapBlockComesFromItsHeapAndGoesBack) {
    const std::size_t before = heapTable()->slots[1]->getStats().usedBytes;
    {
        RRef<RMemBlock> block = RMemBlock_heap::create(5000, 64, 1);
        ASSERT_TRUE(block);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->data()) % 64, 0u);
        EXPECT_GE(heapTable()->slots[1]->getStats().usedBytes, before + 5000);
        EXPECT_EQ(block->heapId(), 1);
    }
    EXPECT_EQ(heapTable()->slots[1]->getStats().usedBytes, before);
    EXPECT_FALSE(RMemBlock_heap::create(100, 4, 3)) << "empty heap slot";
    EXPECT_FALSE(RMemBlock_heap::create(64u << 20, 4, 1)) << "more than the heap holds";
}

TEST_F(MemBlockTest, WindowKeepsItsParentAliveAndIsClamped) {
    RRef<RMemBlock> parent = RMemBlock_heap::create(100, 4, 0);
    RMemBlock* raw = parent.get();
    for (int i = 0; i < 100; ++i)
        parent->data()[i] = static_cast<std::uint8_t>(i);
    RRef<RMemBlock> tail = RMemBlock_ref::create(parent, 10);
    parent.reset();
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->size(), 90u);
    EXPECT_EQ(tail->data()[0], 10);
    EXPECT_TRUE(tail->isHeapBlock()) << "a window answers for its parent";
    EXPECT_EQ(tail->heapId(), 0);
    EXPECT_EQ(static_cast<RMemBlock_ref*>(tail.get())->parent().get(), raw);

    struct Case {
        std::uint32_t offset;
        std::int64_t length;
        std::uint32_t size;
    } cases[] = {{0, 5, 5}, {80, 50, 10}, {95, -1, 0}, {200, 4, 0}, {0, 1000, 90}};
    for (const Case& c : cases) {
        RRef<RMemBlock> window = RMemBlock_ref::create(tail, c.offset, c.length);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->size(), c.size) << c.offset << "+" << c.length;
        EXPECT_LE(window->data() + window->size(), tail->data() + tail->size());
    }
    EXPECT_FALSE(RMemBlock_ref::create(nullptr, 0));
}

TEST_F(MemBlockTest, UnsafeBlockWrapsForeignBytes) {
    static const char text[] = "static";
    RRef<RMemBlock> block = RMemBlock_unsafe::create(text, 6);
    EXPECT_EQ(block->size(), 6u);
    EXPECT_EQ(block->data(), reinterpret_cast<const std::uint8_t*>(text));
    EXPECT_FALSE(block->isSafe());
    EXPECT_FALSE(block->isHeapBlock());
    EXPECT_EQ(block->heapId(), -1);
}

TEST_F(MemBlockTest, BlockObjectsUseTheirPoolWhenActive) {
    ASSERT_TRUE(RMemBlock::pool().init("RMemBlock", 0, 0, 64, 16));
    {
        RRef<RMemBlock> block = RMemBlock_heap::create(8, 4, 0);
        EXPECT_EQ(RMemBlock::pool().usedBlocks(), 1u);
    }
    EXPECT_EQ(RMemBlock::pool().usedBlocks(), 0u);
}

} // namespace
