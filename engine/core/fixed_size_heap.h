// A heap over one fixed region taken at start-up; it never asks the system for more memory.
#pragma once

#include <cstddef>

#include "engine/core/heap.h"
#include "engine/core/segregated_fit_allocator.h"

class RFixedSizeHeap final : public RHeap {
public:
    // Regions of this many bytes or fewer (after rounding) give no space: every request fails.
    static constexpr std::size_t MIN_SPACE_REGION = 520;

    explicit RFixedSizeHeap(const char* name);

    // Takes over [region, region + size rounded down to a multiple of 4). The caller keeps
    // ownership of the region and must keep it until term.
    void init(int heapId, void* region, std::size_t size);

    // An alignment above 8 is raised to a power of two of at least 16; any other gives an
    // 8-byte (in fact 16-byte) aligned block. Every requested byte reads 0xCC.
    void* alloc(std::size_t size, std::size_t alignment) override;
    // The block must come from this heap; a released block reads 0xDD past its first words.
    void free(void* block) override;
    bool isReady() const override { return true; }
    std::byte* regionStart() const override;
    std::byte* regionEnd() const override;
    HeapStats getStats() const override;
    // Forgets the region; afterwards requests fail and releases are ignored.
    void term() override;

    int heapId() const;
    std::size_t regionSize() const;

private:
    int m_heapId = -1;
    std::byte* m_regionStart = nullptr;
    std::size_t m_regionSize = 0;
    RSegregatedFitAllocator m_space; // detached while the heap has no space
};
