// The process-wide heap table and the heap-id entry points.
#include "engine/core/heap_table.h"

#include <atomic>

#include "engine/core/fixed_size_heap.h"
#include "engine/core/free_size_heap.h"
#include "engine/core/heap_region.h"

namespace {

// Only the pointer is atomic. The release store pairs with the acquire loads, so a thread that
// sees a table also sees what was written to it before publishing, but not later changes to its
// slots.
std::atomic<HeapTable*> publishedTable{nullptr};

RHeap* installedHeap(int heapId) {
    const HeapTable* table = publishedTable.load(std::memory_order_acquire);
    // An inactive table counts as no table, and the range check must precede the indexing: id 16
    // gives null here instead of reading past slot 15.
    if (!table || !table->active || heapId < 0 || heapId >= HEAP_SLOT_COUNT)
        return nullptr;
    return table->slots[heapId];
}

} // namespace

HeapTable* heapTable() {
    return publishedTable.load(std::memory_order_acquire);
}

void publishHeapTable(HeapTable* table) {
    publishedTable.store(table, std::memory_order_release);
}

void* heapAlloc(int heapId, std::size_t size, std::size_t alignment) {
    RHeap* heap = installedHeap(heapId);
    return heap ? heap->alloc(size, alignment) : nullptr;
}

void heapFree(int heapId, void* block) {
    // The id alone picks the heap and the block's address is not examined, so callers must pass
    // the id they allocated with.
    if (RHeap* heap = installedHeap(heapId))
        heap->free(block);
}

void* mainHeapAlloc(std::size_t size) {
    return heapAlloc(MAIN_HEAP_ID, size, 4);
}

void mainHeapFree(void* block) {
    heapFree(MAIN_HEAP_ID, block);
}

std::vector<HeapReportEntry> installedHeaps() {
    std::vector<HeapReportEntry> entries;
    for (int heapId = 0; heapId < HEAP_SLOT_COUNT; ++heapId) {
        const RHeap* heap = installedHeap(heapId);
        if (!heap)
            continue;
        HeapReportEntry entry;
        entry.heapId = heapId;
        entry.name = heap->name();
        const std::byte* start = heap->regionStart();
        entry.regionSize = start ? static_cast<std::size_t>(heap->regionEnd() - start) : 0;
        entry.stats = heap->getStats();
        entries.push_back(entry);
    }
    return entries;
}

namespace {

struct FixedHeapSlot {
    int heapId;
    const char* name;
};

// The position here is also the index into m_fixedHeaps, m_regions and regionSize(), so a
// reordering must be made in regionSize() too. Index 3, for example, is heap id 5 with
// animeRegionSize.
constexpr FixedHeapSlot FIXED_HEAP_SLOTS[HeapTableSetup::FIXED_HEAP_COUNT] = {
    {MAIN_HEAP_ID, "Main"},
    {DEVICE_HEAP_ID, "Device Heap"},
    {BGM_HEAP_ID, "BGM"},
    {ANIME_HEAP_ID, "RANI Anime Data"},
};

constexpr const char* GENERAL_HEAP_NAME = "Secret/PC-Only";

} // namespace

HeapTableSetup::HeapTableSetup(const HeapTableConfig& config) : m_config(config) {}

HeapTableSetup::~HeapTableSetup() {
    releaseRegions();
    destroyHeaps();
}

void HeapTableSetup::create() {
    // The general heap object marks the table as created. After releaseRegions() alone it still
    // exists, so create() does nothing until destroyHeaps() has run.
    if (m_generalHeap)
        return; // already created
    publishHeapTable(&m_table);
    for (int i = 0; i < FIXED_HEAP_COUNT; ++i)
        m_fixedHeaps[i] = std::make_unique<RFixedSizeHeap>(FIXED_HEAP_SLOTS[i].name);
    m_generalHeap = std::make_unique<RFreeSizeHeap>(GENERAL_HEAP_NAME);
    for (int i = 0; i < FIXED_HEAP_COUNT; ++i)
        m_regions[i] = allocateHeapRegion(regionSize(i));

    for (RHeap*& slot : m_table.slots)
        slot = nullptr;
    m_table.active = true;
    for (int i = 0; i < FIXED_HEAP_COUNT; ++i)
        m_fixedHeaps[i]->init(FIXED_HEAP_SLOTS[i].heapId, m_regions[i], regionSize(i));
    m_generalHeap->init();
    // Slots are filled only after every init() has returned, so no lookup by id reaches a heap
    // that is not yet set up.
    for (int i = 0; i < FIXED_HEAP_COUNT; ++i)
        m_table.slots[FIXED_HEAP_SLOTS[i].heapId] = m_fixedHeaps[i].get();
    m_table.slots[GENERAL_HEAP_ID] = m_generalHeap.get();
}

void HeapTableSetup::releaseRegions() {
    // All shutdown hooks run before the first term(), while the other heaps are still in place.
    for (RHeap* heap : m_table.slots) {
        if (heap)
            heap->onShutdown();
    }
    for (RHeap* heap : m_table.slots) {
        if (heap && heap->isInitialised()) {
            heap->term();
            heap->clearInitialised();
        }
    }
    for (RHeap*& slot : m_table.slots)
        slot = nullptr;
    m_table.active = false;
    for (int i = 0; i < FIXED_HEAP_COUNT; ++i) {
        // A heap taken out of its slot by hand must not keep the region that goes back here.
        if (m_fixedHeaps[i] && m_fixedHeaps[i]->isInitialised()) {
            m_fixedHeaps[i]->term();
            m_fixedHeaps[i]->clearInitialised();
        }
        releaseHeapRegion(m_regions[i], regionSize(i));
        // Null makes a second call, such as the destructor's, release nothing twice.
        m_regions[i] = nullptr;
    }
}

void HeapTableSetup::destroyHeaps() {
    m_generalHeap.reset();
    for (int i = FIXED_HEAP_COUNT - 1; i >= 0; --i)
        m_fixedHeaps[i].reset();
    // A table that another setup has published since then stays published.
    if (heapTable() == &m_table)
        publishHeapTable(nullptr);
}

std::size_t HeapTableSetup::regionSize(int index) const {
    const std::size_t sizes[FIXED_HEAP_COUNT] = {m_config.mainRegionSize, m_config.deviceRegionSize,
                                                 m_config.bgmRegionSize, m_config.animeRegionSize};
    return sizes[index];
}
