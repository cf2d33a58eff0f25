// The wall clock as local calendar time. For what a player sees and keeps (profile
// timestamps, the daily bonus); game logic never reads it.
#pragma once

namespace kq::platform {

struct CalendarTime {
    int year = 0;   // e.g. 2024
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0; // 0..59
    int second = 0; // 0..60 (a leap second)
};

// The current local time; all zero when the system cannot tell it.
CalendarTime localCalendarTime();

} // namespace kq::platform
