// Local time through time() and localtime_r().
#include "platform/local_time.h"

#include <time.h>

namespace kq::platform {

CalendarTime localCalendarTime() {
    const time_t now = time(nullptr);
    tm parts{};
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &parts) == nullptr)
        return {};
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024,
    // month 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

} // namespace kq::platform
