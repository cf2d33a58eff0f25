// Clocks over CLOCK_MONOTONIC.
#include "platform/clock.h"

#include <sched.h>
#include <time.h>

namespace kq::platform {

namespace {
std::uint64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened to 64 bits before the multiplication, so a narrow time_t cannot overflow
    // it.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}
} // namespace

std::uint32_t monotonicMilliseconds() {
    // Unsigned subtraction of two readings stays right across the wrap: 5 - 4294967290 gives 11.
    return static_cast<std::uint32_t>(monotonicNanoseconds() / 1000000u);
}

std::uint64_t monotonicMicroseconds() {
    return monotonicNanoseconds() / 1000u;
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    // tv_nsec must stay below one second, so 1500 ms becomes 1 s and 500000000 ns.
    timespec request{static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec remaining{};
    // A signal can cut the sleep short; the loop then sleeps for the time left.
    while (nanosleep(&request, &remaining) != 0)
        request = remaining;
}

void yieldProcessor() {
    sched_yield();
}

} // namespace kq::platform
