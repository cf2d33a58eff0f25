// The training recording's packed words: which game bits it keeps, how it mirrors a step for
// the other side, and where its buffer ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/fighter/input_replay.h"

TEST(InputReplay, KeepsTheReplayTableBitsAndOnlyWholeMasks) {
    struct Case {
        const char* name;
        std::uint32_t held;
        std::uint32_t played;
    };
    const Case cases[] = {
        {"buttons 1 to 4", 0xF, 0xF},
        {"button 5, 8 and bits 0x10, 0x20, 0x1000", 0x1930, 0x1930},
        {"buttons 6 and 7 are not recorded", 0x600 | 0x1, 0x1},
        {"game bits outside the table are dropped", 0x40 | 0x80 | 0x20000, 0},
        {"every direction", 0x1E000, 0x1E000},
        // The word's own bit 30 is an input bit of nobody; the marker comes from the flag.
        {"bit 30 of the held word", 0x40000000, 0},
    };
    for (const Case& c : cases) {
        InputReplay replay;
        ASSERT_TRUE(replay.allocate());
        ASSERT_TRUE(replay.record(c.held, false, false));
        EXPECT_EQ(replay.frameAt(0, false), c.played) << c.name;
        EXPECT_FALSE(replay.markerAt(0)) << c.name;
    }
}

TEST(InputReplay, MirrorsLeftAndRightForTheOtherSide) {
    struct Case {
        const char* name;
        bool recordedOnLeft; // opponent on the left while recording
        bool playedOnLeft;
        std::uint32_t held;
        std::uint32_t played;
    };
    const Case cases[] = {
        {"same side", false, false, 0x8000 | 0x1, 0x8000 | 0x1},
        {"left becomes right", false, true, 0x8000 | 0x4000, 0x10000 | 0x4000},
        {"right becomes left", true, false, 0x10000 | 0x2, 0x8000 | 0x2},
        {"both stay both", true, false, 0x18000, 0x18000},
        {"up and down stay", false, true, 0x6000, 0x6000},
    };
    for (const Case& c : cases) {
        InputReplay replay;
        replay.allocate();
        ASSERT_TRUE(replay.record(c.held, c.recordedOnLeft, true));
        EXPECT_EQ(replay.frameAt(0, c.playedOnLeft), c.played) << c.name;
        EXPECT_TRUE(replay.markerAt(0)) << c.name;
    }
}

TEST(InputReplay, StoresCapacityStepsAndAnswersZeroOutsideThem) {
    InputReplay replay;
    // Without a buffer nothing is stored and every step is empty.
    EXPECT_FALSE(replay.record(0x1, false, false));
    EXPECT_EQ(replay.frameAt(0, false), 0u);

    ASSERT_TRUE(replay.allocate());
    EXPECT_EQ(replay.capacity, InputReplay::FRAME_CAPACITY);
    for (std::uint32_t i = 0; i < InputReplay::FRAME_CAPACITY; ++i)
        ASSERT_TRUE(replay.record(i % 2 ? 0x1u : 0x2u, false, false)) << i;
    EXPECT_FALSE(replay.record(0x4, false, false));
    EXPECT_EQ(replay.count, InputReplay::FRAME_CAPACITY);
    EXPECT_EQ(replay.frameAt(7199, false), 0x1u);
    for (const std::int32_t index : {-1, 7200, 7201}) {
        EXPECT_EQ(replay.frameAt(index, false), 0u) << index;
        EXPECT_FALSE(replay.markerAt(index)) << index;
    }

    // Steps past the count are not played even while the buffer still holds them.
    replay.count = 3;
    EXPECT_EQ(replay.frameAt(3, false), 0u);

    replay.clear();
    EXPECT_EQ(replay.frames.capacity(), 0u);
    EXPECT_EQ(replay.frameAt(0, false), 0u);
    EXPECT_FALSE(replay.record(0x1, false, false));
}
