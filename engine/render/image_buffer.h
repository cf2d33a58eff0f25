// The CPU-side description of a picture: pixel memory plus format, size and row pitch. The
// record owns nothing; the bytes live in a memory block its creator holds. Sizes and pitch are
// 32-bit, so wide images address correctly in every layout.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"

struct ImageRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// out = the overlap of a and b; {0, 0, 0, 0} and false when it is empty.
bool intersectRect(ImageRect& out, const ImageRect& a, const ImageRect& b);

// Stored order of an 8x8 tile: the k-th stored pixel has column tileOrderX[k] and row (counted
// from the tile's bottom) tileOrderY[k]; Morton order with the column bits first.
extern const std::uint8_t tileOrderX[64];
extern const std::uint8_t tileOrderY[64];
// The stored index of (column, row-from-bottom) inside a tile.
inline std::uint32_t tileIndexOf(std::uint32_t column, std::uint32_t row) {
    std::uint32_t k = 0;
    for (int bit = 0; bit < 3; ++bit)
        k |= ((column >> bit) & 1) << (2 * bit) | ((row >> bit) & 1) << (2 * bit + 1);
    return k;
}

struct ImageBuffer {
    std::uint8_t* pixels = nullptr; // lowest address, also for bottom-up images
    std::uint32_t format = 0;       // pixel format code, flags included
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    // Bytes from one row to the next; negative means row 0 (the top) is the last in memory.
    std::int32_t pitch = 0;

    // Sets format, size, bits per pixel, null pixels and the unpadded pitch; answers
    // pitch x height. Answers 0, pitch unchanged, for a code without a size, and 0 with pitch 0
    // for an image whose pitch or byte count would not fit 32 bits.
    std::uint32_t init(std::uint32_t format, std::uint32_t width, std::uint32_t height);

    // |pitch| x height: the bytes the descriptor addresses.
    std::uint64_t byteSpan() const;

    // The address of (x, y), y from the top, by the row layout or the 8x8-tiled layout; null
    // for a tiled pixel that lies outside the described memory. No other bounds check.
    std::uint8_t* pixelAddress(std::uint32_t x, std::uint32_t y) const;

    // Four bytes R, G, B, A of (x, y); block kinds must be masked to their base code first.
    // Callers clip.
    void readPixel(std::uint32_t x, std::uint32_t y, std::uint8_t out[4]) const;
    // value's bytes from the lowest are R, G, B, A. Callers clip.
    void writePixel(std::uint32_t x, std::uint32_t y, std::uint32_t value) const;
    // [x, x + w) x [y, y + h), edges swapped for a negative w or h, clipped to the image.
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::uint32_t value) const;

    // Expands a run-length palette frame (codes 120, 121) into this 32-bit image through a
    // 256-entry table already in the image's layout; tiled images end up linear and top-down.
    // Defined beside the run-length decoder.
    static bool decodeRlePalette(ImageBuffer& destination, const ImageBuffer& source,
                                 const std::uint32_t* table);
};

// Stores a colour as entry i of a table in layout 1-4, 10-13, 20, 21, 30 or 31 (swapped picks
// the big-endian 5-6-5 form); other formats store nothing.
void writePaletteEntry(void* table, std::uint32_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a, bool swapped, std::uint32_t format);

// A heap block of init's size from imageHeapId, alignment 4; null when the heap is exhausted or
// the image is too large to describe.
RRef<RMemBlock> allocateImageBlock(std::uint32_t format, std::uint32_t width, std::uint32_t height);
// As above from heapId (-1: imageHeapId), with out initialised and pointed at the block's bytes.
// A null result leaves out initialised with null pixels.
RRef<RMemBlock> createImageBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                  int heapId, ImageBuffer& out);
