// Small process-wide thread ids: 1, 2, 3 ... in the order threads first ask; 0 means none.
#pragma once

#include <cstdint>

namespace kq::platform {

constexpr std::uint32_t NO_THREAD_ID = 0;

// The calling thread's id, assigned on first use and stable for the thread's life.
std::uint32_t currentThreadId();

} // namespace kq::platform
