// The heap base: defaults for the heaps that override only some of the operations.
#include "engine/core/heap.h"

#include <cstring>

RHeap::RHeap(const char* name) {
    std::size_t length = 0;
    // Stops at 15 characters; the zero-filled m_name supplies the terminator, so a 20-character
    // name keeps its first 15.
    while (name && length < NAME_CAPACITY - 1 && name[length])
        ++length;
    if (length)
        std::memcpy(m_name, name, length);
}

void* RHeap::allocForward(std::size_t size, std::size_t alignment) {
    // A virtual call, so a heap that overrides only alloc serves forward requests with it too.
    return alloc(size, alignment);
}

bool RHeap::isReady() const {
    return false;
}

std::byte* RHeap::regionStart() const {
    return nullptr;
}

std::byte* RHeap::regionEnd() const {
    return nullptr;
}

HeapStats RHeap::getStats() const {
    return {};
}

void RHeap::onShutdown() {}

void RHeap::onInit() {}

void RHeap::term() {}

bool RHeap::isInitialised() const {
    kq::platform::RecursiveLock guard(m_lock);
    return m_initialised;
}

void RHeap::clearInitialised() {
    kq::platform::RecursiveLock guard(m_lock);
    m_initialised = false;
}

void RHeap::beginInit() {
    kq::platform::RecursiveLock guard(m_lock);
    // The mark is set before the hook, so onInit already finds isInitialised() true; the recursive
    // lock lets it ask while held.
    m_initialised = true;
    onInit();
}
