// Small process-wide thread ids: 1, 2, 3 ... in the order they are handed out; 0 means none.
#pragma once

#include <cstdint>

namespace kq::platform {

constexpr std::uint32_t NO_THREAD_ID = 0;

// The calling thread's id, assigned on first use and stable for the thread's life.
std::uint32_t currentThreadId();

// Hands out a fresh id for a thread that is about to start, so its starter knows it at once.
std::uint32_t allocateThreadId();
// Gives the calling thread an id from allocateThreadId; call before its first currentThreadId.
void adoptThreadId(std::uint32_t id);

} // namespace kq::platform
