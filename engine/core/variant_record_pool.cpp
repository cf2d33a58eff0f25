// The record pool of document reads: a bump allocator over a list of growing chunks.
#include "engine/core/variant_record_pool.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr std::size_t RECORD_ALIGNMENT = RVariantRecordPool::RECORD_ALIGNMENT;
// Chunk headers keep the records after them aligned for anything.
constexpr std::size_t CHUNK_HEADER_ALIGNMENT = alignof(std::max_align_t);
// The first chunk is small, so a small document kept for long holds little; each next one
// doubles up to the largest, which stays under the size the C heap maps from the system one by
// one, so reading document after document reuses the same pages instead of faulting in new ones.
constexpr std::size_t FIRST_POOL_CHUNK_BYTES = 2 * 1024 - 64;
constexpr std::size_t POOL_CHUNK_BYTES = RVariantRecordPool::CHUNK_BYTES;
// Larger records take their own allocation (the caller falls back to the global heap).
constexpr std::size_t LARGEST_POOLED_RECORD = RVariantRecordPool::LARGEST_POOLED_RECORD;

std::size_t alignedHeaderSize(std::size_t bytes) {
    return (bytes + CHUNK_HEADER_ALIGNMENT - 1) & ~(CHUNK_HEADER_ALIGNMENT - 1);
}

std::byte* alignedCursor(std::byte* cursor, std::size_t alignment) {
    const auto address = reinterpret_cast<std::uintptr_t>(cursor);
    return cursor + ((alignment - (address & (alignment - 1))) & (alignment - 1));
}

// Full-size chunks that pools gave back, kept for the next reads (documents are read one after
// another while loading): their pages stay mapped and warm, where the C heap would hand most of
// them back to the system and the next read would fault in and clear fresh ones. A bounded
// number is kept; the list lives to the end of the process.
struct SpareChunks {
    static constexpr std::size_t LIMIT = 128; // 8 MiB
    std::mutex lock;
    void* chunks[LIMIT];
    std::size_t count = 0;
};

SpareChunks& spareChunks() {
    static SpareChunks* spare = new SpareChunks;
    return *spare;
}

void* takeChunk(std::size_t bytes) {
    if (bytes == POOL_CHUNK_BYTES) {
        SpareChunks& spare = spareChunks();
        std::lock_guard guard(spare.lock);
        if (spare.count > 0)
            return spare.chunks[--spare.count];
    }
    return ::operator new(bytes, std::nothrow);
}

void giveChunkBack(void* chunk, std::size_t bytes) {
    if (bytes == POOL_CHUNK_BYTES) {
        SpareChunks& spare = spareChunks();
        std::lock_guard guard(spare.lock);
        if (spare.count < SpareChunks::LIMIT) {
            spare.chunks[spare.count++] = chunk;
            return;
        }
    }
    ::operator delete(chunk);
}

} // namespace

RVariantRecordPool* RVariantRecordPool::create() {
    return new (std::nothrow) RVariantRecordPool();
}

RVariantRecordPool::~RVariantRecordPool() {
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->next;
        giveChunkBack(chunk, chunk->bytes);
    }
}

void* RVariantRecordPool::allocateSlowly(std::size_t bytes, std::size_t alignment) {
    void* record = bytes > LARGEST_POOLED_RECORD
                       ? cutOwnChunk(bytes)
                       : cut(bytes, alignment ? alignment : RECORD_ALIGNMENT);
    if (!record)
        return nullptr;
    if (m_reserved == 0) {
        constexpr std::uint64_t HOLDS_AHEAD = 1024;
        m_holds.fetch_add(HOLDS_AHEAD, std::memory_order_relaxed);
        m_reserved = HOLDS_AHEAD;
    }
    --m_reserved;
    return record;
}

void RVariantRecordPool::releaseCreator() {
    release(1 + std::exchange(m_reserved, 0));
}

void* RVariantRecordPool::allocateLasting(std::size_t bytes, std::size_t alignment) {
    return cut(bytes, alignment);
}

void* RVariantRecordPool::cutOwnChunk(std::size_t bytes) {
    const std::size_t header = alignedHeaderSize(sizeof(Chunk));
    if (bytes > SIZE_MAX - header)
        return nullptr;
    void* memory = ::operator new(header + bytes, std::nothrow);
    if (!memory)
        return nullptr;
    // Behind the current chunk, which stays the one records are cut from.
    Chunk* chunk = new (memory) Chunk{nullptr, header + bytes};
    if (m_chunks) {
        chunk->next = m_chunks->next;
        m_chunks->next = chunk;
    } else {
        m_chunks = chunk;
        m_cursor = m_limit = nullptr;
    }
    return static_cast<std::byte*>(memory) + header;
}

void* RVariantRecordPool::cut(std::size_t bytes, std::size_t alignment) {
    if (bytes > LARGEST_POOLED_RECORD)
        return nullptr;
    const std::size_t size = (bytes + alignment - 1) & ~(alignment - 1);
    std::byte* at = alignedCursor(m_cursor, alignment);
    if (!m_cursor || static_cast<std::size_t>(m_limit - at) < size) {
        const std::size_t header = alignedHeaderSize(sizeof(Chunk));
        std::size_t chunkBytes = m_chunks ? m_lastChunkBytes * 2 + 64 : FIRST_POOL_CHUNK_BYTES;
        chunkBytes = std::min(chunkBytes, POOL_CHUNK_BYTES);
        if (header + size > chunkBytes)
            chunkBytes = POOL_CHUNK_BYTES;
        void* memory = takeChunk(chunkBytes);
        if (!memory)
            return nullptr;
        m_chunks = new (memory) Chunk{m_chunks, chunkBytes};
        m_lastChunkBytes = chunkBytes;
        at = static_cast<std::byte*>(memory) + header;
        m_limit = static_cast<std::byte*>(memory) + chunkBytes;
    }
    m_cursor = at + size;
    return at;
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

void RVariantRecordPool::releaseHolds(RVariantRecordPool* pool, std::uint64_t holds) {
    PoolReleaseBatch& batch = poolReleaseBatch;
    if (batch.pool == pool)
        batch.holds += holds;
    else
        pool->release(holds);
}

void RVariantRecordPool::endRelease(RVariantRecordPool* outer, std::uint64_t holds) {
    PoolReleaseBatch& batch = poolReleaseBatch;
    holds += batch.holds;
    batch.pool = nullptr;
    batch.holds = 0;
    outer->release(holds);
}
