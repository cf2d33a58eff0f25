// Storage for the array and table records of one document read: records are cut from large
// chunks one after the other, and the chunks go back together when the last record made from
// them is destroyed. Records keep their share counts; only where their bytes live changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class RVariantRecordPool {
public:
    // A pool held once by its creator (drop that hold with release()); null when memory is
    // short.
    static RVariantRecordPool* create();

    RVariantRecordPool(const RVariantRecordPool&) = delete;
    RVariantRecordPool& operator=(const RVariantRecordPool&) = delete;

    // bytes for one record (aligned for any record), counted as one hold; null when memory is
    // short. Only the creator's thread allocates.
    void* allocate(std::size_t bytes);
    // Drops holds (destroyed records, or the creator's); the last frees every chunk. Any
    // thread may release: trees built from one pool may be used by different threads.
    void release(std::uint64_t holds = 1);

    // Destroying a record from pool, which destroys the records below it: the holds of those
    // from the same pool are counted on this thread and dropped in one step at the end (the
    // chunks stay while the walk runs). beginRelease answers the pool when this call starts
    // the walk (then pass it to endRelease after the record is gone), else null;
    // releaseOne drops the hold of a record destroyed inside a walk or on its own.
    static RVariantRecordPool* beginRelease(RVariantRecordPool* pool);
    static void releaseOne(RVariantRecordPool* pool);
    static void endRelease(RVariantRecordPool* outer);

private:
    struct Chunk {
        Chunk* next;
    };

    RVariantRecordPool() = default;
    ~RVariantRecordPool();

    std::atomic<std::uint64_t> m_holds{1};
    Chunk* m_chunks = nullptr;
    std::byte* m_cursor = nullptr;
    std::byte* m_limit = nullptr;
    std::size_t m_lastChunkBytes = 0;
};
