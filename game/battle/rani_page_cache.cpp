// The loaders' expanded pages: one heap block each (the record, then the pixels, then the tile
// bits), in one list over every loader ordered by last use.
#include "game/battle/rani_page_cache.h"

#include <cstring>
#include <new>

#include "engine/core/heap_table.h"

// Keeps each expanded page on two lists: its owner's, which find searches, and a use-ordered one
// shared by every cache, from whose old end create evicts. Eviction goes through the owner's drop,
// so both lists and both byte counts change together. A pointer from find or create therefore
// lasts only until a later create on any cache, or a drop or clear, frees it.
std::size_t raniPageCacheLimit = RANI_PAGE_CACHE_DEFAULT_LIMIT;

namespace {

constexpr std::size_t RANI_CACHE_ALIGNMENT = 64;

// Every loader's copies, newest first, and their bytes.
RaniCachedPage* raniNewest = nullptr;
RaniCachedPage* raniOldest = nullptr;
std::size_t raniCachedBytes = 0;
std::uint64_t raniLastSerial = 0;

// The mask works only while the alignment is a power of two: 64 stays 64, 65 becomes 128.
std::size_t roundUp(std::size_t n) {
    return (n + RANI_CACHE_ALIGNMENT - 1) & ~(RANI_CACHE_ALIGNMENT - 1);
}

// A missing neighbour means e is at that end, so the list's own end pointer moves instead. Call it
// only for a linked entry: with both links null it would empty the whole list.
void unlinkUse(RaniCachedPage* e) {
    (e->newer ? e->newer->older : raniNewest) = e->older;
    (e->older ? e->older->newer : raniOldest) = e->newer;
    e->older = e->newer = nullptr;
}

void linkNewest(RaniCachedPage* e) {
    e->older = raniNewest;
    e->newer = nullptr;
    if (raniNewest)
        raniNewest->newer = e;
    raniNewest = e;
    if (!raniOldest)
        raniOldest = e;
}

} // namespace

std::uint64_t nextRaniPictureSerial() {
    return ++raniLastSerial;
}

RaniCachedPage* RaniPageCache::find(std::uint16_t page, std::uint32_t kind, std::uint32_t format,
                                    const std::uint8_t* table, std::uint64_t tableSerial) {
    for (RaniCachedPage* e = m_first; e; e = e->nextOfOwner) {
        if (e->page != page || e->kind != kind || e->format != format)
            continue;
        // Bytes are compared unless a nonzero serial matches. Equal bytes store the caller's
        // serial, so the next lookup with it skips the comparison; storing 0 makes the next one
        // compare again.
        if (table && (tableSerial == 0 || e->tableSerial != tableSerial)) {
            if (std::memcmp(e->table, table, RaniCachedPage::TABLE_BYTES) != 0)
                continue;
            e->tableSerial = tableSerial;
        }
        if (e != raniNewest) {
            unlinkUse(e);
            linkNewest(e);
        }
        return e;
    }
    return nullptr;
}

RaniCachedPage* RaniPageCache::create(std::uint16_t page, std::uint32_t kind, std::uint32_t format,
                                      std::uint16_t width, std::uint16_t height,
                                      std::uint32_t pitch, std::uint32_t pixelBytes,
                                      const std::uint8_t* table, std::uint64_t tableSerial) {
    const bool tiled = kind == RaniCachedPage::KIND_PALETTE;
    const std::uint32_t columns = tiled ? (width + RANI_CACHE_TILE - 1) / RANI_CACHE_TILE : 0;
    const std::uint32_t rows = tiled ? (height + RANI_CACHE_TILE - 1) / RANI_CACHE_TILE : 0;
    // One bit a tile, rounded up to bytes: 100 x 100 pixels give 2 x 2 tiles and 1 byte.
    const std::size_t tileBytes = (std::size_t(columns) * rows + 7) / 8;
    const std::size_t head = roundUp(sizeof(RaniCachedPage));
    const std::size_t total = head + roundUp(pixelBytes) + tileBytes;
    // A bound lowered since the last copy takes effect first.
    while (raniOldest && raniCachedBytes > raniPageCacheLimit)
        raniOldest->owner->drop(raniOldest);
    // Refused before the next loop, which would otherwise evict every copy for a page that can
    // never fit.
    if (total > raniPageCacheLimit)
        return nullptr;
    while (raniOldest && raniCachedBytes + total > raniPageCacheLimit)
        raniOldest->owner->drop(raniOldest);
    // Lists and counts are still untouched by the new page here, but copies evicted above stay
    // gone if this fails.
    void* block = heapAlloc(ANIME_HEAP_ID, total, RANI_CACHE_ALIGNMENT);
    if (!block)
        return nullptr;
    auto* e = new (block) RaniCachedPage;
    e->owner = this;
    e->serial = nextRaniPictureSerial();
    e->blockBytes = total;
    e->kind = kind;
    e->format = format;
    e->page = page;
    e->width = width;
    e->height = height;
    e->pitch = pitch;
    e->pixelBytes = pixelBytes;
    e->tileColumns = columns;
    e->tileRows = rows;
    if (table) {
        std::memcpy(e->table, table, RaniCachedPage::TABLE_BYTES);
        e->tableSerial = tableSerial;
    }
    e->pixels = static_cast<std::uint8_t*>(block) + head;
    e->tiles = e->pixels + roundUp(pixelBytes);
    // tileDone must read 0 until markTile is called; the pixels themselves are left unset.
    std::memset(e->tiles, 0, tileBytes);
    e->nextOfOwner = m_first;
    m_first = e;
    linkNewest(e);
    ++m_count;
    m_bytes += total;
    raniCachedBytes += total;
    return e;
}

void RaniPageCache::drop(RaniCachedPage* entry) {
    if (!entry || entry->owner != this)
        return;
    // link addresses the pointer that leads to the entry, so the first and later entries are
    // removed alike.
    for (RaniCachedPage** link = &m_first; *link; link = &(*link)->nextOfOwner) {
        if (*link != entry)
            continue;
        *link = entry->nextOfOwner;
        unlinkUse(entry);
        --m_count;
        // The sizes are read before the block holding them is freed.
        m_bytes -= entry->blockBytes;
        raniCachedBytes -= entry->blockBytes;
        entry->~RaniCachedPage();
        heapFree(ANIME_HEAP_ID, entry);
        return;
    }
}

void RaniPageCache::clear() {
    while (m_first)
        drop(m_first);
}

std::size_t RaniPageCache::totalBytes() {
    return raniCachedBytes;
}
