/*
 * Narrows the platform's calendar reading to the field widths of DateTime.
 */
#include "engine/core/date_time.h"

#include "engine/core/numeric.h"
#include "platform/local_time.h"

DateTime systemLocalTime() {
    const kq::platform::CalendarTime now = kq::platform::localCalendarTime();
    DateTime time;
    // The clamp comes before the cast because a cast alone wraps: a year of 70000 would turn into
    // 4464 instead of 65535.
    time.year = static_cast<std::uint16_t>(clampInt(now.year, 0, 65535));
    time.month = static_cast<std::uint8_t>(clampInt(now.month, 0, 255));
    time.day = static_cast<std::uint8_t>(clampInt(now.day, 0, 255));
    time.hour = static_cast<std::uint8_t>(clampInt(now.hour, 0, 255));
    time.minute = static_cast<std::uint8_t>(clampInt(now.minute, 0, 255));
    time.second = static_cast<std::uint8_t>(clampInt(now.second, 0, 255));
    return time;
}
