// What the current frame lets a fighter start: the move starts and the computer opponent read
// the same six bytes.
#pragma once

#include <cstdint>

struct ControlSummary {
    std::uint16_t cancelMask = 0;        // the current frame's cancel mask, as the action shapes it
    std::uint8_t neutralMoveAllowed = 0; // 1 in the neutral states
    std::uint8_t movementAllowed = 0;    // 1 unless the action forbids movement
    std::uint8_t always = 0;             // always 1 once filled
    std::uint8_t contact = 0;            // the current attack was guarded or hit
};
static_assert(sizeof(ControlSummary) == 6);
