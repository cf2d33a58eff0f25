// The segregated-fit space: fills, alignment, exhaustion, coalescing, statistics, a shadowed
// random workload and the corruption checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/segregated_fit_allocator.h"
#include "tests/support/address_of.h"

namespace {

// Drives RSegregatedFitAllocator over memory the tests own and judges it from outside, through
// returned addresses, block contents and stats(). All but one of the tests share a fixture that
// attaches a new space to a 64 KiB buffer; the other attaches a small buffer of its own. Several
// end by releasing what they hold and requesting managedBytes - 8 in one piece, which can only
// succeed once the free memory is a single block again. The last test damages the space on purpose
// and expects the process to die with a specific message.
constexpr std::size_t REGION_SIZE = 64 * 1024;

// A count of zero passes, which the random workload relies on because it also draws empty blocks.
bool allBytesAre(const void* p, std::size_t count, unsigned char value) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != value)
            return false;
    }
    return true;
}

// The region is a heap buffer, so the sanitizer catches any access past it.
class SegregatedFitAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pattern differs from the 0xCC fill, so a block that was never filled cannot pass the
        // fill check by accident.
        std::memset(region.data(), 0x5A, region.size());
        ASSERT_TRUE(space.attach(region.data(), region.size()));
    }

    bool insideRegion(const void* p, std::size_t size) const {
        const std::uintptr_t begin = addressOf(region.data());
        return addressOf(p) >= begin && addressOf(p) + size <= begin + region.size();
    }

    // Declared before the space so that it is destroyed after it; the space works inside this
    // buffer.
    std::vector<std::byte> region = std::vector<std::byte>(REGION_SIZE);
    RSegregatedFitAllocator space;
};

TEST_F(SegregatedFitAllocatorTest, StatisticsFollowAllocationAndRelease) {
    const SegregatedFitStats fresh = space.stats();
    EXPECT_LE(fresh.managedBytes, REGION_SIZE);
    // Up to 32 bytes may go to aligning and closing off the region.
    EXPECT_GE(fresh.managedBytes, REGION_SIZE - 32);
    EXPECT_EQ(fresh.freeBytes, fresh.managedBytes);
    EXPECT_EQ(fresh.usedBytes, 0u);

    void* block = space.allocate(100);
    ASSERT_NE(block, nullptr);
    const SegregatedFitStats busy = space.stats();
    EXPECT_EQ(busy.managedBytes, fresh.managedBytes);
    EXPECT_GE(busy.usedBytes, 100u + 8u);
    // A block costs its payload, 8 bytes of overhead and at most 16 of rounding, so 100 bytes may
    // count as 108 to 124.
    EXPECT_LE(busy.usedBytes, 100u + 8u + 16u);
    EXPECT_EQ(busy.usedBytes + busy.freeBytes, busy.managedBytes);
    EXPECT_GE(space.usableSize(block), 100u);

    space.release(block);
    EXPECT_EQ(space.stats().usedBytes, 0u);
}

TEST_F(SegregatedFitAllocatorTest, AlignmentIsRaisedToAPowerOfTwoOfAtLeastSixteen) {
    struct Case {
        std::size_t requested;
        std::size_t expected;
    };
    // 0 and 8 are lifted to the minimum of 16, while 24 and 100 go up to the next powers of two,
    // 32 and 128.
    const Case cases[] = {{0, 16}, {8, 16}, {16, 16}, {24, 32}, {64, 64}, {100, 128}, {4096, 4096}};
    // An odd-sized block in front moves the next candidate address each round.
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        for (std::size_t size : {1u, 40u, 300u}) {
            blocks.push_back(space.allocate(size * 3 + 8));
            void* block = space.allocateAligned(size, c.requested);
            ASSERT_NE(block, nullptr) << "alignment " << c.requested;
            EXPECT_EQ(addressOf(block) % c.expected, 0u) << "alignment " << c.requested;
            EXPECT_TRUE(insideRegion(block, size));
            EXPECT_TRUE(allBytesAre(block, size, 0xCC));
            blocks.push_back(block);
        }
    }
    for (void* block : blocks)
        space.release(block);
    // Leading gaps went back to the free lists and merged again.
    EXPECT_EQ(space.stats().usedBytes, 0u);
    // Zero used bytes would also hold for a fragmented space; only this request shows that the
    // pieces merged.
    EXPECT_NE(space.allocate(space.stats().managedBytes - 8), nullptr);
}

TEST_F(SegregatedFitAllocatorTest, ExhaustionAnswersNullAndTheSpaceStaysUsable) {
    std::vector<void*> blocks;
    while (void* block = space.allocate(1000))
        blocks.push_back(block);
    // Stops the test before blocks[10] is read if too few blocks were handed out.
    ASSERT_GT(blocks.size(), 50u);
    // What is left must be smaller than one more block, allowing for overhead and rounding.
    EXPECT_LT(space.stats().freeBytes, 1000u + 8u + 32u);
    EXPECT_EQ(space.allocateAligned(1000, 64), nullptr);

    space.release(blocks[10]);
    void* again = space.allocate(1000);
    // The space is otherwise full, so the hole just opened is the only place the request fits.
    EXPECT_EQ(again, blocks[10]);
    blocks[10] = again;

    EXPECT_EQ(space.allocate(RSegregatedFitAllocator::MAX_REQUEST + 1), nullptr);
    // Adding overhead to SIZE_MAX would wrap round to a small number, so the size has to be
    // rejected before such arithmetic.
    EXPECT_EQ(space.allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(space.allocateAligned(16, std::size_t{1} << 40), nullptr);
    for (void* block : blocks)
        space.release(block);
}

// Blocks released in any order merge back into one block spanning the whole space.
TEST_F(SegregatedFitAllocatorTest, ReleasedNeighboursCoalesce) {
    const std::size_t whole = space.stats().managedBytes - 8;
    const char* orders[] = {"forward", "backward", "odd then even"};
    for (const char* order : orders) {
        std::vector<void*> blocks;
        // Sizes run from 16 to 1459 bytes and add up to 29500, so all forty fit with room to
        // spare.
        for (std::size_t i = 0; i < 40; ++i)
            blocks.push_back(space.allocate(16 + i * 37));
        // Confirms that the live blocks really split the space; without this the final request
        // would prove nothing.
        ASSERT_EQ(space.allocate(whole), nullptr) << order;
        const std::string name = order;
        if (name == "backward")
            std::reverse(blocks.begin(), blocks.end());
        if (name == "odd then even") {
            std::vector<void*> reordered;
            // Releasing indexes 1, 3, 5 first leaves free blocks separated by live ones, so the
            // even ones must then merge on both sides.
            for (std::size_t start : {1u, 0u}) {
                for (std::size_t i = start; i < blocks.size(); i += 2)
                    reordered.push_back(blocks[i]);
            }
            blocks = reordered;
        }
        for (void* block : blocks)
            space.release(block);
        void* all = space.allocate(whole);
        ASSERT_NE(all, nullptr) << order;
        space.release(all);
    }
}

TEST(SegregatedFitAllocatorRegion, SmallAndUnalignedRegions) {
    std::vector<std::byte> buffer(1024);
    RSegregatedFitAllocator space;
    EXPECT_FALSE(space.attach(buffer.data(), 40));
    EXPECT_FALSE(space.attach(nullptr, 4096));
    // After failed attaches the space has nothing to give, yet allocate and a null release must
    // still be harmless calls.
    EXPECT_EQ(space.allocate(1), nullptr);
    space.release(nullptr);

    // An odd start: every block stays inside [start, start + size).
    std::byte* start = buffer.data() + 3;
    const std::size_t size = 521;
    ASSERT_TRUE(space.attach(start, size));
    std::vector<void*> blocks;
    while (void* block = space.allocate(24)) {
        // The 8 bytes in front of the payload belong to the block and must lie inside the region
        // too.
        EXPECT_GE(addressOf(block) - 8, addressOf(start));
        EXPECT_LE(addressOf(block) + space.usableSize(block), addressOf(start) + size);
        blocks.push_back(block);
    }
    // 24 bytes plus 8 of overhead make 32, so 521 bytes hold at most 16 blocks; 14 leaves room for
    // losses at the ends.
    EXPECT_GE(blocks.size(), 14u);
    for (void* block : blocks)
        space.release(block);
    EXPECT_EQ(space.stats().freeBytes, space.stats().managedBytes);
}

struct LiveBlock {
    std::size_t size;
    unsigned char mark; // every byte of the block holds it while the block is live
};
using LiveBlocks = std::map<std::uintptr_t, LiveBlock>;

// A new block reads 0xCC, is aligned and overlaps no live block.
testing::AssertionResult isFreshDisjointBlock(const LiveBlocks& live, const void* block,
                                              std::size_t size, std::size_t alignment) {
    const std::uintptr_t at = addressOf(block);
    if (!allBytesAre(block, size, 0xCC))
        return testing::AssertionFailure() << "not filled with 0xCC";
    if (at % alignment != 0)
        return testing::AssertionFailure() << "not aligned to " << alignment;
    // Live blocks are disjoint and sorted by address, so only the first one at or after this
    // address and the one before it can overlap. Blocks that merely touch are accepted.
    const auto after = live.lower_bound(at);
    if (after != live.end() && at + size > after->first)
        return testing::AssertionFailure() << "overlaps the next live block";
    if (after != live.begin() && std::prev(after)->first + std::prev(after)->second.size > at)
        return testing::AssertionFailure() << "overlaps the previous live block";
    return testing::AssertionSuccess();
}

bool isIntact(std::uintptr_t at, const LiveBlock& block) {
    return allBytesAre(reinterpret_cast<void*>(at), block.size, block.mark);
}

// Random sizes, alignments and release order against a shadow map of live blocks: no two
// blocks overlap, each stays in the region and keeps what its owner wrote.
TEST_F(SegregatedFitAllocatorTest, RandomWorkloadKeepsBlocksDisjointAndIntact) {
    LiveBlocks live;
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step) {
        // Allocating 55 times in 100 makes the space drift towards full, which exercises refusals
        // as well. The empty check also protects the modulo by live.size() below.
        if (live.empty() || random() % 100 < 55) {
            const std::size_t size = random() % 8 == 0 ? random() % 3000 : random() % 200;
            // One draw in six asks for 32 to 512 bytes of alignment; zero selects the plain
            // allocate, which still owes 16.
            const std::size_t alignment = random() % 6 == 0 ? std::size_t{32} << (random() % 5) : 0;
            void* block = alignment ? space.allocateAligned(size, alignment) : space.allocate(size);
            if (!block)
                continue;
            ASSERT_TRUE(insideRegion(block, size));
            ASSERT_TRUE(isFreshDisjointBlock(live, block, size, alignment ? alignment : 16));
            // Marks run from 1 to 200 and so never equal 0xCC, which is 204. A reused block still
            // holding its old mark therefore fails the fill check.
            const LiveBlock entry{size, static_cast<unsigned char>(step % 200 + 1)};
            std::memset(block, entry.mark, size);
            live.emplace(addressOf(block), entry);
        } else {
            auto victim = std::next(live.begin(), static_cast<long>(random() % live.size()));
            // Checked before release, while the contents still belong to the test.
            ASSERT_TRUE(isIntact(victim->first, victim->second));
            space.release(reinterpret_cast<void*>(victim->first));
            live.erase(victim);
        }
    }
    for (const auto& [at, block] : live) {
        ASSERT_TRUE(isIntact(at, block));
        space.release(reinterpret_cast<void*>(at));
    }
    EXPECT_EQ(space.stats().usedBytes, 0u);
    EXPECT_NE(space.allocate(space.stats().managedBytes - 8), nullptr);
}

using SegregatedFitAllocatorDeathTest = SegregatedFitAllocatorTest;

// EXPECT_DEATH runs its statement in a child process, so the fatal releases leave this process's
// space as it was for the next step.
TEST_F(SegregatedFitAllocatorDeathTest, CorruptionEndsTheProcess) {
    void* first = space.allocate(64);
    void* second = space.allocate(64);
    void* third = space.allocate(64);
    space.release(second);
    EXPECT_DEATH(space.release(second), "double free");

    // A block merged into its free predecessor is still caught.
    space.release(third);
    EXPECT_DEATH(space.release(third), "double free");

    int outside = 0;
    EXPECT_DEATH(space.release(&outside), "outside the heap region");
    EXPECT_DEATH(space.release(static_cast<std::byte*>(first) + 8), "misaligned block address");
    // This address is aligned and inside the region, but the bytes before it are payload of first,
    // not a tag.
    EXPECT_DEATH(space.release(static_cast<std::byte*>(first) + 16), "broken block tag");

    // An overrun of first tramples the tag of the block after it.
    void* fourth = space.allocate(64);
    // Unlike the steps above, this write damages the space in the test process itself, so it has
    // to come last and nothing is released afterwards.
    std::memset(first, 0xCC, space.usableSize(first) + 8);
    // The tag of first is intact here; the release fails because it also examines the following
    // block.
    EXPECT_DEATH(space.release(first), "broken tag");
    EXPECT_DEATH(space.release(fourth), "broken block tag");
}

} // namespace
