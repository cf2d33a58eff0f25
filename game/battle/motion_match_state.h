// The progress of one watched motion command (6 bytes): the fighter keeps one per command.
// The matching itself is defined by fighter control (game/fighter).
#pragma once

#include <cstdint>

struct MotionMatchState {
    std::uint8_t matched = 0;  // 1 when the command is complete
    std::int8_t step = 0;      // index of the row to be matched next
    std::uint16_t counter = 0; // steps spent on the current row, saturating at 65534
    std::uint16_t age = 0;     // steps since the state was last cleared, saturating at 120
};
static_assert(sizeof(MotionMatchState) == 6);
