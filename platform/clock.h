// Monotonic clocks and sleeping. For pacing and profiling only: game logic counts steps.
#pragma once

#include <cstdint>

namespace kq::platform {

// Milliseconds since an arbitrary fixed point; wraps after about 49 days.
std::uint32_t monotonicMilliseconds();
// Microseconds since the same point as monotonicMilliseconds.
std::uint64_t monotonicMicroseconds();

void sleepMilliseconds(std::uint32_t milliseconds);
// Gives the rest of the time slice to another ready thread.
void yieldProcessor();

} // namespace kq::platform
