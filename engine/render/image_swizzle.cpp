/*
 * Permutes the elements of an image in place between row order and one of three swizzled orders.
 * The public functions call reorder with an order and a direction; it works out the element grid
 * and the bit masks, checks that each index maps inside the grid, then moves the elements out of a
 * temporary copy. Both directions share positionOf, so one undoes the other.
 */
#include "engine/render/image_swizzle.h"

#include <cstring>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/render/bit_routines.h"
#include "engine/render/image_heaps.h"
#include "engine/render/pixel_format.h"

namespace {

enum class Order { MORTON_YX, MORTON_XY, TILES8 };

struct Position {
    std::uint32_t row;
    std::uint32_t column;
};

// Maps f, an element's index in swizzled order, to its row and column. The low 2n bits interleave
// the two coordinates; the bits above them extend the longer side. With 16 columns and 4 rows n is
// 2, and f = 37 (binary 100101) in MORTON_YX gives row 3 from the even bits and column 8, which is
// bit 5 moved down by two. c, the log2 of the elements per row, matters only to TILES8.
Position positionOf(Order order, std::uint32_t f, const MortonMasks& m, std::uint32_t c) {
    const std::uint32_t even = evenBits(f), odd = evenBits(f >> 1);
    switch (order) {
    case Order::MORTON_YX:
        return {(even & m.low) | ((f & m.rowExtra) >> m.n),
                (odd & m.low) | ((f & m.columnExtra) >> m.n)};
    case Order::MORTON_XY:
        return {(odd & m.low) | ((f & m.rowExtra) >> m.n),
                (even & m.low) | ((f & m.columnExtra) >> m.n)};
    default: {
        // The low six bits pick the place inside a tile; the rest count tiles along a row of
        // tiles, then row by row. In a 16x16 grid c is 4, and f = 200 has t = 8: column 8 + 0 and
        // row 8 + 2.
        const std::uint32_t t = f & 63;
        const std::uint64_t columnMask = (std::uint64_t(1) << c) - 1;
        const std::uint64_t rowMask = (std::uint64_t(1) << (c + 3)) - 1;
        const std::uint32_t column =
            static_cast<std::uint32_t>(((f >> 3) & columnMask) & ~std::uint64_t(7)) +
            ((evenBits(t) & m.low) | ((t & m.columnExtra) >> m.n));
        const std::uint32_t row = static_cast<std::uint32_t>((f & ~rowMask) >> c) +
                                  ((evenBits(t >> 1) & m.low) | ((t & m.rowExtra) >> m.n));
        return {row, column};
    }
    }
}

bool isPowerOfTwo(std::uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

bool reorder(const ImageBuffer& image, Order order, bool swizzle) {
    if (!isPowerOfTwo(image.width) || !isPowerOfTwo(image.height) || !image.pixels)
        return false;
    ElementGeometry g;
    if (!getElementGeometry(image, g))
        return false;
    // Rows are addressed as packed from pixels onwards; the pitch counts only through byteSpan.
    const std::uint64_t total = std::uint64_t(g.rows) * g.rowBytes;
    if (total > image.byteSpan() || total > UINT32_MAX)
        return false;
    MortonMasks masks;
    initMortonMasks(g.elementsPerRow, g.rows, masks);
    const std::uint32_t c = static_cast<std::uint32_t>(bitLength(g.elementsPerRow - 1));
    const std::uint32_t count = static_cast<std::uint32_t>(total / g.elementBytes);
    // Every position must land inside the image before anything is moved.
    for (std::uint32_t f = 0; f < count; ++f) {
        // A 4x16 grid in TILES8 stops here: f = 32 maps to row 16.
        const Position p = positionOf(order, f, masks, c);
        if (p.row >= g.rows || p.column >= g.elementsPerRow)
            return false;
    }
    auto* copy = static_cast<std::uint8_t*>(heapAlloc(imageHeapId, total ? total : 1, 4));
    if (!copy)
        return false;
    std::memcpy(copy, image.pixels, total);
    for (std::uint32_t f = 0; f < count; ++f) {
        const Position p = positionOf(order, f, masks, c);
        const std::uint64_t at =
            std::uint64_t(p.row) * g.rowBytes + std::uint64_t(p.column) * g.elementBytes;
        // f numbers the swizzled slot, at the row-order one. Reading from the copy keeps the
        // sources intact while slots are overwritten.
        const std::uint64_t linear = std::uint64_t(f) * g.elementBytes;
        if (swizzle)
            std::memcpy(image.pixels + linear, copy + at, g.elementBytes);
        else
            std::memcpy(image.pixels + at, copy + linear, g.elementBytes);
    }
    heapFree(imageHeapId, copy);
    return true;
}

} // namespace

std::uint32_t evenBits(std::uint32_t v) {
    std::uint32_t out = 0;
    for (int bit = 0; bit < 16; ++bit)
        out |= ((v >> (2 * bit)) & 1) << bit;
    return out;
}

bool getElementGeometry(const ImageBuffer& image, ElementGeometry& out) {
    const std::uint32_t kind = pixelKind(image.format);
    if (isDxtKind(kind)) {
        out.elementBytes = kind == PIXEL_KIND_DXT1 ? 8 : 16;
        out.elementsPerRow = image.width / 4;
        out.rows = image.height / 4;
    } else {
        out.elementBytes = pixelFormatBitsPerPixel(image.format) / 8;
        out.elementsPerRow = image.width;
        out.rows = image.height;
    }
    out.rowBytes = out.elementsPerRow * out.elementBytes;
    return out.elementBytes != 0 && out.elementsPerRow != 0 && out.rows != 0;
}

// n is the bit count of the shorter side, and the extra mask selects the index bits from 2n
// upwards for the longer one. 16 columns by 4 rows give n = 2, low = 3 and columnExtra =
// 0xFFFFFFF0. Both counts must be nonzero, since 1 is subtracted from each.
void initMortonMasks(std::uint32_t elementsPerRow, std::uint32_t rows, MortonMasks& out) {
    const int widthBits = bitLength(elementsPerRow - 1), heightBits = bitLength(rows - 1);
    out.n = static_cast<std::uint32_t>(widthBits < heightBits ? widthBits : heightBits);
    out.low = (std::uint32_t(1) << out.n) - 1;
    const std::uint32_t extra = out.n >= 16 ? 0 : ~out.low << out.n;
    out.rowExtra = widthBits < heightBits ? extra : 0;
    out.columnExtra = widthBits < heightBits ? 0 : extra;
}

bool swizzleMortonYX(const ImageBuffer& image) {
    return reorder(image, Order::MORTON_YX, true);
}
bool unswizzleMortonYX(const ImageBuffer& image) {
    return reorder(image, Order::MORTON_YX, false);
}
bool swizzleMortonXY(const ImageBuffer& image) {
    return reorder(image, Order::MORTON_XY, true);
}
bool unswizzleMortonXY(const ImageBuffer& image) {
    return reorder(image, Order::MORTON_XY, false);
}
bool swizzleTiles8(const ImageBuffer& image) {
    return reorder(image, Order::TILES8, true);
}
bool unswizzleTiles8(const ImageBuffer& image) {
    return reorder(image, Order::TILES8, false);
}
