/*
 * Hands out numbers from one atomic counter and caches each thread's own in thread-local storage,
 * so repeated lookups draw no new number.
 */
#include "platform/thread_id.h"

#include <atomic>

namespace kq::platform {

namespace {
std::atomic<std::uint32_t> nextId{1};
thread_local std::uint32_t threadId = NO_THREAD_ID;
} // namespace

std::uint32_t allocateThreadId() {
    return nextId.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t currentThreadId() {
    if (threadId == NO_THREAD_ID)
        threadId = allocateThreadId();
    return threadId;
}

void adoptThreadId(std::uint32_t id) {
    threadId = id;
}

} // namespace kq::platform
