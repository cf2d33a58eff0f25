// Named fixed-block pools behind the allocation of frequently created classes. While a pool is
// inactive its class allocates from heap 0; every block remembers where it came from, so it is
// always returned to its own pool or to heap 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct PoolUse;

class RMemPool {
public:
    // Modes 0 and 1 grow on demand; mode 2 never grows after its first chunk.
    static constexpr int MODE_GROWABLE = 0;
    static constexpr int MODE_FIXED = 2;
    static constexpr std::size_t NAME_CAPACITY = 32; // 31 characters and the terminator
    // Blocks and their header words are pointer-aligned.
    static constexpr std::size_t ALIGNMENT = alignof(void*);
    static constexpr std::size_t HEADER_SIZE = sizeof(void*);

    RMemPool();
    ~RMemPool();
    RMemPool(const RMemPool&) = delete;
    RMemPool& operator=(const RMemPool&) = delete;

    // Configures and activates the pool and carves its first chunk; false when the heap cannot
    // supply it (the pool is then active but empty) or when blocks of another size are still
    // alive from an earlier configuration. A chunk size (block size times blocks per chunk,
    // with the headers) beyond what a size_t holds is refused before anything changes. Chunks
    // kept from an earlier configuration go back to the heap they came from.
    bool init(const char* name, int mode, int heapId, std::size_t blockSize,
              std::size_t blocksPerChunk);
    // A block of the pool, or null when the pool is exhausted (mode 2) or cannot grow.
    void* alloc();
    bool grow();
    // Deactivates the pool. Chunks go back to their heap at once when no block is in use,
    // otherwise when the last block in use comes back.
    void release();
    // Moves the pool to the end of the ring (just before the head). The start-up initialisers
    // put the program's pools in their fixed order this way, whichever was touched first.
    void moveToRingEnd();

    // The pooled-class allocation: a block of this pool while it is active and the object
    // fits, else a heap-0 block; either is aligned to ALIGNMENT. Null when neither can be had.
    void* allocObject(std::size_t size);
    // Returns a block from allocObject to the pool or heap it came from; null is ignored.
    static void freeObject(void* block);

    bool isActive() const;
    const char* name() const { return m_name; }
    std::size_t blockSize() const;
    std::size_t totalBlocks() const;
    std::size_t usedBlocks() const;
    std::size_t chunkCount() const;

private:
    struct FreeBlock;
    struct ChunkHeader;
    static std::size_t chunkHeadSize();
    static bool chunkLayout(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t& stride,
                            std::size_t& chunkBytes);
    void freeBlock(void* header);
    void freeChunksLocked();
    bool growLocked();
    void* allocLocked();

    friend void releaseAllPools();
    friend std::vector<PoolUse> poolsInUse();
    friend std::size_t poolCount();
    friend std::vector<const RMemPool*> poolRing();

    mutable std::mutex m_lock;
    bool m_active = false;
    bool m_noGrow = false;
    int m_heapId = 0;
    ChunkHeader* m_chunks = nullptr; // newest first
    std::size_t m_blockSize = 0;
    std::size_t m_blocksPerChunk = 0;
    std::size_t m_totalBlocks = 0;
    std::size_t m_usedBlocks = 0;
    FreeBlock* m_freeList = nullptr;
    char m_name[NAME_CAPACITY] = {};
    RMemPool* m_previous = nullptr; // the global ring of every constructed pool
    RMemPool* m_next = nullptr;
};

// Releases every pool of the ring (the application's termination).
void releaseAllPools();

// A pool with blocks still handed out, by name.
struct PoolUse {
    std::string name;
    std::size_t usedBlocks = 0;
};
// Every pool of the ring that has blocks in use, in ring order.
std::vector<PoolUse> poolsInUse();
// Number of pools in the ring.
std::size_t poolCount();
// Every pool of the ring in ring order, from the head.
std::vector<const RMemPool*> poolRing();
