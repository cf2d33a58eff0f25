#include "platform/thread_id.h"

#include <atomic>

namespace kq::platform {

std::uint32_t currentThreadId() {
    static std::atomic<std::uint32_t> nextId{1};
    thread_local const std::uint32_t id = nextId.fetch_add(1, std::memory_order_relaxed);
    return id;
}

} // namespace kq::platform
