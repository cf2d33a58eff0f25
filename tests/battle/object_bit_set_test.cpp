// The 1024-bit object set of the hit masks: one bit per table slot, nothing outside the table.
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/hit.h"
#include "game/battle/object_bit_set.h"

namespace {

TEST(ObjectBitSet, OneBitPerSlotAndNothingOutsideTheTable) {
    ObjectBitSet set;
    // Slots 0 and 1023 are the ends of the table, and 31 and 32 are neighbours across a 32-bit
    // boundary.
    for (const std::uint32_t slot : {0u, 31u, 32u, 1023u})
        setObjectBit(set, slot);
    setObjectBit(set, 1024);
    setObjectBit(set, 65535);
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot) {
        const bool expected = slot == 0 || slot == 31 || slot == 32 || slot == 1023;
        EXPECT_EQ(testObjectBit(set, slot), expected) << slot;
    }
    EXPECT_FALSE(testObjectBit(set, 1024));
    // The slot worked out from a handle whose low bits are 0 must fall outside the set, although
    // slot 0 is set at this point.
    EXPECT_FALSE(testObjectBit(set, objectSlotOfHandle(0x1000))) << "handle low bits 0";
    // This copy still has all four slots set. It first shows that clearing slot 1024 changes
    // nothing, and later serves as a filled mask for the hit.
    const ObjectBitSet before = set;
    clearObjectBit(set, 1024);
    EXPECT_EQ(std::memcmp(&set, &before, sizeof set), 0) << "slot 1024 is outside the set";
    clearObjectBit(set, 31);
    EXPECT_FALSE(testObjectBit(set, 31));
    EXPECT_TRUE(testObjectBit(set, 32));

    LHit hit;
    hit.hitMask = before;
    clearHitMask(hit);
    for (std::uint32_t slot = 0; slot < OBJECT_TABLE_SIZE; ++slot)
        ASSERT_FALSE(testObjectBit(hit.hitMask, slot)) << slot;
}

} // namespace
