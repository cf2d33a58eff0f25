// A two-level segregated-fit allocator with boundary tags over one caller-provided region: the
// space inside each fixed-size heap. It never asks the system for memory and has no lock.
#pragma once

#include <cstddef>
#include <cstdint>

struct SegregatedFitStats {
    std::size_t managedBytes = 0; // every block of the region, free ones included
    std::size_t freeBytes = 0;
    std::size_t usedBytes = 0;
};

// Blocks carry a one-word header (size, flags, check bits) just before the caller's address;
// a free block keeps its two free-list links in the first 16 bytes of the caller's area and
// its size in its last word, so neighbours coalesce in constant time.
//
// Fill patterns: a new block reads 0xCC in every requested byte; a released block reads 0xDD
// from 16 bytes past the caller's address (48 for blocks of 256 bytes or more, header
// included) up to its end, except the trailing size word.
//
// Corruption that a call can see (a double free, a block outside the region, a broken header
// or trailing size word) ends the process through abort with a message on standard error.
class RSegregatedFitAllocator {
public:
    // Requested size and alignment limits; larger requests answer null.
    static constexpr std::size_t MAX_REQUEST = std::size_t{1} << 39;
    static constexpr std::size_t MAX_ALIGNMENT = std::size_t{1} << 30;
    // Alignment of every block handed out.
    static constexpr std::size_t GRANULE = 16;

    RSegregatedFitAllocator() = default;
    RSegregatedFitAllocator(const RSegregatedFitAllocator&) = delete;
    RSegregatedFitAllocator& operator=(const RSegregatedFitAllocator&) = delete;

    // Takes over [region, region + size) as one free block. False (and nothing managed) when
    // the region cannot hold a single block.
    bool attach(void* region, std::size_t size);
    // Forgets the region; blocks handed out from it must not be released afterwards.
    void detach();
    bool isAttached() const { return m_sentinel != 0; }

    // At least 16-byte aligned; null when no free block is large enough.
    void* allocate(std::size_t size);
    // alignment is raised to a power of two of at least 16.
    void* allocateAligned(std::size_t size, std::size_t alignment);
    // Null is ignored.
    void release(void* block);

    // Bytes the caller may use at block (at least what was requested).
    std::size_t usableSize(const void* block) const;
    bool contains(const void* block) const;
    SegregatedFitStats stats() const;

private:
    // Free lists: first level by the size's top bit, second level splits each power-of-two
    // range into 32 classes; sizes below LINEAR_LIMIT get one list per granule.
    static constexpr int SECOND_LEVEL_LOG2 = 5;
    static constexpr int SECOND_LEVEL_COUNT = 1 << SECOND_LEVEL_LOG2;
    static constexpr int FIRST_LEVEL_COUNT = 32;
    static constexpr std::size_t LINEAR_LIMIT = GRANULE << SECOND_LEVEL_LOG2;

    struct ListIndex {
        int first;
        int second;
    };
    static ListIndex listIndexOf(std::size_t blockSize);

    std::uintptr_t findFreeBlock(std::size_t blockSize);
    std::uintptr_t firstBlockAtOrAbove(ListIndex wanted) const;
    std::uintptr_t fittingBlockInList(std::size_t blockSize) const;
    void insertFree(std::uintptr_t block, std::size_t blockSize);
    void removeFree(std::uintptr_t block, std::size_t blockSize);
    std::size_t unlistPredecessor(std::uintptr_t block);
    std::size_t unlistSuccessor(std::uintptr_t next);
    void markUsed(std::uintptr_t block, std::size_t blockSize, std::size_t keepSize);
    std::uintptr_t splitLeadingGap(std::uintptr_t block, std::size_t gap);
    std::uintptr_t checkedHeader(const void* block, const char* releasedMessage) const;

    std::uintptr_t m_first = 0;    // tag word of the first block
    std::uintptr_t m_sentinel = 0; // tag word of the zero-size used block that ends the region
    std::size_t m_freeBytes = 0;
    std::uint32_t m_firstLevelMap = 0;
    std::uint32_t m_secondLevelMap[FIRST_LEVEL_COUNT] = {};
    std::uintptr_t m_heads[FIRST_LEVEL_COUNT][SECOND_LEVEL_COUNT] = {};
};
