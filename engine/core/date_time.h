// Calendar timestamps as one sortable key.
#pragma once

#include <cstdint>

struct DateTime {
    std::uint16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    bool operator==(const DateTime&) const = default;
};

// The date in the high word (year, month, day from the top down) and the time of day in the
// low word (hour, minute, second), so that keys compare as the timestamps do.
constexpr std::uint64_t packDateTime(const DateTime& t) {
    const std::uint32_t date = std::uint32_t(t.year) << 16 | std::uint32_t(t.month) << 8 | t.day;
    const std::uint32_t time =
        std::uint32_t(t.hour) << 16 | std::uint32_t(t.minute) << 8 | t.second;
    return std::uint64_t(date) << 32 | time;
}

// The system's local time, each part saturated into its field (all zero when the system cannot
// tell the time). Timestamps that players see and the compile time of story scripts read it,
// never game logic.
DateTime systemLocalTime();
