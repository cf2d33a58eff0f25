// The fixed-size heap: a locked front for the segregated-fit space inside its region.
#include "engine/core/fixed_size_heap.h"

namespace {

// Alignments up to this are served by the plain allocation.
constexpr std::size_t PLAIN_ALIGNMENT = 8;

} // namespace

RFixedSizeHeap::RFixedSizeHeap(const char* name) : RHeap(name) {}

// A second call replaces the earlier region outright, since all the fields are set again under the
// one lock.
void RFixedSizeHeap::init(int heapId, void* region, std::size_t size) {
    kq::platform::RecursiveLock guard(lock());
    beginInit();
    m_heapId = heapId;
    m_regionStart = static_cast<std::byte*>(region);
    // A null region counts as size 0, so it can never attach. Otherwise the size is rounded down:
    // 1023 becomes 1020.
    m_regionSize = region ? size & ~std::size_t{3} : 0;
    // Detaching first means a region too small to attach leaves no space behind from an earlier
    // init.
    m_space.detach();
    // 523 rounds to 520 and fails this test; 524 is the smallest size that attaches.
    if (m_regionSize > MIN_SPACE_REGION)
        m_space.attach(region, m_regionSize);
}

void* RFixedSizeHeap::alloc(std::size_t size, std::size_t alignment) {
    kq::platform::RecursiveLock guard(lock());
    // Alignment 8 still takes the plain path; 9 already takes the aligned one.
    if (alignment > PLAIN_ALIGNMENT)
        return m_space.allocateAligned(size, alignment);
    return m_space.allocate(size);
}

void RFixedSizeHeap::free(void* block) {
    kq::platform::RecursiveLock guard(lock());
    if (block && m_space.isAttached())
        m_space.release(block);
}

std::byte* RFixedSizeHeap::regionStart() const {
    kq::platform::RecursiveLock guard(lock());
    return m_regionStart;
}

std::byte* RFixedSizeHeap::regionEnd() const {
    kq::platform::RecursiveLock guard(lock());
    return m_regionStart ? m_regionStart + m_regionSize : nullptr;
}

HeapStats RFixedSizeHeap::getStats() const {
    kq::platform::RecursiveLock guard(lock());
    HeapStats stats;
    // Returning the default stats here also keeps the division below from running without managed
    // bytes.
    if (!m_space.isAttached())
        return stats;
    const SegregatedFitStats space = m_space.stats();
    stats.managedBytes = space.managedBytes;
    stats.freeBytes = space.freeBytes;
    stats.usedBytes = space.usedBytes;
    stats.usage = static_cast<float>(static_cast<double>(space.usedBytes) /
                                     static_cast<double>(space.managedBytes));
    return stats;
}

// The heap id is kept; only the space and the region bounds are reset.
void RFixedSizeHeap::term() {
    kq::platform::RecursiveLock guard(lock());
    m_space.detach();
    m_regionStart = nullptr;
    m_regionSize = 0;
}

int RFixedSizeHeap::heapId() const {
    kq::platform::RecursiveLock guard(lock());
    return m_heapId;
}

std::size_t RFixedSizeHeap::regionSize() const {
    kq::platform::RecursiveLock guard(lock());
    return m_regionSize;
}
