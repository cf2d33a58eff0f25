// The hit-kind conversion of a landed hit: the attack's authored kinds 30 to 45 and 50 become
// plain kinds, or launching kinds 13 and 14 when a counter kind is armed, some of which double
// the air knock speed.
#pragma once

#include <cstdint>

struct HitKindConversion {
    std::uint8_t from;
    std::uint8_t plain;          // without a counter kind
    std::uint8_t counter;        // with a counter kind armed
    bool counterDoublesAirSpeed; // the counter conversion doubles the air knock speed
};

inline constexpr HitKindConversion HIT_KIND_CONVERSIONS[] = {
    {30, 0, 13, false}, {31, 0, 14, false}, {32, 1, 13, false}, {33, 1, 14, false},
    {34, 2, 13, false}, {35, 2, 14, false}, {36, 3, 13, false}, {37, 3, 14, false},
    {38, 0, 13, true},  {39, 0, 14, true},  {40, 1, 13, true},  {41, 1, 14, true},
    {42, 2, 13, true},  {43, 2, 14, true},  {44, 3, 13, true},  {45, 3, 14, true},
    {50, 25, 13, true},
};

// The row of a kind; null for a kind that is not converted.
constexpr const HitKindConversion* findHitKindConversion(std::uint8_t kind) {
    for (const HitKindConversion& row : HIT_KIND_CONVERSIONS)
        if (row.from == kind)
            return &row;
    return nullptr;
}
