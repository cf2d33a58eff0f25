// Heaps and the heap table: the fixed-size heap over small regions, the free-size heap, the
// heap-id entry points, the table's set-up and teardown, and a region the system refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/fixed_size_heap.h"
#include "engine/core/format.h"
#include "engine/core/free_size_heap.h"
#include "engine/core/heap_region.h"
#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "tests/support/address_of.h"

namespace {

// Checks the half-open range from..to, so an empty range passes.
bool bytesAre(const void* p, std::size_t from, std::size_t to, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = from; i < to; ++i) {
        if (bytes[i] != value)
            return false;
    }
    return true;
}

TEST(HeapName, KeepsAtMostFifteenCharacters) {
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {{"Main", "Main"},
                          {"", ""},
                          {nullptr, ""},
                          {"Fifteen chars!!", "Fifteen chars!!"},
                          {"RANI Anime Data and more", "RANI Anime Data"}};
    for (const Case& c : cases)
        EXPECT_STREQ(RFreeSizeHeap(c.given).name(), c.kept);
}

// A heap over a heap buffer of an odd size, so the sanitizer sees any access past it.
class FixedSizeHeapTest : public ::testing::Test {
protected:
    void SetUp() override { heap.init(7, region.data(), region.size()); }

    // Declared before the heap, so it is destroyed after it and the heap's region stays valid for
    // the heap's whole life.
    std::vector<std::byte> region = std::vector<std::byte>(32 * 1024 + 3);
    RFixedSizeHeap heap{"Test"};
};

TEST_F(FixedSizeHeapTest, InitTakesTheRegionRoundedDownToAMultipleOfFour) {
    EXPECT_TRUE(heap.isReady());
    EXPECT_TRUE(heap.isInitialised());
    EXPECT_EQ(heap.heapId(), 7);
    EXPECT_EQ(heap.regionStart(), region.data());
    EXPECT_EQ(heap.regionEnd(), region.data() + 32 * 1024);
    EXPECT_EQ(heap.regionSize(), 32u * 1024u);
}

// Blocks below 256 bytes (header included) keep their first 16 bytes for the free lists,
// larger ones their first 48; the last word becomes the size tag, so it is not checked.
TEST_F(FixedSizeHeapTest, BlocksAreFilledWhenHandedOutAndGivenBack) {
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t alignment;
        std::size_t skipped;
    };
    // With its header a request of 232 bytes stays below 256 and one of 248 does not, so the two
    // lie on either side of the switch from 16 to 48 kept bytes.
    const Case cases[] = {{"small", 96, 4, 16},
                          {"largest small block", 232, 8, 16},
                          {"smallest large block", 248, 8, 48},
                          {"large", 1000, 4, 48},
                          {"large aligned", 1000, 64, 48}};
    for (const Case& c : cases) {
        // The blocks on both sides stay in use, so the freed block cannot join a free neighbour
        // and its own bytes can be examined.
        void* before = heap.alloc(40, 4);
        auto* block = static_cast<unsigned char*>(heap.alloc(c.size, c.alignment));
        void* after = heap.alloc(40, 4);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_TRUE(bytesAre(block, 0, c.size, 0xCC)) << c.name;
        heap.free(block);
        // The freed bytes still belong to the region vector, so reading them is allowed. For small
        // blocks this range is empty; for large ones bytes 16 to 47 must still show the fill from
        // allocation.
        EXPECT_TRUE(bytesAre(block, 16, c.skipped, 0xCC)) << c.name;
        EXPECT_TRUE(bytesAre(block, c.skipped, c.size - 8, 0xDD)) << c.name;
        // Shows that the fill for freed bytes starts at the skipped offset and no earlier.
        EXPECT_NE(block[c.skipped - 1], 0xDD) << c.name;
        heap.free(before);
        heap.free(after);
    }
}

TEST_F(FixedSizeHeapTest, AlignmentsAboveEightUseTheAlignedAllocation) {
    struct Case {
        std::size_t requested;
        std::size_t guaranteed;
    };
    // Requests of 0 and 4 still get 8, the smallest alignment given.
    const Case cases[] = {{0, 8}, {4, 8}, {8, 8}, {16, 16}, {64, 64}, {4096, 4096}};
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        blocks.push_back(heap.alloc(24, 4)); // moves the next free address along
        void* block = heap.alloc(100, c.requested);
        ASSERT_NE(block, nullptr) << c.requested;
        EXPECT_EQ(addressOf(block) % c.guaranteed, 0u) << c.requested;
        blocks.push_back(block);
    }
    for (void* block : blocks)
        heap.free(block);
    EXPECT_EQ(heap.getStats().usedBytes, 0u);
}

TEST_F(FixedSizeHeapTest, ExhaustionAnswersNullAndTheHeapStaysUsable) {
    EXPECT_EQ(heap.alloc(region.size(), 4), nullptr);
    std::vector<void*> blocks;
    while (void* block = heap.alloc(512, 4))
        blocks.push_back(block);
    // The region has room for about 60 blocks of 512 bytes; 40 only shows that the loop did not
    // stop early.
    ASSERT_GT(blocks.size(), 40u);
    EXPECT_EQ(heap.alloc(512, 16), nullptr);

    // The heap is full, so the new block must come from the space just given back.
    heap.free(blocks[3]);
    blocks[3] = heap.alloc(512, 4);
    EXPECT_NE(blocks[3], nullptr);
    for (void* block : blocks)
        heap.free(block);
    // A request for all managed bytes but 8 fits only if the freed blocks have been joined into
    // one again.
    EXPECT_NE(heap.alloc(heap.getStats().managedBytes - 8, 4), nullptr);
}

TEST_F(FixedSizeHeapTest, StatisticsReportUsedBytesAndUsage) {
    const HeapStats fresh = heap.getStats();
    EXPECT_LE(fresh.managedBytes, heap.regionSize());
    EXPECT_GT(fresh.managedBytes, heap.regionSize() - 64);
    EXPECT_EQ(fresh.freeBytes, fresh.managedBytes);
    EXPECT_EQ(fresh.usedBytes, 0u);
    EXPECT_EQ(fresh.usage, 0.0f);

    void* quarter = heap.alloc(fresh.managedBytes / 4, 4);
    ASSERT_NE(quarter, nullptr);
    const HeapStats busy = heap.getStats();
    EXPECT_EQ(busy.usedBytes + busy.freeBytes, busy.managedBytes);
    // The tolerance covers the block's header and rounding: 1 percent of the managed space is
    // about 327 bytes.
    EXPECT_NEAR(busy.usage, 0.25f, 0.01f);
    for (std::size_t word : busy.reserved)
        EXPECT_EQ(word, 0u);
    EXPECT_EQ(busy.reservedTail, 0u);
    heap.free(quarter);
}

TEST_F(FixedSizeHeapTest, TermForgetsTheRegion) {
    heap.term();
    EXPECT_EQ(heap.regionStart(), nullptr);
    EXPECT_EQ(heap.regionEnd(), nullptr);
    EXPECT_EQ(heap.alloc(16, 4), nullptr);
    EXPECT_EQ(heap.getStats().managedBytes, 0u);
    // Giving back a null pointer must do no harm even without a region.
    heap.free(nullptr);
}

TEST(FixedSizeHeapRegion, RegionsOf520BytesOrLessGiveNoSpace) {
    struct Case {
        std::size_t size;
        std::size_t rounded;
        bool hasSpace;
    };
    // Rounding comes first: 523 becomes 520 and gives no space, and 524 is the first size here
    // that does.
    const Case cases[] = {{0, 0, false},     {100, 100, false}, {520, 520, false},
                          {523, 520, false}, {524, 524, true},  {4096, 4096, true}};
    std::vector<std::byte> region(4096);
    for (const Case& c : cases) {
        RFixedSizeHeap heap("Small");
        heap.init(0, region.data(), c.size);
        EXPECT_EQ(heap.regionEnd(), region.data() + c.rounded) << c.size;
        void* block = heap.alloc(16, 4);
        EXPECT_EQ(block != nullptr, c.hasSpace) << c.size;
        EXPECT_EQ(heap.getStats().managedBytes != 0, c.hasSpace) << c.size;
        heap.free(block);
    }
}

TEST(FreeSizeHeap, RoundTripWithAlignments) {
    RFreeSizeHeap heap("Secret/PC-Only");
    EXPECT_FALSE(heap.isReady());
    EXPECT_EQ(heap.regionStart(), nullptr);
    EXPECT_EQ(heap.getStats().managedBytes, 0u);
    // 24 is no power of two and is raised to 32; 0, 1 and 4 are raised to 8.
    for (std::size_t alignment : {0u, 1u, 4u, 8u, 16u, 24u, 64u, 4096u}) {
        const std::size_t guaranteed = std::bit_ceil(std::max<std::size_t>(alignment, 8));
        for (std::size_t size : {0u, 1u, 100u, 10000u}) {
            void* block = heap.alloc(size, alignment);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(addressOf(block) % guaranteed, 0u) << alignment;
            std::memset(block, 0x42, size);
            heap.free(block);
        }
    }
    heap.free(nullptr);
    // Any extra of 9 bytes or more would wrap this size around to a small one; the answer must be
    // null and not a block that is too short.
    EXPECT_EQ(heap.alloc(SIZE_MAX - 8, 8), nullptr);
    EXPECT_EQ(heap.alloc(16, std::size_t{1} << 40), nullptr);
}

// Keeps whatever table was published before the test.
class HeapTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = heapTable();
        heap.init(MAIN_HEAP_ID, region.data(), region.size());
        table.slots[MAIN_HEAP_ID] = &heap;
    }
    void TearDown() override { publishHeapTable(saved); }

    HeapTable* saved = nullptr;
    std::vector<std::byte> region = std::vector<std::byte>(16 * 1024);
    RFixedSizeHeap heap{"Main"};
    HeapTable table;
};

TEST_F(HeapTableTest, EntryPointsReachOnlyInstalledHeapsOfAnActiveTable) {
    // Three states are tried in turn: no table, an inactive one and an active one. Only the last
    // serves requests.
    publishHeapTable(nullptr);
    EXPECT_EQ(mainHeapAlloc(16), nullptr);
    publishHeapTable(&table);
    EXPECT_EQ(mainHeapAlloc(16), nullptr); // inactive
    table.active = true;

    void* block = mainHeapAlloc(100);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(heap.regionStart() <= block && block < heap.regionEnd());
    EXPECT_EQ(addressOf(block) % 8, 0u);
    void* aligned = heapAlloc(MAIN_HEAP_ID, 100, 64);
    EXPECT_EQ(addressOf(aligned) % 64, 0u);

    const std::size_t used = heap.getStats().usedBytes;
    // 3 is an empty slot, and -1, 16 and 1000 lie outside the table. Freeing through such an id
    // must leave the block alone, which the unchanged used count shows.
    for (int heapId : {3, -1, 16, 1000}) {
        EXPECT_EQ(heapAlloc(heapId, 16, 4), nullptr) << heapId;
        heapFree(heapId, block);
    }
    EXPECT_EQ(heap.getStats().usedBytes, used);

    table.active = false;
    // An inactive table ignores the free, so the block is still in use and can be given back for
    // real once the table is active again.
    heapFree(MAIN_HEAP_ID, block);
    EXPECT_EQ(heap.getStats().usedBytes, used);
    table.active = true;
    mainHeapFree(block);
    heapFree(MAIN_HEAP_ID, aligned);
    EXPECT_EQ(heap.getStats().usedBytes, 0u);
}

HeapTableConfig smallConfig() {
    HeapTableConfig config;
    // The four sizes differ, so the report shows it when a region went to the wrong heap.
    config.mainRegionSize = 4096;
    config.deviceRegionSize = 8192;
    config.bgmRegionSize = 2048;
    config.animeRegionSize = 16384;
    return config;
}

// Keeps whatever table was published before the test.
class HeapTableSetupTest : public ::testing::Test {
protected:
    void SetUp() override { saved = heapTable(); }
    void TearDown() override { publishHeapTable(saved); }

    HeapTable* saved = nullptr;
};

TEST_F(HeapTableSetupTest, CreateInstallsFiveHeapsInTheirSlots) {
    HeapTableSetup setup(smallConfig());
    setup.create();
    ASSERT_EQ(heapTable(), &setup.table());
    EXPECT_TRUE(setup.table().active);

    struct Expected {
        int heapId;
        const char* name;
        std::size_t regionSize;
    };
    // Heap 15 is the one without a region, so it reports 0 for both region and managed bytes; yet
    // it counts as initialised and serves requests like the others.
    const Expected expected[] = {{0, "Main", 4096},
                                 {1, "Device Heap", 8192},
                                 {2, "BGM", 2048},
                                 {5, "RANI Anime Data", 16384},
                                 {15, "Secret/PC-Only", 0}};
    // The report lists the heaps by rising slot number and leaves out empty slots, so it can be
    // compared entry by entry.
    const std::vector<HeapReportEntry> report = installedHeaps();
    ASSERT_EQ(report.size(), std::size(expected));
    for (std::size_t i = 0; i < report.size(); ++i) {
        EXPECT_EQ(report[i].heapId, expected[i].heapId);
        EXPECT_STREQ(report[i].name, expected[i].name);
        EXPECT_EQ(report[i].regionSize, expected[i].regionSize);
        EXPECT_EQ(report[i].stats.managedBytes != 0, expected[i].regionSize != 0);
        EXPECT_TRUE(setup.table().slots[report[i].heapId]->isInitialised());
        void* block = heapAlloc(report[i].heapId, 64, 16);
        EXPECT_NE(block, nullptr) << report[i].name;
        heapFree(report[i].heapId, block);
    }
    EXPECT_EQ(setup.table().slots[3], nullptr);
}

TEST_F(HeapTableSetupTest, TeardownEmptiesTheTableBeforeDestroyingTheHeaps) {
    HeapTableSetup setup(smallConfig());
    setup.create();
    // Fetched before the release empties the slots. The heap object itself lives until
    // destroyHeaps, so it can still be asked below.
    RHeap* main = setup.table().slots[MAIN_HEAP_ID];
    setup.releaseRegions();
    EXPECT_FALSE(setup.table().active);
    EXPECT_FALSE(main->isInitialised());
    EXPECT_EQ(main->regionStart(), nullptr);
    EXPECT_EQ(mainHeapAlloc(16), nullptr);
    EXPECT_TRUE(installedHeaps().empty());
    EXPECT_EQ(heapTable(), &setup.table()); // published until the heaps are gone

    setup.destroyHeaps();
    EXPECT_EQ(heapTable(), nullptr);
}

TEST_F(HeapTableSetupTest, DestructorFinishesAnUnfinishedTeardown) {
    {
        HeapTableSetup setup(smallConfig());
        setup.create();
        // This block is never given back: the teardown must cope with blocks still in use.
        ASSERT_NE(mainHeapAlloc(16), nullptr);
    }
    EXPECT_EQ(heapTable(), nullptr);
}

std::string byteSizeText(std::size_t size) {
    return utf16ToUtf8(formatByteSize(size));
}

TEST(HeapRegionDeathTest, ARefusedRegionShowsTheMemoryErrorAndExits) {
    // 2^62 bytes is more than a process can get, so the refusal is certain. Its text is
    // 4294967296GB, which has no decimal point and can stand in the pattern as it is.
    const std::size_t huge = std::size_t{1} << 62;
    // The call ends its process, so the macro runs it in a child and matches the pattern against
    // the child's stderr.
    EXPECT_EXIT(allocateHeapRegion(huge), testing::ExitedWithCode(255),
                "\\[error\\] .*- メモリエラー\nヒープメモリの確保に失敗しました\n\n"
                "確保に失敗したヒープサイズ：" +
                    byteSizeText(huge) + "\n");
}

// The regions are requested in the order 0, 1, 2, 5 and the first refusal ends the process,
// so its size is the one reported even when a later region would be refused as well.
TEST(HeapRegionDeathTest, TheFirstRefusedRegionEndsTheSetup) {
    struct Case {
        const char* name;
        HeapTableConfig config;
        std::size_t reported;
    };
    const std::size_t huge = std::size_t{1} << 62;
    // Twice the other size, so the reported text tells which request was refused: 4294967296GB
    // against 8589934592GB.
    const std::size_t larger = std::size_t{1} << 63;
    // In the first two cases a later region asks for the larger size, which must not show up in
    // the message.
    const Case cases[] = {{"main", {huge, larger, 4096, larger}, huge},
                          {"device", {4096, huge, 4096, larger}, huge},
                          {"anime", {4096, 4096, 4096, huge}, huge}};
    for (const Case& c : cases) {
        // The setup and its table exist only in the child process, so this test has no published
        // table to restore.
        EXPECT_EXIT(
            {
                HeapTableSetup setup(c.config);
                setup.create();
            },
            testing::ExitedWithCode(255), "サイズ：" + byteSizeText(c.reported) + "\n")
            << c.name;
    }
}

} // namespace
