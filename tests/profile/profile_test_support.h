// Test helpers for profiles: a settable local time behind a profile context, and the heaps the
// data trees of documents need.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/date_time.h"
#include "game/profile/profile_context.h"
#include "game/profile/user_data.h"
#include "tests/support/small_heaps.h"

namespace profile_test {

inline DateTime& testNow() {
    static DateTime now;
    return now;
}

inline DateTime testClock() {
    return testNow();
}

inline DateTime date(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    DateTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint8_t>(month);
    time.day = static_cast<std::uint8_t>(day);
    time.hour = static_cast<std::uint8_t>(hour);
    time.minute = static_cast<std::uint8_t>(minute);
    time.second = static_cast<std::uint8_t>(second);
    return time;
}

// A profile on a context with the test clock, set to a fixed day.
class ProfileTest : public ::testing::Test {
protected:
    ProfileTest() {
        testNow() = date(2024, 5, 15, 10, 30, 0);
        context.clock = &testClock;
        user.setContext(&context);
    }

    SmallHeaps heaps;
    ProfileContext context;
    UserData user;
};

} // namespace profile_test
