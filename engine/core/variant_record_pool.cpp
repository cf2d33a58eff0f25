// The record pool of document reads: a bump allocator over a list of growing chunks.
#include "engine/core/variant_record_pool.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t RECORD_ALIGNMENT = alignof(std::max_align_t);
// The first chunk is small, so a small document kept for long holds little; each next one
// doubles up to the largest, which stays under the size the C heap maps from the system one by
// one, so reading document after document reuses the same pages instead of faulting in new ones.
constexpr std::size_t FIRST_POOL_CHUNK_BYTES = 2 * 1024 - 64;
constexpr std::size_t POOL_CHUNK_BYTES = 64 * 1024 - 64;
// Larger records take their own allocation (the caller falls back to the global heap).
constexpr std::size_t LARGEST_POOLED_RECORD = POOL_CHUNK_BYTES / 4;

std::size_t alignedRecordSize(std::size_t bytes) {
    return (bytes + RECORD_ALIGNMENT - 1) & ~(RECORD_ALIGNMENT - 1);
}

} // namespace

RVariantRecordPool* RVariantRecordPool::create() {
    return new (std::nothrow) RVariantRecordPool();
}

RVariantRecordPool::~RVariantRecordPool() {
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->next;
        ::operator delete(chunk);
    }
}

void* RVariantRecordPool::allocate(std::size_t bytes) {
    if (bytes > LARGEST_POOLED_RECORD)
        return nullptr;
    const std::size_t size = alignedRecordSize(bytes);
    if (static_cast<std::size_t>(m_limit - m_cursor) < size) {
        const std::size_t header = alignedRecordSize(sizeof(Chunk));
        std::size_t chunkBytes = m_chunks ? m_lastChunkBytes * 2 + 64 : FIRST_POOL_CHUNK_BYTES;
        chunkBytes = std::min(chunkBytes, POOL_CHUNK_BYTES);
        if (header + size > chunkBytes)
            chunkBytes = POOL_CHUNK_BYTES;
        void* memory = ::operator new(chunkBytes, std::nothrow);
        if (!memory)
            return nullptr;
        m_chunks = new (memory) Chunk{m_chunks};
        m_lastChunkBytes = chunkBytes;
        m_cursor = static_cast<std::byte*>(memory) + header;
        m_limit = static_cast<std::byte*>(memory) + chunkBytes;
    }
    void* record = m_cursor;
    m_cursor += size;
    m_holds.fetch_add(1, std::memory_order_relaxed);
    return record;
}

void RVariantRecordPool::release(std::uint64_t holds) {
    if (m_holds.fetch_sub(holds, std::memory_order_acq_rel) == holds)
        delete this;
}

namespace {

// The pool whose records the outermost pooled record being destroyed on this thread came
// from, and the holds its nested records have dropped meanwhile.
struct PoolReleaseBatch {
    RVariantRecordPool* pool = nullptr;
    std::uint64_t holds = 0;
};
thread_local PoolReleaseBatch poolReleaseBatch;

} // namespace

RVariantRecordPool* RVariantRecordPool::beginRelease(RVariantRecordPool* pool) {
    PoolReleaseBatch& batch = poolReleaseBatch;
    if (batch.pool)
        return nullptr;
    batch.pool = pool;
    batch.holds = 0;
    return pool;
}

void RVariantRecordPool::releaseOne(RVariantRecordPool* pool) {
    PoolReleaseBatch& batch = poolReleaseBatch;
    if (batch.pool == pool)
        ++batch.holds;
    else
        pool->release();
}

void RVariantRecordPool::endRelease(RVariantRecordPool* outer) {
    PoolReleaseBatch& batch = poolReleaseBatch;
    const std::uint64_t holds = batch.holds + 1; // the outer record's own hold
    batch.pool = nullptr;
    batch.holds = 0;
    outer->release(holds);
}
