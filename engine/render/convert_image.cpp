// convertImage: clipping, copy or blend, swizzled and DXT sources, tiling and untiling.
#include <algorithm>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/render/bit_routines.h"
#include "engine/render/dxt_decode.h"
#include "engine/render/image_heaps.h"
#include "engine/render/image_swizzle.h"
#include "engine/render/image_tiles.h"
#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"

namespace {

// Factor that turns a byte into a 0 to 1 weight, close to 1/255; 255 times it comes out at about
// 1.
constexpr float INV_255 = 0.003921569f;

enum class TileMode { NONE, TILE, UNTILE };

// Widening before the negation lets INT32_MIN give 2147483648 instead of overflowing.
std::uint64_t magnitude(std::int32_t pitch) {
    return static_cast<std::uint64_t>(pitch < 0 ? -std::int64_t(pitch) : std::int64_t(pitch));
}

// The rectangle's first row by the row rule, for the pitch the walk uses.
std::uint8_t* firstRow(const ImageBuffer& image, std::uint32_t x, std::uint32_t y,
                       std::int32_t pitch) {
    // With a negative pitch, row 0 lies last in memory. For height 4, pitch -16 and y 1 this picks
    // memory row 2, offset 32, and stepping by -16 then moves on to y 2. Passing the negated pitch
    // of an image therefore walks it upside down.
    const std::uint64_t row = pitch >= 0 ? y : std::uint64_t(image.height) - 1 - y;
    return image.pixels + row * magnitude(pitch) + std::uint64_t(x) * (image.bitsPerPixel / 8);
}

// A descriptor the routine can walk: bits per pixel of its format, a pitch that covers a row.
bool isConsistent(const ImageBuffer& image) {
    // INT32_MIN is refused because the tile paths negate the pitch in 32 bits. The row test
    // compares bits, so nothing is rounded: 3 pixels of 24 bits are 72 bits and need a pitch of at
    // least 9 bytes.
    return image.pixels && image.bitsPerPixel == pixelFormatBitsPerPixel(image.format) &&
           image.pitch != INT32_MIN &&
           magnitude(image.pitch) * 8 >= std::uint64_t(image.width) * image.bitsPerPixel;
}

// Bytes of w pixels; never more than a pitch of a consistent image, so it fits 31 bits.
std::uint32_t rowBytesOf(std::uint32_t bitsPerPixel, std::uint32_t w) {
    return static_cast<std::uint32_t>((std::uint64_t(bitsPerPixel) * w) / 8);
}

// Frees a heap temporary on every exit.
class Temporary {
public:
    // A size above 32 bits is not attempted and leaves the pointer null, just like a failed
    // allocation, so users test get() once. Size 0 still requests one byte, so that null keeps
    // meaning failure.
    explicit Temporary(std::uint64_t size)
        : m_bytes(size <= UINT32_MAX
                      ? static_cast<std::uint8_t*>(heapAlloc(imageHeapId, size ? size : 1, 4))
                      : nullptr) {
        if (m_bytes)
            std::memset(m_bytes, 0, size);
    }
    ~Temporary() { heapFree(imageHeapId, m_bytes); }
    // The object owns its block; a copy would free the same block a second time.
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    std::uint8_t* get() const { return m_bytes; }

private:
    std::uint8_t* m_bytes;
};

// Mixes by the source's alpha, read from byte 3 of 4-byte pixels, which is why the caller limits
// it to codes 1 and 2. The two rectangles are already clipped and have the same size.
void blendRows(const ImageBuffer& destination, std::uint32_t dx, std::uint32_t dy,
               const ImageBuffer& source, std::uint32_t sx, std::uint32_t sy, std::uint32_t w,
               std::uint32_t h) {
    std::uint8_t* out = firstRow(destination, dx, dy, destination.pitch);
    const std::uint8_t* in = firstRow(source, sx, sy, source.pitch);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* s = in + 4 * x;
            std::uint8_t* d = out + 4 * x;
            const float a = float(s[3]);
            const float keep = (255.0f - a) * INV_255, take = a * INV_255;
            // Stopping at 3 leaves the destination's alpha as it was. The sum is truncated, not
            // rounded: alpha 128 with source 200 over destination 100 gives about 49.8 + 100.4 =
            // 150.2, stored as 150.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(keep * float(d[c]) + take * float(s[c]));
        }
        out += destination.pitch;
        in += source.pitch;
    }
}

// The whole source copied into a new image of the same code and unswizzled.
RRef<RMemBlock> unswizzledCopy(const ImageBuffer& source, ImageBuffer& copy) {
    // The unswizzling works in place, so it runs on a copy and the caller's image stays unchanged.
    // The caller holds the returned block for as long as it reads through copy.
    RRef<RMemBlock> block = createImageBuffer(source.format, source.width, source.height, -1, copy);
    // The memcpy below reads block->size() bytes from the source, so a source spanning less is
    // refused before any byte is read.
    if (!block || block->size() > source.byteSpan())
        return nullptr;
    std::memcpy(copy.pixels, source.pixels, block->size());
    bool unswizzled = false;
    // The caller comes here only with one of the three layout flags set, so the last branch needs
    // no test of its own.
    if (source.format & PIXEL_MORTON_YX)
        unswizzled = unswizzleMortonYX(copy);
    else if (source.format & PIXEL_MORTON_XY)
        unswizzled = unswizzleMortonXY(copy);
    else
        unswizzled = unswizzleTiles8(copy);
    return unswizzled ? block : nullptr;
}

// Reorders the whole destination in place once linear rows have been written to it, testing the
// flags in the same order as unswizzledCopy. A destination without these flags needs nothing and
// counts as success.
bool swizzleDestination(const ImageBuffer& destination) {
    if (destination.format & PIXEL_MORTON_YX)
        return swizzleMortonYX(destination);
    if (destination.format & PIXEL_MORTON_XY)
        return swizzleMortonXY(destination);
    if (destination.format & PIXEL_TILES8)
        return swizzleTiles8(destination);
    return true;
}

// Converts or copies rows between two walks.
void moveRows(const ConverterChoice& choice, std::uint8_t* out, const std::uint8_t* in,
              std::uint32_t w, std::uint32_t h, std::int32_t outPitch, std::int32_t inPitch,
              std::uint32_t copyBytes) {
    // convertImage returns on REFUSED before any walk, so the other branch is always a plain copy.
    // Only that branch uses copyBytes; a converter gets the width in pixels.
    if (choice.kind == ConverterChoice::CONVERT)
        choice.convert(out, in, w, h, outPitch, inPitch);
    else
        copyRows(out, in, h, outPitch, inPitch, copyBytes);
}

// The rectangle after clip: one size shared by both images, with a corner in each. The corners can
// be unsigned because clip has moved negative ones to 0.
struct Walk {
    std::uint32_t dx, dy, sx, sy, w, h;
};

// Works in two steps: the rectangle is converted into a linear temporary that already has the
// destination's format, then that temporary is cut into tiles of 8 x 8 pixels. The pixel size used
// throughout is therefore the destination's.
bool tile(const ImageBuffer& destination, const ImageBuffer& source, const Walk& r,
          const ConverterChoice& choice) {
    const std::uint32_t bytes = destination.bitsPerPixel / 8;
    if (destination.bitsPerPixel % 8 != 0 || bytes < 1 || bytes > 4)
        return false;
    // rowBytes is also passed on as a signed 32-bit pitch, so it has to fit one.
    if (std::uint64_t(r.w) * bytes > INT32_MAX)
        return false;
    const std::uint32_t rowBytes = r.w * bytes;
    Temporary linear(std::uint64_t(rowBytes) * r.h);
    if (!linear.get())
        return false;
    // Negated source pitch: the temporary holds the rectangle bottom row first.
    const std::int32_t sourcePitch = -source.pitch;
    moveRows(choice, linear.get(), firstRow(source, r.sx, r.sy, sourcePitch), r.w, r.h,
             static_cast<std::int32_t>(rowBytes), sourcePitch, rowBytes);
    const std::int32_t rows = std::min<std::uint32_t>(r.h, 8192);
    // Tile rows left empty ahead of the image when its height is short of the next power of two.
    // With 48 rows and a next power of 64, the 16 spare rows make 2 tile rows, and the first tile
    // written belongs to tile row 2.
    const std::uint64_t pad = static_cast<std::uint64_t>(nextPow2Clamped(rows) - rows) / 8;
    const std::uint64_t tileRowBytes = 8 * magnitude(destination.pitch);
    // Whole tiles per row, limited by the rectangle and by the pitch. At 4 bytes per pixel a tile
    // takes 256 bytes; a pitch of 256 gives 2048 bytes per tile row, so 8 tiles fit, while a width
    // of 50 supplies only 6.
    const std::uint64_t tiles = std::min<std::uint64_t>(r.w / 8, tileRowBytes / (64 * bytes));
    // The tiled side is addressed from its first tile row; tile rows past its memory are not
    // written.
    for (std::uint64_t row = 0;
         row < r.h / 8 && (pad + row + 1) * tileRowBytes <= destination.byteSpan(); ++row)
        for (std::uint64_t i = 0; i < tiles; ++i)
            copyLinearToTile(destination.pixels + (pad + row) * tileRowBytes + i * 64 * bytes,
                             linear.get() + row * 8 * rowBytes + i * 8 * bytes,
                             static_cast<std::int32_t>(rowBytes), bytes);
    return true;
}

// The reverse order of tile: tiles are first gathered into a linear temporary in the source's
// format, and the conversion happens on the way out. The pixel size here is therefore the
// source's.
bool untile(const ImageBuffer& destination, const ImageBuffer& source, const Walk& r,
            const ConverterChoice& choice) {
    const std::uint32_t bytes = source.bitsPerPixel / 8;
    if (source.bitsPerPixel % 8 != 0 || bytes < 1 || bytes > 4)
        return false;
    if (std::uint64_t(r.w) * bytes > INT32_MAX)
        return false;
    const std::uint32_t rowBytes = r.w * bytes;
    Temporary linear(std::uint64_t(rowBytes) * r.h);
    if (!linear.get())
        return false;
    const std::int32_t rows = std::min<std::uint32_t>(r.h, 8192);
    // The same leading gap as in tile, so that both directions agree on where the first used tile
    // row lies.
    const std::uint64_t pad = static_cast<std::uint64_t>(nextPow2Clamped(rows) - rows) / 8;
    const std::uint64_t tileRowBytes = 8 * magnitude(source.pitch);
    const std::uint64_t tiles = std::min<std::uint64_t>(r.w / 8, tileRowBytes / (64 * bytes));
    // Declared outside the loop because its final value, the tile rows that really lay within the
    // source's memory, decides how many rows are moved afterwards.
    std::uint64_t tileRows = 0;
    for (; tileRows < r.h / 8 && (pad + tileRows + 1) * tileRowBytes <= source.byteSpan();
         ++tileRows)
        for (std::uint64_t i = 0; i < tiles; ++i)
            copyTileToLinear(linear.get() + tileRows * 8 * rowBytes + i * 8 * bytes,
                             source.pixels + (pad + tileRows) * tileRowBytes + i * 64 * bytes,
                             static_cast<std::int32_t>(rowBytes), bytes);
    // Only whole tiles are moved; the negated destination pitch lands the bottom-first rows the
    // right way up.
    const std::int32_t destinationPitch = -destination.pitch;
    // A width of 50 gives 6 tiles and so 48 columns; the temporary's pitch still covers all 50
    // pixels.
    const auto columns = static_cast<std::uint32_t>(tiles * 8);
    moveRows(choice, firstRow(destination, r.dx, r.dy, destinationPitch), linear.get(), columns,
             static_cast<std::uint32_t>(tileRows * 8), destinationPitch,
             static_cast<std::int32_t>(rowBytes), rowBytesOf(destination.bitsPerPixel, columns));
    return true;
}

// Clipping of the rectangle to both images; false when nothing is left.
bool clip(const ImageBuffer& destination, const ImageBuffer& source, std::int64_t dx,
          std::int64_t dy, std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h,
          Walk& out) {
    // Cutting off columns left of the source moves the destination corner by the same amount, so
    // pixels keep their pairing. With sx -3, dx -5 and w 20 this step gives w 17 and dx -2; the dx
    // step below then gives w 15, sx 2 and dx 0.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    // Limits the size to what remains right of each corner. A corner beyond its image makes the
    // remainder negative, which becomes 0 and so an empty rectangle.
    w = std::max<std::int64_t>(
        0, std::min({std::int64_t(destination.width) - dx, std::int64_t(source.width) - sx, w}));
    h = std::max<std::int64_t>(
        0, std::min({std::int64_t(destination.height) - dy, std::int64_t(source.height) - sy, h}));
    out = {std::uint32_t(dx), std::uint32_t(dy), std::uint32_t(sx),
           std::uint32_t(sy), std::uint32_t(w),  std::uint32_t(h)};
    return w > 0 && h > 0;
}

} // namespace

// Clips first, then takes one of two routes: equal formats are copied or blended directly, while
// different ones go through an optional temporary source, a converter choice and a linear, tiling
// or untiling move. Blending exists only on the equal-format route. A false result can come after
// the clipped size has been reported in options.
bool convertImage(const ImageBuffer& destination, std::int32_t destinationX,
                  std::int32_t destinationY, const ImageBuffer& sourceImage, std::int32_t sourceX,
                  std::int32_t sourceY, std::int32_t width, std::int32_t height,
                  ConvertOptions* options) {
    Walk r{};
    const bool any = clip(destination, sourceImage, destinationX, destinationY, sourceX, sourceY,
                          width, height, r);
    if (options) {
        options->copiedWidth = r.w;
        options->copiedHeight = r.h;
    }
    // An empty rectangle is a success, decided before the descriptors are checked, so even an
    // inconsistent image passes here.
    if (!any)
        return true;
    if (!isConsistent(destination) || !isConsistent(sourceImage))
        return false;

    // Equal codes also mean equal layout flags, so the bytes move unchanged without unswizzling or
    // untiling.
    if (destination.format == sourceImage.format) {
        const std::uint32_t code = destination.format;
        if (options && options->blend && (code == 1 || code == 2))
            blendRows(destination, r.dx, r.dy, sourceImage, r.sx, r.sy, r.w, r.h);
        else
            copyRows(firstRow(destination, r.dx, r.dy, destination.pitch),
                     firstRow(sourceImage, r.sx, r.sy, sourceImage.pitch), r.h, destination.pitch,
                     sourceImage.pitch, rowBytesOf(destination.bitsPerPixel, r.w));
        return true;
    }

    // Taken from the caller's image, because source may be replaced below. When both sides are
    // tiled, or neither is, the mode stays NONE and no pitch is negated.
    const bool sourceTiled = (sourceImage.format & PIXEL_TILED_MASK) != 0;
    const bool destinationTiled = (destination.format & PIXEL_TILED_MASK) != 0;
    TileMode mode = TileMode::NONE;
    bool negateDestination = false;
    if (sourceTiled && !destinationTiled) {
        negateDestination = true;
        if (pixelKind(sourceImage.format) != 0x1000)
            mode = TileMode::UNTILE;
    } else if (destinationTiled && !sourceTiled) {
        mode = TileMode::TILE;
    }

    // A source that must be unswizzled or decoded is replaced by a temporary copy.
    ImageBuffer source = sourceImage;
    // Keeps the temporary's memory alive until the rows have been moved, since source then points
    // into it.
    RRef<RMemBlock> sourceCopy;
    if (source.format & (PIXEL_MORTON_YX | PIXEL_MORTON_XY | PIXEL_TILES8)) {
        ImageBuffer copy;
        sourceCopy = unswizzledCopy(source, copy);
        if (!sourceCopy)
            return false;
        source = copy;
    }
    const std::uint32_t sourceKind = pixelKind(source.format);
    const std::uint32_t destinationKind = pixelKind(destination.format);
    // Pixels of these three kinds have no conversion here; they pass only to a destination of the
    // same kind.
    if ((sourceKind == 0x1000 || sourceKind == 0x11000 || sourceKind == 0x12000) &&
        destinationKind != sourceKind)
        return false;
    if (isDxtKind(sourceKind) && destinationKind != sourceKind) {
        ImageBuffer decoded;
        RRef<RMemBlock> block = createImageBuffer(2, source.width, source.height, -1, decoded);
        if (!block || !decodeBlockCompressed(decoded, source))
            return false;
        // Stored only after the decoding, because source may still point into the unswizzled copy
        // that this assignment releases.
        sourceCopy = block;
        source = decoded;
    }

    // Block data is only ever copied to the same kind; nothing is compressed here.
    ConverterChoice choice;
    // Reads the kind from source again, since decoding may have changed its format and sourceKind
    // still describes the earlier one.
    if (pixelKind(source.format) != 0 || destinationKind != 0) {
        if (pixelKind(source.format) != destinationKind ||
            source.bitsPerPixel != destination.bitsPerPixel)
            return false;
        choice.kind = ConverterChoice::COPY;
    } else {
        // Only the base codes select the converter; layout flags have been dealt with separately.
        choice = findPixelConverter(pixelBase(destination.format), pixelBase(source.format));
        if (choice.kind == ConverterChoice::REFUSED)
            return false;
    }

    bool done = false;
    if (mode == TileMode::TILE) {
        done = tile(destination, source, r, choice);
    } else if (mode == TileMode::UNTILE) {
        done = untile(destination, source, r, choice);
    } else {
        // A linear destination fed from a tiled source is walked bottom up, which turns the
        // picture over.
        const std::int32_t destinationPitch =
            negateDestination ? -destination.pitch : destination.pitch;
        moveRows(choice, firstRow(destination, r.dx, r.dy, destinationPitch),
                 firstRow(source, r.sx, r.sy, source.pitch), r.w, r.h, destinationPitch,
                 source.pitch, rowBytesOf(destination.bitsPerPixel, r.w));
        done = true;
    }
    // The short circuit leaves the destination unswizzled when the move failed.
    return done && swizzleDestination(destination);
}
