// Calendar timestamps packed into one key that sorts as the timestamps do.
#include <gtest/gtest.h>

#include "engine/core/date_time.h"

namespace {

TEST(DateTime, PackedKeysSortAsTheTimestamps) {
    // Each later than the one before it, by the smallest step of each field.
    const DateTime ordered[] = {
        {2025, 12, 31, 23, 59, 59}, {2026, 1, 1, 0, 0, 0},       {2026, 1, 1, 0, 0, 1},
        {2026, 1, 1, 0, 1, 0},      {2026, 1, 1, 1, 0, 0},       {2026, 1, 2, 0, 0, 0},
        {2026, 2, 1, 0, 0, 0},      {65535, 12, 31, 23, 59, 59},
    };
    for (std::size_t i = 1; i < std::size(ordered); ++i)
        EXPECT_LT(packDateTime(ordered[i - 1]), packDateTime(ordered[i])) << i;
    EXPECT_EQ(packDateTime({2026, 12, 17, 4, 30, 5}), 0x07EA0C11'0004'1E05ull);
}

} // namespace
