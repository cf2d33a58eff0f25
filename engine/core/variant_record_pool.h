// Storage for the array and table records of one document read: records are cut from large
// chunks one after the other, and the chunks go back together when the last record made from
// them is destroyed. Records keep their share counts; only where their bytes live changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class RVariantRecordPool {
public:
    // A pool held once by its creator (drop that hold with releaseCreator()); null when memory
    // is short.
    static RVariantRecordPool* create();

    RVariantRecordPool(const RVariantRecordPool&) = delete;
    RVariantRecordPool& operator=(const RVariantRecordPool&) = delete;

    // bytes for one record (aligned for any record, or to alignment when it is given, a power
    // of two up to 16), counted as one hold; null when memory is short. A record too large to
    // share a chunk gets a chunk of its own, freed with the others. Only the creator's thread
    // allocates.
    void* allocate(std::size_t bytes, std::size_t alignment = 0);
    // bytes that last as long as the pool itself and count as no hold (key text that the
    // records cut from this pool point at); null when memory is short or bytes do not fit in a
    // chunk's share.
    void* allocateLasting(std::size_t bytes, std::size_t alignment);
    // Drops holds of destroyed records; the last frees every chunk. Any thread may release:
    // trees built from one pool may be used by different threads.
    void release(std::uint64_t holds = 1);
    // Drops the creator's hold (on the creator's thread, after its last allocation).
    void releaseCreator();

    // Destroying a record from pool, which destroys the records below it: the holds of those
    // from the same pool are counted on this thread and dropped in one step at the end (the
    // chunks stay while the walk runs). beginRelease answers the pool when this call starts
    // the walk (then pass it to endRelease with the holds counted, once the record is gone),
    // else null; releaseHolds drops holds counted inside a walk or on their own.
    static RVariantRecordPool* beginRelease(RVariantRecordPool* pool);
    static void releaseHolds(RVariantRecordPool* pool, std::uint64_t holds);
    static void releaseOne(RVariantRecordPool* pool) { releaseHolds(pool, 1); }
    static void endRelease(RVariantRecordPool* outer, std::uint64_t holds);

private:
    struct Chunk {
        Chunk* next;
        std::size_t bytes;
    };

    RVariantRecordPool() = default;
    ~RVariantRecordPool();
    void* cut(std::size_t bytes, std::size_t alignment);
    void* cutOwnChunk(std::size_t bytes);

    std::atomic<std::uint64_t> m_holds{1};
    // Holds taken ahead in m_holds for records not cut yet (the creator's thread counts them
    // down one by one, so not every record costs an atomic operation); the creator's release
    // gives back what is left.
    std::uint64_t m_reserved = 0;
    Chunk* m_chunks = nullptr;
    std::byte* m_cursor = nullptr;
    std::byte* m_limit = nullptr;
    std::size_t m_lastChunkBytes = 0;
};
