// The training recording's packed words: which game bits it keeps, how it mirrors a step for
// the other side, where its block ends, what it holds on to and what a heap too small for the
// block leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/core/heap_table.h"
#include "game/fighter/input_replay.h"
#include "tests/support/small_heaps.h"

namespace input_replay_tests {

// The record's block comes from heap 0.
class InputReplayTest : public ::testing::Test {
protected:
    // A fixture member outlives the locals of the test body, so each record returns its block
    // before the heaps go away.
    SmallHeaps heaps;
};

// Counts its destructions, to see a reference dropped.
class CountedThing : public RObject {
public:
    // Keeps a reference to the caller's counter, which must therefore outlive the object.
    explicit CountedThing(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedThing() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Finds heap 0 among the installed heaps and returns its used bytes, or 0 if it is not installed.
// Tests compare the value before and after to see whether a block was returned.
std::size_t mainHeapUsedBytes() {
    for (const HeapReportEntry& heap : installedHeaps())
        if (heap.heapId == MAIN_HEAP_ID)
            return heap.stats.usedBytes;
    return 0;
}

TEST_F(InputReplayTest, EveryTableMaskRoundTripsAlone) {
    for (std::uint32_t bit = 0; bit < std::size(InputReplay::REPLAY_MASKS); ++bit) {
        const std::uint32_t mask = InputReplay::REPLAY_MASKS[bit];
        InputReplay replay;
        ASSERT_TRUE(replay.allocate());
        // Recorded with the opponent on the left and the style off, so neither of those flags sets
        // a bit and the stored word is exactly 1 << bit. Recording with the opponent on the right
        // would add OPPONENT_RIGHT_BIT and break that comparison.
        ASSERT_TRUE(replay.record(mask, true, false));
        EXPECT_EQ(replay.frameAt(0, true), mask) << std::hex << mask;
        EXPECT_EQ(replay.frames[0], 1u << bit) << "bit i stands for mask i; " << std::hex << mask;
    }
}

// Each case records one step and plays it back for the same side, so any difference between held
// and played comes from the mask table and not from mirroring. For example, 0x601 comes back as
// 0x1, because 0x200 and 0x400 are dropped.
TEST_F(InputReplayTest, KeepsTheReplayTableBitsAndOnlyWholeMasks) {
    struct Case {
        const char* name;
        std::uint32_t held;
        std::uint32_t played;
    };
    const Case cases[] = {
        {"buttons 1 to 4", 0xF, 0xF},
        {"button 5, 8 and bits 0x10, 0x20, 0x1000", 0x1930, 0x1930},
        {"buttons 6 and 7 are not recorded", 0x600 | 0x1, 0x1},
        {"button 6 alone replays as nothing", 0x200, 0},
        {"button 7 beside a direction", 0x400 | 0x4000, 0x4000},
        {"game bits outside the table are dropped", 0x40 | 0x80 | 0x20000, 0},
        {"every direction", 0x1E000, 0x1E000},
        // The word's own top bits are input bits of nobody; the style comes from the flag.
        {"bits 30 and 31 of the held word", 0xC0000000u, 0},
    };
    for (const Case& c : cases) {
        InputReplay replay;
        ASSERT_TRUE(replay.allocate());
        ASSERT_TRUE(replay.record(c.held, false, false));
        EXPECT_EQ(replay.frameAt(0, false), c.played) << c.name;
        // The flag passed to record() was false, so this must hold even for the case that holds
        // bits 30 and 31.
        EXPECT_FALSE(replay.styleAt(0)) << c.name;
    }
}

TEST_F(InputReplayTest, MirrorsLeftAndRightForTheOtherSideAndNothingElse) {
    // The buttons and extra bits that survive recording, 0xF | 0x1930, without the four directions
    // in 0x1E000. Mirroring must leave them alone.
    constexpr std::uint32_t ALL_BUT_DIRECTIONS = 0x193F;
    struct Case {
        const char* name;
        bool recordedOnLeft; // opponent on the left while recording
        bool playedOnLeft;
        std::uint32_t held;
        std::uint32_t played;
    };
    // Left is 0x8000 and right is 0x10000. They change places only if the side while playing
    // differs from the side while recording, so 0x18000, with both held, maps to itself.
    const Case cases[] = {
        {"same side", false, false, 0x8000 | 0x1, 0x8000 | 0x1},
        {"left becomes right", false, true, 0x8000 | 0x4000, 0x10000 | 0x4000},
        {"right becomes left", true, false, 0x10000 | 0x2, 0x8000 | 0x2},
        {"both stay both", true, false, 0x18000, 0x18000},
        {"up and down stay", false, true, 0x6000, 0x6000},
        {"opponent right, played left: only left and right change", false, true,
         ALL_BUT_DIRECTIONS | 0x8000 | 0x2000, ALL_BUT_DIRECTIONS | 0x10000 | 0x2000},
        {"same side left: nothing changes", true, true, ALL_BUT_DIRECTIONS | 0x8000,
         ALL_BUT_DIRECTIONS | 0x8000},
    };
    for (const Case& c : cases) {
        InputReplay replay;
        ASSERT_TRUE(replay.allocate());
        ASSERT_TRUE(replay.record(c.held, c.recordedOnLeft, true));
        EXPECT_EQ(replay.frameAt(0, c.playedOnLeft), c.played) << c.name;
        EXPECT_TRUE(replay.styleAt(0)) << c.name;
        // The stored bit is the inverse of the flag: it is set when the opponent stood on the
        // right. Playback needs it to decide whether to mirror.
        EXPECT_EQ((replay.frames[0] & InputReplay::OPPONENT_RIGHT_BIT) != 0, !c.recordedOnLeft)
            << c.name;
    }
}

TEST_F(InputReplayTest, StoresCapacityStepsAndAnswersZeroOutsideThem) {
    InputReplay replay;
    // Without a block nothing is stored and every step is empty.
    EXPECT_FALSE(replay.record(0x1, false, false));
    EXPECT_EQ(replay.frameAt(0, false), 0u);

    ASSERT_TRUE(replay.allocate());
    EXPECT_EQ(replay.capacity, InputReplay::FRAME_CAPACITY);
    ASSERT_TRUE(replay.block);
    // 7200 steps of one 4-byte word each give 28800 bytes.
    EXPECT_EQ(replay.block->size(), 28800u);
    // The frames pointer looks into the block and owns nothing, so it is valid only as long as the
    // block is held.
    EXPECT_EQ(replay.frames, reinterpret_cast<std::uint32_t*>(replay.block->data()));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(replay.frames) % 4, 0u);
    EXPECT_EQ(replay.frameAt(-1, false), 0u);
    EXPECT_EQ(replay.frameAt(0, false), 0u) << "nothing recorded yet";
    // Even steps hold 0x2 and odd steps 0x1, so step 0 must read 0x2 and step 7199 must read 0x1.
    // Had a late write wrapped round to the start or moved by one, these reads would show it.
    for (std::uint32_t i = 0; i < InputReplay::FRAME_CAPACITY; ++i)
        ASSERT_TRUE(replay.record(i % 2 ? 0x1u : 0x2u, false, false)) << i;
    // Kept to prove that the refused step does not overwrite the last word; that step uses another
    // button, side and style, so its word would differ.
    const std::uint32_t lastWord = replay.frames[InputReplay::FRAME_CAPACITY - 1];
    // The 7201st step is refused and stores nothing.
    EXPECT_FALSE(replay.record(0x4, true, true));
    EXPECT_EQ(replay.count, InputReplay::FRAME_CAPACITY);
    EXPECT_EQ(replay.frames[InputReplay::FRAME_CAPACITY - 1], lastWord);
    EXPECT_EQ(replay.frameAt(7199, false), 0x1u);
    EXPECT_EQ(replay.frameAt(0, false), 0x2u);
    // Tries both sides of the valid range 0 to 7199, and -7200, which a wrapping index would turn
    // into step 0.
    for (const std::int32_t index : {-1, 7200, 7201, -7200}) {
        EXPECT_EQ(replay.frameAt(index, false), 0u) << index;
        EXPECT_FALSE(replay.styleAt(index)) << index;
    }

    // Steps past the count are not played even while the block still holds them.
    replay.count = 3;
    // Index 3 equals the count and is already outside: with a count of 3 only steps 0 to 2 play.
    EXPECT_EQ(replay.frameAt(3, false), 0u);
}

TEST_F(InputReplayTest, RecordingAStepZeroesItsMark) {
    // One mark for each step the record can hold, so that each index record() accepts lies inside
    // the array.
    std::uint32_t marks[InputReplay::FRAME_CAPACITY];
    std::fill(std::begin(marks), std::end(marks), 0xFFFFFFFFu);
    InputReplay replay;
    ASSERT_TRUE(replay.allocate());
    replay.marks = marks;
    ASSERT_TRUE(replay.record(0x1, false, false));
    ASSERT_TRUE(replay.record(0x2, false, false));
    EXPECT_EQ(marks[0], 0u);
    EXPECT_EQ(marks[1], 0u);
    // Two steps were recorded, so the third mark must keep its fill value: only the mark of the
    // recorded step is written.
    EXPECT_EQ(marks[2], 0xFFFFFFFFu);
}

TEST_F(InputReplayTest, ClearReleasesTheBlockAndTheMarksOwner) {
    const std::size_t usedBefore = mainHeapUsedBytes();
    int ownerDestroyed = 0;
    std::uint32_t marks[InputReplay::FRAME_CAPACITY] = {};
    InputReplay replay;
    ASSERT_TRUE(replay.allocate());
    // A lower bound, since the heap may count bytes of its own on top of the block's.
    EXPECT_GE(mainHeapUsedBytes(), usedBefore + InputReplay::BLOCK_BYTES);
    replay.marks = marks;
    // The record holds the only reference to this owner, so dropping it must destroy the object
    // and raise the counter.
    replay.marksOwner = RRef<RObject>(new CountedThing(ownerDestroyed));
    replay.tailWord = 77;
    ASSERT_TRUE(replay.record(0x1, false, false));

    replay.clear();
    EXPECT_EQ(replay.frames, nullptr);
    EXPECT_EQ(replay.capacity, 0u);
    EXPECT_EQ(replay.count, 0u);
    EXPECT_EQ(replay.tailWord, 0u);
    EXPECT_EQ(replay.marks, nullptr);
    EXPECT_FALSE(replay.block);
    EXPECT_FALSE(replay.marksOwner);
    EXPECT_EQ(ownerDestroyed, 1);
    EXPECT_EQ(mainHeapUsedBytes(), usedBefore) << "the block went back to heap 0";
    EXPECT_EQ(replay.frameAt(0, false), 0u);
    // After clear() the record refuses steps just like one that never had a block.
    EXPECT_FALSE(replay.record(0x1, false, false));

    // A cleared record allocates again.
    ASSERT_TRUE(replay.allocate());
    EXPECT_TRUE(replay.record(0x8, false, false));
    EXPECT_EQ(replay.frameAt(0, false), 0x8u);
}

TEST_F(InputReplayTest, ReleaseAndTheDestructorDropBothReferences) {
    const std::size_t usedBefore = mainHeapUsedBytes();
    int ownerDestroyed = 0;
    RRef<RMemBlock> kept;
    {
        InputReplay replay;
        ASSERT_TRUE(replay.allocate());
        replay.marksOwner = RRef<RObject>(new CountedThing(ownerDestroyed));
        // A second reference keeps the block alive past release(), so its count can be read
        // afterwards: 2 while the record shares it, 1 once the record has let go.
        kept = replay.block;
        EXPECT_EQ(kept->referenceCount(), 2);
        replay.release();
        EXPECT_EQ(kept->referenceCount(), 1);
        EXPECT_EQ(ownerDestroyed, 1);
        EXPECT_FALSE(replay.block);

        // The destructor does the same for a record that still holds both.
        ASSERT_TRUE(replay.allocate());
        // The first block is still held by kept, so heap 0 carries two blocks at this point, 57600
        // bytes together.
        replay.marksOwner = RRef<RObject>(new CountedThing(ownerDestroyed));
    }
    EXPECT_EQ(ownerDestroyed, 2);
    // The first block goes back only here. Without this line the heap would still count it, and
    // the comparison below would fail.
    kept.reset();
    EXPECT_EQ(mainHeapUsedBytes(), usedBefore);
}

// A main heap of 16 KiB cannot supply the 28800-byte block.
TEST(InputReplaySmallHeap, AFailedAllocationLeavesTheRecordEmptyAndRefusesEveryStep) {
    SmallHeaps heaps(16 << 10, 16 << 10);
    InputReplay replay;
    EXPECT_FALSE(replay.allocate());
    EXPECT_EQ(replay.frames, nullptr);
    EXPECT_FALSE(replay.block);
    EXPECT_EQ(replay.capacity, 0u);
    EXPECT_EQ(replay.count, 0u);
    // Repeated so that a refused step is also seen not to advance the count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(replay.record(0x1, false, true)) << i;
        EXPECT_EQ(replay.count, 0u) << i;
    }
    EXPECT_EQ(replay.frameAt(0, false), 0u);
    EXPECT_EQ(replay.frameAt(-1, false), 0u);
    EXPECT_FALSE(replay.styleAt(0));

    // Allocating empties the record first, whether or not the block comes.
    replay.count = 5;
    // The count was set to 5 by hand, so a 0 afterwards shows that allocate() resets it even when
    // it fails.
    EXPECT_FALSE(replay.allocate());
    EXPECT_EQ(replay.count, 0u);
}

} // namespace input_replay_tests
