// The heap table: sixteen heap slots indexed by heap id, published process-wide, and the
// allocation entry points that name a heap id.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/heap.h"

constexpr int HEAP_SLOT_COUNT = 16;
constexpr int MAIN_HEAP_ID = 0;
constexpr int DEVICE_HEAP_ID = 1;
constexpr int BGM_HEAP_ID = 2;
constexpr int ANIME_HEAP_ID = 5;
constexpr int GENERAL_HEAP_ID = 15;

// Written only on the main thread before other threads start and after they have ended; read
// by every thread without a lock.
struct HeapTable {
    bool active = false;
    RHeap* slots[HEAP_SLOT_COUNT] = {};
};

// The published table, null while there is none.
HeapTable* heapTable();
void publishHeapTable(HeapTable* table);

// Null (nothing for heapFree) when no table is active, the slot is empty or heapId is
// outside 0-15.
void* heapAlloc(int heapId, std::size_t size, std::size_t alignment);
void heapFree(int heapId, void* block);
// heapAlloc(0, size, 4) and heapFree(0, block).
void* mainHeapAlloc(std::size_t size);
void mainHeapFree(void* block);

// One installed heap as the start-up report lists it.
struct HeapReportEntry {
    int heapId = 0;
    const char* name = nullptr;
    std::size_t regionSize = 0; // 0 for a heap without a region
    HeapStats stats;
};

// The installed heaps of the active table in id order; empty when no table is active.
std::vector<HeapReportEntry> installedHeaps();

class RFixedSizeHeap;
class RFreeSizeHeap;

// Region sizes of the four fixed-size heaps; tests pass small ones.
struct HeapTableConfig {
    std::size_t mainRegionSize = 0x3000000;    // "Main", id 0
    std::size_t deviceRegionSize = 0x28000000; // "Device Heap", id 1
    std::size_t bgmRegionSize = 0x480000;      // "BGM", id 2
    std::size_t animeRegionSize = 0x1C000000;  // "RANI Anime Data", id 5

    // Regions for tests and tools: heap 0 of mainSize, the other three of otherSize each.
    static HeapTableConfig sized(std::size_t mainSize, std::size_t otherSize) {
        return {mainSize, otherSize, otherSize, otherSize};
    }
};

// The program entry's heap table: create() at start-up fills slots 0, 1, 2, 5 and 15 (the
// free-size heap "Secret/PC-Only"); at the end releaseRegions() empties the table and gives
// the regions back, and destroyHeaps() (after the platform has shut down) destroys the heap
// objects and unpublishes the table. The destructor finishes any step not yet called.
class HeapTableSetup {
public:
    static constexpr int FIXED_HEAP_COUNT = 4;

    explicit HeapTableSetup(const HeapTableConfig& config = {});
    ~HeapTableSetup();
    HeapTableSetup(const HeapTableSetup&) = delete;
    HeapTableSetup& operator=(const HeapTableSetup&) = delete;

    // A region the system refuses ends the process (see allocateHeapRegion); the regions are
    // requested in the order 0, 1, 2, 5, so a later one is then never requested.
    void create();
    void releaseRegions();
    void destroyHeaps();

    HeapTable& table() { return m_table; }

private:
    std::size_t regionSize(int index) const;

    HeapTableConfig m_config;
    HeapTable m_table;
    std::unique_ptr<RFixedSizeHeap> m_fixedHeaps[FIXED_HEAP_COUNT];
    std::unique_ptr<RFreeSizeHeap> m_generalHeap;
    void* m_regions[FIXED_HEAP_COUNT] = {};
};
