#include "engine/core/mem_pool.h"

#include <cstring>
#include <limits>

#include "engine/core/heap_table.h"

// A block is [header word][user bytes]. While the block is free the header links the free
// list; while it is in use it names the owning pool. Heap-0 fallback blocks carry a null
// header, so a block is always returned where it came from.
struct RMemPool::FreeBlock {
    FreeBlock* next;
};

// The head of every chunk. A chunk remembers its heap, because a pool configured again while
// blocks are out keeps its old chunks and takes new ones from the heap it was given last.
struct RMemPool::ChunkHeader {
    ChunkHeader* next; // the chunk list, newest first
    int heapId;
};

namespace {

struct PoolRing {
    std::mutex lock;
    RMemPool* head = nullptr;
    std::size_t count = 0;
};

PoolRing& ring() {
    static PoolRing instance;
    return instance;
}

constexpr std::size_t SIZE_LIMIT = std::numeric_limits<std::size_t>::max();

std::size_t roundUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

void* headerOf(void* userBlock) {
    return static_cast<std::byte*>(userBlock) - RMemPool::HEADER_SIZE;
}
void* userOf(void* header) {
    return static_cast<std::byte*>(header) + RMemPool::HEADER_SIZE;
}

RMemPool* ownerOf(void* header) {
    RMemPool* owner = nullptr;
    std::memcpy(&owner, header, sizeof owner);
    return owner;
}

void setOwner(void* header, RMemPool* owner) {
    std::memcpy(header, &owner, sizeof owner);
}

} // namespace

// Bytes from a chunk's start to its first block.
std::size_t RMemPool::chunkHeadSize() {
    return roundUp(sizeof(ChunkHeader), ALIGNMENT);
}

// The block stride (rounded block size and header) and the bytes of one chunk; false when
// either does not fit in a size_t, so that no chunk smaller than its blocks is ever carved.
bool RMemPool::chunkLayout(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t& stride,
                           std::size_t& chunkBytes) {
    if (blockSize > SIZE_LIMIT - (ALIGNMENT - 1))
        return false;
    const std::size_t rounded = roundUp(blockSize, ALIGNMENT);
    if (rounded > SIZE_LIMIT - HEADER_SIZE)
        return false;
    stride = rounded + HEADER_SIZE;
    const std::size_t extra = ALIGNMENT + chunkHeadSize();
    if (blocksPerChunk != 0 && stride > (SIZE_LIMIT - extra) / blocksPerChunk)
        return false;
    chunkBytes = stride * blocksPerChunk + extra;
    return true;
}

RMemPool::RMemPool() {
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    if (!r.head) {
        r.head = this;
        m_previous = m_next = this;
    } else {
        // Joins at the end of the ring, just before the head.
        m_next = r.head;
        m_previous = r.head->m_previous;
        m_previous->m_next = this;
        r.head->m_previous = this;
    }
    ++r.count;
}

void RMemPool::moveToRingEnd() {
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    if (r.head == this) {
        // The ring is circular: the head's successor as head puts this pool last.
        r.head = m_next;
        return;
    }
    m_previous->m_next = m_next;
    m_next->m_previous = m_previous;
    m_next = r.head;
    m_previous = r.head->m_previous;
    m_previous->m_next = this;
    r.head->m_previous = this;
}

RMemPool::~RMemPool() {
    {
        PoolRing& r = ring();
        std::lock_guard guard(r.lock);
        m_previous->m_next = m_next;
        m_next->m_previous = m_previous;
        if (r.head == this)
            r.head = m_next == this ? nullptr : m_next;
        --r.count;
    }
    release();
}

bool RMemPool::init(const char* name, int mode, int heapId, std::size_t blockSize,
                    std::size_t blocksPerChunk) {
    std::size_t stride = 0;
    std::size_t chunkBytes = 0;
    if (!chunkLayout(blockSize, blocksPerChunk, stride, chunkBytes))
        return false;
    std::lock_guard guard(m_lock);
    if (m_chunks && m_usedBlocks > 0 && roundUp(blockSize, ALIGNMENT) != m_blockSize)
        return false;
    if (m_usedBlocks == 0)
        freeChunksLocked();
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::strncpy(m_name, name, NAME_CAPACITY - 1);
    m_active = true;
    m_noGrow = mode == MODE_FIXED;
    m_heapId = heapId;
    if (m_chunks)
        return true; // blocks of an earlier configuration are still out: keep their chunks
    m_blockSize = roundUp(blockSize, ALIGNMENT);
    m_blocksPerChunk = blocksPerChunk;
    m_totalBlocks = 0;
    m_freeList = nullptr;
    return growLocked();
}

bool RMemPool::grow() {
    std::lock_guard guard(m_lock);
    return growLocked();
}

bool RMemPool::growLocked() {
    std::size_t stride = 0;
    std::size_t chunkBytes = 0;
    if (m_blocksPerChunk == 0 || !chunkLayout(m_blockSize, m_blocksPerChunk, stride, chunkBytes))
        return false;
    auto* chunk = static_cast<std::byte*>(heapAlloc(m_heapId, chunkBytes, ALIGNMENT));
    if (!chunk)
        return false;
    std::byte* first = chunk + chunkHeadSize();
    for (std::size_t i = 0; i < m_blocksPerChunk; ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(first + i * stride);
        block->next = i + 1 < m_blocksPerChunk
                          ? reinterpret_cast<FreeBlock*>(first + (i + 1) * stride)
                          : m_freeList;
    }
    m_freeList = reinterpret_cast<FreeBlock*>(first);
    auto* header = reinterpret_cast<ChunkHeader*>(chunk);
    header->next = m_chunks;
    header->heapId = m_heapId;
    m_chunks = header;
    m_totalBlocks += m_blocksPerChunk;
    return true;
}

void* RMemPool::alloc() {
    std::lock_guard guard(m_lock);
    return allocLocked();
}

void* RMemPool::allocLocked() {
    if (!m_active)
        return nullptr;
    if (!m_freeList && (m_noGrow || !growLocked()))
        return nullptr;
    FreeBlock* block = m_freeList;
    m_freeList = block->next;
    ++m_usedBlocks;
    setOwner(block, this);
    return userOf(block);
}

void RMemPool::freeBlock(void* header) {
    std::lock_guard guard(m_lock);
    auto* block = static_cast<FreeBlock*>(header);
    block->next = m_freeList;
    m_freeList = block;
    --m_usedBlocks;
    if (!m_active && m_usedBlocks == 0)
        freeChunksLocked();
}

void RMemPool::freeChunksLocked() {
    while (m_chunks) {
        ChunkHeader* next = m_chunks->next;
        heapFree(m_chunks->heapId, m_chunks);
        m_chunks = next;
    }
    m_freeList = nullptr;
    m_totalBlocks = 0;
    m_blockSize = 0;
}

void RMemPool::release() {
    std::lock_guard guard(m_lock);
    m_active = false;
    // Blocks still in use keep their chunks until they come back (freeBlock).
    if (m_usedBlocks == 0)
        freeChunksLocked();
}

void* RMemPool::allocObject(std::size_t size) {
    {
        std::lock_guard guard(m_lock);
        if (m_active && size <= m_blockSize)
            return allocLocked();
    }
    // Aligned like the pool's own blocks (pointer-sized), so that a pooled class gets the same
    // alignment from either source; the header word keeps the user block aligned.
    if (size > SIZE_LIMIT - HEADER_SIZE)
        return nullptr;
    void* header = heapAlloc(MAIN_HEAP_ID, size + HEADER_SIZE, ALIGNMENT);
    if (!header)
        return nullptr;
    setOwner(header, nullptr);
    return userOf(header);
}

void RMemPool::freeObject(void* block) {
    if (!block)
        return;
    void* header = headerOf(block);
    if (RMemPool* owner = ownerOf(header))
        owner->freeBlock(header);
    else
        mainHeapFree(header);
}

bool RMemPool::isActive() const {
    std::lock_guard guard(m_lock);
    return m_active;
}

std::size_t RMemPool::blockSize() const {
    std::lock_guard guard(m_lock);
    return m_blockSize;
}

std::size_t RMemPool::totalBlocks() const {
    std::lock_guard guard(m_lock);
    return m_totalBlocks;
}

std::size_t RMemPool::usedBlocks() const {
    std::lock_guard guard(m_lock);
    return m_usedBlocks;
}

std::size_t RMemPool::chunkCount() const {
    std::lock_guard guard(m_lock);
    std::size_t count = 0;
    for (const ChunkHeader* chunk = m_chunks; chunk; chunk = chunk->next)
        ++count;
    return count;
}

void releaseAllPools() {
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    RMemPool* pool = r.head;
    for (std::size_t i = 0; i < r.count && pool; ++i) {
        pool->release();
        pool = pool->m_next;
    }
}

std::vector<PoolUse> poolsInUse() {
    std::vector<PoolUse> inUse;
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    RMemPool* pool = r.head;
    for (std::size_t i = 0; i < r.count && pool; ++i) {
        if (const std::size_t used = pool->usedBlocks())
            inUse.push_back(PoolUse{pool->name(), used});
        pool = pool->m_next;
    }
    return inUse;
}

std::size_t poolCount() {
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    return r.count;
}

std::vector<const RMemPool*> poolRing() {
    std::vector<const RMemPool*> pools;
    PoolRing& r = ring();
    std::lock_guard guard(r.lock);
    const RMemPool* pool = r.head;
    for (std::size_t i = 0; i < r.count && pool; ++i) {
        pools.push_back(pool);
        pool = pool->m_next;
    }
    return pools;
}
