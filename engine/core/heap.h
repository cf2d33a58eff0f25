// The heap interface behind the heap table: every heap has a name, an initialised mark and a
// lock of its own, and answers allocation, release and statistics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mutex.h"

// Statistics of one heap; the reserved words are always zero.
struct HeapStats {
    std::size_t managedBytes = 0; // every byte the heap manages, free blocks included
    std::size_t freeBytes = 0;
    std::size_t usedBytes = 0;
    std::size_t reserved[3] = {};
    float usage = 0.0f; // usedBytes / managedBytes, 0 for a heap without a region
    std::uint32_t reservedTail = 0;
};

class RHeap {
public:
    static constexpr std::size_t NAME_CAPACITY = 16; // 15 characters and the terminator

    // Keeps at most the first 15 characters of name (null reads as empty).
    explicit RHeap(const char* name);
    virtual ~RHeap() = default;
    RHeap(const RHeap&) = delete;
    RHeap& operator=(const RHeap&) = delete;

    // Null when the heap cannot satisfy the request. alignment is in bytes.
    virtual void* alloc(std::size_t size, std::size_t alignment) = 0;
    // Gives back a block of this heap; null is ignored.
    virtual void free(void* block) = 0;
    virtual void* allocForward(std::size_t size, std::size_t alignment);
    // True for heaps that manage a region of their own.
    virtual bool isReady() const;
    // The managed region, null for heaps without one.
    virtual std::byte* regionStart() const;
    virtual std::byte* regionEnd() const;
    virtual HeapStats getStats() const;
    // Called for every installed heap when the table is torn down.
    virtual void onShutdown();
    // Called under the heap's lock when the heap is initialised.
    virtual void onInit();
    // Ends an initialised heap; the table's teardown clears the initialised mark afterwards.
    virtual void term();

    const char* name() const { return m_name; }
    bool isInitialised() const;
    void clearInitialised();

protected:
    // Sets the initialised mark and calls onInit, under the heap's lock.
    void beginInit();
    kq::platform::RecursiveMutex& lock() const { return m_lock; }

private:
    mutable kq::platform::RecursiveMutex m_lock;
    bool m_initialised = false;
    char m_name[NAME_CAPACITY] = {};
};
