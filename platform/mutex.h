// The engine's critical section: recursive, so a holder may take it again.
#pragma once

#include <mutex>

namespace kq::platform {

using RecursiveMutex = std::recursive_mutex;
using RecursiveLock = std::lock_guard<std::recursive_mutex>;

} // namespace kq::platform
