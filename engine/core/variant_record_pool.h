// Storage for the array and table records of one document read: records are cut from large
// chunks one after the other, and the chunks go back together when the last record made from
// them is destroyed. Records keep their share counts; only where their bytes live changes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class RVariantRecordPool {
public:
    // What records are aligned to unless asked otherwise: they hold words and pointers only.
    static constexpr std::size_t RECORD_ALIGNMENT = alignof(std::uint64_t);
    // Larger records get a chunk of their own.
    static constexpr std::size_t CHUNK_BYTES = 64 * 1024 - 64;
    static constexpr std::size_t LARGEST_POOLED_RECORD = CHUNK_BYTES / 4;

    // A pool held once by its creator (drop that hold with releaseCreator()); null when memory
    // is short.
    static RVariantRecordPool* create();

    RVariantRecordPool(const RVariantRecordPool&) = delete;
    RVariantRecordPool& operator=(const RVariantRecordPool&) = delete;

    // bytes for one record (aligned to RECORD_ALIGNMENT, or to alignment when it is given, a
    // power of two up to 16), counted as one hold; null when memory is short. A record too
    // large to share a chunk gets a chunk of its own, freed with the others. Only the
    // creator's thread allocates. Cutting from the current chunk with holds reserved is
    // inline; everything else goes to allocateSlowly.
    void* allocate(std::size_t bytes, std::size_t alignment = 0) {
        const std::size_t step = alignment ? alignment : RECORD_ALIGNMENT;
        if (m_reserved != 0 && m_cursor && bytes <= LARGEST_POOLED_RECORD) {
            const auto address = reinterpret_cast<std::uintptr_t>(m_cursor);
            std::byte* at = m_cursor + ((step - (address & (step - 1))) & (step - 1));
            const std::size_t size = (bytes + step - 1) & ~(step - 1);
            if (at <= m_limit && size <= static_cast<std::size_t>(m_limit - at)) {
                m_cursor = at + size;
                --m_reserved;
                return at;
            }
        }
        return allocateSlowly(bytes, alignment);
    }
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
    void* allocateSlowly(std::size_t bytes, std::size_t alignment);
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
