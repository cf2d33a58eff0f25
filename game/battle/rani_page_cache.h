// Expanded pages of the .rani loaders: a paletted page once expanded through one palette into
// the slot textures' pixel format, or a compressed page once inflated, kept so that a cell
// copies its rectangles from there instead of expanding or inflating again. The pages and
// their palettes never change after loading, so a copy stays right for as long as its loader
// keeps its data. Copies live in the "RANI Anime Data" heap; all loaders' copies together stay
// within raniPageCacheLimit bytes, the least recently used going first. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/rani_slot_picture.h"

// The bound of every loader's expanded pages together, in bytes. The default holds eight pages
// of 2048 x 2048 in 32-bit colour: one for each layer of four fighters, or one for each of four
// fighters and their partners.
extern std::size_t raniPageCacheLimit;
constexpr std::size_t RANI_PAGE_CACHE_DEFAULT_LIMIT = std::size_t(128) << 20;

class RaniPageCache;

// One kept page: its key, its pixels (pitch bytes a row) and, for a paletted page, which tiles
// of RANI_CACHE_TILE x RANI_CACHE_TILE pixels have been expanded so far.
struct RaniCachedPage {
    static constexpr std::uint32_t KIND_PALETTE = 1;
    static constexpr std::uint32_t KIND_INFLATED = 2;
    static constexpr std::uint32_t TABLE_BYTES = 1024;

    RaniCachedPage* older = nullptr; // the list of every loader's pages, newest first
    RaniCachedPage* newer = nullptr;
    RaniCachedPage* nextOfOwner = nullptr;
    RaniPageCache* owner = nullptr;
    std::uint64_t serial = 0; // unique in the process; the source its pixels are
    std::size_t blockBytes = 0;
    std::uint32_t kind = 0;
    std::uint32_t format = 0; // the pixel format of the copy (the textures')
    std::uint16_t page = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t pitch = 0;
    std::uint32_t pixelBytes = 0; // pixels' size in bytes (a paletted page's whole grid)
    std::uint32_t tileColumns = 0;
    std::uint32_t tileRows = 0;
    std::uint8_t table[TABLE_BYTES] = {}; // the palette in the copy's format (paletted pages)
    // The serial of the last table found equal to this one (0: none): a table of that serial
    // matches without comparing its bytes.
    std::uint64_t tableSerial = 0;
    std::uint8_t* pixels = nullptr;
    std::uint8_t* tiles = nullptr; // one bit a tile, row by row (paletted pages)

    bool tileDone(std::uint32_t column, std::uint32_t row) const {
        const std::uint32_t bit = row * tileColumns + column;
        return (tiles[bit >> 3] >> (bit & 7)) & 1;
    }
    void markTile(std::uint32_t column, std::uint32_t row) {
        const std::uint32_t bit = row * tileColumns + column;
        tiles[bit >> 3] = static_cast<std::uint8_t>(tiles[bit >> 3] | (1u << (bit & 7)));
    }
};

constexpr std::uint32_t RANI_CACHE_TILE = 64;

class RaniPageCache {
public:
    RaniPageCache() = default;
    ~RaniPageCache() { clear(); }
    RaniPageCache(const RaniPageCache&) = delete;
    RaniPageCache& operator=(const RaniPageCache&) = delete;

    // The kept copy of page of that kind and format (for a paletted page, through table, the
    // palette in that format), made the most recently used; null when there is none.
    // tableSerial, when not 0, names table's bytes: one serial is never given to two tables.
    RaniCachedPage* find(std::uint16_t page, std::uint32_t kind, std::uint32_t format,
                         const std::uint8_t* table = nullptr, std::uint64_t tableSerial = 0);
    // A new, most recently used copy with room for pixelBytes bytes of pixels (and the tile
    // bits of a paletted page of width x height), its key filled in and nothing expanded;
    // least recently used copies of any loader go first until it fits the bound. Null when it
    // cannot fit or the heap cannot give it.
    RaniCachedPage* create(std::uint16_t page, std::uint32_t kind, std::uint32_t format,
                           std::uint16_t width, std::uint16_t height, std::uint32_t pitch,
                           std::uint32_t pixelBytes, const std::uint8_t* table = nullptr,
                           std::uint64_t tableSerial = 0);
    // Frees one copy of this cache.
    void drop(RaniCachedPage* entry);
    // Frees every copy of this cache.
    void clear();

    std::size_t count() const { return m_count; }
    std::size_t bytes() const { return m_bytes; }
    // The bytes of every loader's copies.
    static std::size_t totalBytes();

private:
    RaniCachedPage* m_first = nullptr;
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

// A serial number never handed out before in this process (never 0).
std::uint64_t nextRaniPictureSerial();
