// The player rank and level tables that the result screens apply: sixteen ranks with their
// point thresholds and gains, and the experience thresholds of levels 1..99.
#pragma once

#include <cstdint>
#include <string>

constexpr int RANK_COUNT = 16;
constexpr int LEVEL_THRESHOLD_COUNT = 100; // levels 1..99, then a 0 entry

struct RankRow {
    std::u16string title;
    std::uint32_t kind = 0;
    std::uint32_t minimumPoints = 0;
    std::uint32_t secondThreshold = 0;
    std::uint32_t winGain = 0;
    std::int32_t lossStep = 0;
    float pointMultiplier = 0.0f;
    // The image is "/spec_win/ui/userrank/" followed by it.
    std::u16string textureId;
};

// The row of player rank index 0..15 (callers pass only that range; another index gives rank 0).
const RankRow& rankRow(std::int32_t index);

// The experience threshold of level index + 1 for index 0..98: 12500 x (1.04^index - 1)
// rounded; index 99 gives 0, and so does any index outside 0..99.
std::uint32_t levelExpThreshold(std::int32_t index);
