// The exit list: teardowns run last registered first, each once, and a global reference's
// teardown touches no heap once the heaps are gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/core/exit_list.h"
#include "engine/core/global_ref.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"

namespace {

std::vector<std::string> teardownRecord;

void recordTeardown(void* name) {
    teardownRecord.emplace_back(static_cast<const char*>(name));
}

TEST(ExitList, TeardownsRunInReverseOfRegistrationAndOnlyOnce) {
    teardownRecord.clear();
    const char* names[] = {"first", "second", "third"};
    for (const char* name : names)
        registerExitTeardown(name, &recordTeardown, const_cast<char*>(name));
    EXPECT_EQ(exitListNames(), (std::vector<std::string>{"first", "second", "third"}));
    CallLog log;
    runExitList();
    EXPECT_EQ(teardownRecord, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"exit third", "exit second", "exit first"}));
    EXPECT_TRUE(exitListNames().empty());
    runExitList();
    EXPECT_EQ(teardownRecord.size(), 3u);
}

TEST(ExitList, ATeardownRegisteredWhileTheListRunsRunsNext) {
    teardownRecord.clear();
    static const char late[] = "late";
    registerExitTeardown(
        "early", [](void*) { teardownRecord.emplace_back("early"); }, nullptr);
    registerExitTeardown(
        "registers",
        [](void*) {
            teardownRecord.emplace_back("registers");
            registerExitTeardown(late, &recordTeardown, const_cast<char*>(late));
        },
        nullptr);
    runExitList();
    EXPECT_EQ(teardownRecord, (std::vector<std::string>{"registers", "late", "early"}));
}

// Heap 0 over the system allocator, counting every call; the heaps "go" when the table is
// made inactive, as the program's teardown does.
class CountingHeap : public RHeap {
public:
    CountingHeap() : RHeap("Counting") {}
    // The engine asks for alignments of at most a pointer's size.
    void* alloc(std::size_t size, std::size_t) override {
        ++calls;
        return ::operator new (size, std::align_val_t{16}, std::nothrow);
    }
    void free(void* block) override {
        ++calls;
        ::operator delete (block, std::align_val_t{16});
    }
    int calls = 0;
};

class GlobalRefAtExit : public ::testing::Test {
protected:
    void SetUp() override {
        m_table.slots[MAIN_HEAP_ID] = &heap;
        m_table.active = true;
        m_previous = heapTable();
        publishHeapTable(&m_table);
    }
    void TearDown() override { publishHeapTable(m_previous); }
    void heapsGo() { m_table.active = false; }
    void heapsReturn() { m_table.active = true; }

    CountingHeap heap;

private:
    HeapTable m_table;
    HeapTable* m_previous = nullptr;
};

// Nothing about a global reference runs after main unless its teardown does.
static_assert(std::is_trivially_destructible_v<RGlobalRef<RMemBlock>>);
constinit RGlobalRef<RMemBlock> globalBlock;

TEST_F(GlobalRefAtExit, AReferenceWhoseObjectIsGoneTouchesNoHeap) {
    globalBlock.set(RMemBlock_heap::create(64, 4, MAIN_HEAP_ID));
    ASSERT_TRUE(globalBlock);
    globalBlock.reset(); // the owner's shutdown, while the heaps still exist
    EXPECT_GT(heap.calls, 0);
    heapsGo();
    const int before = heap.calls;
    globalBlock.registerAtExit("global block");
    runExitList();
    EXPECT_EQ(heap.calls, before);
    EXPECT_FALSE(globalBlock);
}

TEST_F(GlobalRefAtExit, AnObjectLeftAfterTheHeapsWentIsLeftAlone) {
    // The block was never released; its memory belongs to a heap that is gone, so neither the
    // object nor the heap may be touched.
    RRef<RMemBlock> block = RMemBlock_heap::create(64, 4, MAIN_HEAP_ID);
    RMemBlock* raw = block.get();
    globalBlock.set(block);
    block.reset();
    heapsGo();
    const int before = heap.calls;
    globalBlock.registerAtExit("global block");
    runExitList();
    EXPECT_EQ(heap.calls, before);
    EXPECT_EQ(globalBlock.raw(), raw);
    // The test's memory goes back the way the owner's shutdown would have given it.
    heapsReturn();
    globalBlock.reset();
}

TEST_F(GlobalRefAtExit, AnObjectStillHeldWhileTheHeapsExistIsReleased) {
    globalBlock.set(RMemBlock_heap::create(64, 4, MAIN_HEAP_ID));
    const int before = heap.calls;
    globalBlock.registerAtExit("global block");
    runExitList();
    EXPECT_FALSE(globalBlock);
    EXPECT_EQ(heap.calls, before + 2); // the block's bytes and the block object
}

} // namespace
