// .rani character animation data for the tests and the content generator: pages (plain, "RZ"
// stored, any format), parts, cells, one- and two-layer animes, palette tables in both colour
// forms, the pixel scale, a loaded size below the total size and the whole file as one "RZ"
// block. Raw overrides write what the loader must refuse; the layout of what was written is
// reported so a fixture can damage one field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/mem_block.h"

struct RaniPageDesc {
    std::uint32_t format = 121; // the page's format code, without bit 31
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels; // written as they stand
    // Stored as an "RZ" block of the pixels, with bit 31 set in the written format.
    bool storeRZ = false;
};

struct RaniPartDesc {
    std::uint16_t sourceX = 0;
    std::uint16_t sourceY = 0;
    std::int16_t destinationX = 0;
    std::int16_t destinationY = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

struct RaniCellDesc {
    std::uint16_t page = 0; // 65535: an empty cell
    std::uint16_t palette = 0;
    std::uint8_t multiplierX = 0;
    std::uint8_t multiplierY = 0;
    // Written in order; a list shorter than the record's room (stride - 14 bytes) is ended by
    // 65535, and numbers beyond the room are dropped.
    std::vector<std::uint16_t> parts;
};

struct RaniAnimeDesc {
    bool loop = false;
    bool twoLayers = false;
    // Per frame the cell of layer 0 and of layer 1 (only layer 0 for a one-layer anime). An
    // anime without frames is written with frame count 0 and no frame table.
    std::vector<std::uint16_t> layer0;
    std::vector<std::uint16_t> layer1;
};

struct RaniPaletteTableDesc {
    // Colours of 2 bytes (the form of format-120 pages) instead of 4.
    bool sixteenBit = false;
    // Each palette's bytes as they stand (1024 or 512 expected); shorter ones are padded with
    // zeros to the stride.
    std::vector<std::vector<std::uint8_t>> palettes;
    std::uint16_t stride = 0; // 0: 1024, or 512 for sixteenBit
};

struct RaniRawOverrides {
    // Header fields written in place of the true ones.
    std::optional<std::uint32_t> loadedSize;
    std::optional<std::uint32_t> totalSize;
    std::optional<std::uint32_t> pageTableOffset;
    std::optional<std::uint32_t> partTableOffset;
    std::optional<std::uint32_t> cellTableOffset;
    std::optional<std::uint32_t> animeTableOffset;
    std::optional<std::uint32_t> palette0Offset;
    std::optional<std::uint32_t> palette1Offset;
    // Table heads written in place of the true ones (the tables keep their size).
    std::optional<std::uint16_t> animeCount;
    std::optional<std::uint16_t> cellStride; // the records keep the stride they were laid out at
    std::optional<std::uint16_t> largestParts;
    std::optional<std::uint16_t> palette0Count;
    std::optional<std::uint16_t> palette0Stride;
    // The stored size of the whole-file "RZ" block.
    std::optional<std::uint32_t> rzStoredSize;
    // Bytes removed from the end of the finished file (after any compression).
    std::uint32_t cutBytes = 0;
};

struct RaniDesc {
    std::uint32_t flags = 1;         // header offset 4
    std::uint32_t pixelFormat = 121; // header offset 52, as written
    std::uint16_t pageWidth = 0;
    std::uint16_t pageHeight = 0;
    float pixelScale = 0.0f; // 0: the loader's default
    std::vector<RaniPageDesc> pages;
    std::vector<RaniPartDesc> parts;
    std::vector<RaniCellDesc> cells;
    std::uint16_t cellStride = 0;   // 0: 14 + 2 x the largest part count, at least 16
    std::uint16_t largestParts = 0; // 0: the longest part list of the cells (at least 1)
    std::vector<RaniAnimeDesc> animes;
    std::optional<RaniPaletteTableDesc> palette0;
    std::optional<RaniPaletteTableDesc> palette1;
    // The loaded part is padded with zeros to at least this many bytes, and this many zero
    // bytes follow it, unread (the total size is their sum).
    std::uint32_t loadedPadTo = 0;
    std::uint32_t tailBytes = 0;
    // The whole file written as one "RZ" block.
    bool wholeFileRZ = false;
    RaniRawOverrides raw;
};

// Where the writer put things (offsets from the start of the uncompressed file).
struct RaniLayout {
    std::uint32_t pageTable = 0;
    std::uint32_t partTable = 0;
    std::uint32_t cellTable = 0;
    std::uint32_t animeTable = 0;
    std::uint32_t palette0 = 0;
    std::uint32_t palette1 = 0;
    std::vector<std::uint32_t> pageData;    // per page
    std::vector<std::uint32_t> frameTables; // per anime, 0 without frames
    std::uint16_t cellStride = 0;
    std::uint16_t largestParts = 0;
    std::uint32_t loadedSize = 0; // true loaded size, whatever the header says
    std::uint32_t totalSize = 0;  // uncompressed
    std::uint32_t size = 0;       // of the written block, after compression and the cut
};

constexpr std::uint32_t RANI_WRITER_VERSION = 1;

// The file: the 128-byte header (bytes 0-3 "RANI", 60-63 the writer's version, the rest of the
// unread bytes zero), the page, part, cell and anime tables, the frame tables, the palette
// tables and the page data, each 4-byte aligned; then the padding and the unread tail. The same
// description always gives the same bytes. Null when the block cannot be allocated.
RRef<RMemBlock> encodeRani(const RaniDesc& desc, RaniLayout* layout = nullptr);

// The smallest picture set: one 4 x 4 page of palette index 1, one part covering it and one cell
// of that part; no animes yet.
RaniDesc singleCellRaniDesc(float pixelScale);
