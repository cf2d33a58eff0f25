/*
 * Describes images in memory and reads, writes and allocates their pixels across many formats.
 * ImageBuffer::init derives the row pitch and byte size from a format and dimensions, and
 * createImageBuffer then allocates a block of that size and points the descriptor at it. Pixel
 * access goes through pixelAddress, which hides whether rows are stored top first, bottom first or
 * in 8 x 8 tiles. Colours passed as one 32-bit value hold red in the lowest byte and alpha in the
 * highest. The descriptor does not own its pixels, so the block must be held for as long as they
 * are used.
 */
#include "engine/render/image_buffer.h"

#include <algorithm>

#include "engine/render/image_heaps.h"
#include "engine/render/pixel_format.h"
#include "engine/render/pixel_routines.h"

namespace {

// Working byte by byte avoids any dependence on alignment or host byte order: bytes 12 34 (hex)
// load as 0x1234 big-endian and 0x3412 otherwise. store16 is the mirror image.
std::uint16_t load16(const std::uint8_t* p, bool bigEndian) {
    return static_cast<std::uint16_t>(bigEndian ? p[0] << 8 | p[1] : p[0] | p[1] << 8);
}

void store16(std::uint8_t* p, std::uint16_t word, bool bigEndian) {
    p[bigEndian ? 1 : 0] = static_cast<std::uint8_t>(word);
    p[bigEndian ? 0 : 1] = static_cast<std::uint8_t>(word >> 8);
}

// Red sits in the high field for 31, and for 30 with the swapped flag.
bool redInHighField(std::uint32_t format) {
    // The inequality acts as an exclusive or, so 31 with the flag has blue on top. The flag
    // therefore changes the field order here and the byte order where the word is loaded or
    // stored.
    return (pixelBase(format) == 31) != ((format & PIXEL_SWAPPED_565) != 0);
}

// Packs a colour into p in one of the layouts writePixel and writePaletteEntry share; false
// for a layout it does not know.
bool packColour(std::uint8_t* p, std::uint32_t format, std::uint8_t r, std::uint8_t g,
                std::uint8_t b, std::uint8_t a) {
    const std::uint32_t base = pixelBase(format);
    switch (base) {
    case 1:
    case 2:
    case 3:
    case 4: {
        const ChannelPositions at = channelPositions(base);
        p[at.r] = r;
        p[at.g] = g;
        p[at.b] = b;
        p[at.a] = a;
        return true;
    }
    case 20:
    case 21: {
        // These layouts have no alpha byte, so a is dropped and readPixel reports 255.
        const ChannelPositions at = channelPositions(base);
        p[at.r] = r;
        p[at.g] = g;
        p[at.b] = b;
        return true;
    }
    case 10:
    case 11:
    case 12:
    case 13: {
        const ChannelPositions s = nibbleShifts(base);
        store16(p,
                static_cast<std::uint16_t>((r >> 4) << s.r | (g >> 4) << s.g | (b >> 4) << s.b |
                                           (a >> 4) << s.a),
                false);
        return true;
    }
    case 30:
    case 31: {
        const bool redHigh = redInHighField(format);
        // For 31 without the flag, r = 255, g = 128, b = 8 gives fields 31, 32 and 1, the word
        // 0xFC01, stored as bytes 01 FC. With the flag the word is 0x0C1F, stored as 0C 1F.
        const std::uint32_t high = redHigh ? r >> 3 : b >> 3;
        const std::uint32_t low = redHigh ? b >> 3 : r >> 3;
        store16(p, static_cast<std::uint16_t>(high << 11 | (g >> 2) << 5 | low),
                (format & PIXEL_SWAPPED_565) != 0);
        return true;
    }
    default:
        // Not an error for writePixel, which goes on to try the layouts it handles itself.
        return false;
    }
}

} // namespace

const std::uint8_t tileOrderX[64] = {
    0, 1, 0, 1, 2, 3, 2, 3, 0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 4, 5, 4, 5, 6, 7, 6, 7,
    0, 1, 0, 1, 2, 3, 2, 3, 0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 4, 5, 4, 5, 6, 7, 6, 7,
};
const std::uint8_t tileOrderY[64] = {
    0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3, 0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3,
    4, 4, 5, 5, 4, 4, 5, 5, 6, 6, 7, 7, 6, 6, 7, 7, 4, 4, 5, 5, 4, 4, 5, 5, 6, 6, 7, 7, 6, 6, 7, 7,
};

bool intersectRect(ImageRect& out, const ImageRect& a, const ImageRect& b) {
    // Built in a local first, so out may be one of the inputs.
    const ImageRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    // The subtraction is done in 64 bits because the edges may span more than an int32 holds.
    // Right and bottom are exclusive, so rectangles that only touch count as empty.
    if (std::int64_t(r.right) - r.left <= 0 || std::int64_t(r.bottom) - r.top <= 0) {
        out = {};
        return false;
    }
    out = r;
    return true;
}

std::uint32_t ImageBuffer::init(std::uint32_t newFormat, std::uint32_t newWidth,
                                std::uint32_t newHeight) {
    format = newFormat;
    width = newWidth;
    height = newHeight;
    bitsPerPixel = pixelFormatBitsPerPixel(newFormat);
    // Any earlier pixel pointer is forgotten, not freed; the caller sets a new one after init.
    pixels = nullptr;
    const std::uint64_t w = newWidth;
    std::uint64_t rowBytes = 0;
    switch (bitsPerPixel) {
    case 1:
        // Rows of packed pixels round up to whole bytes: 9 pixels at 1 bit take (9 + 7) / 8 = 2
        // bytes.
        rowBytes = (w + 7) / 8;
        break;
    case 2:
        rowBytes = (w + 3) / 4;
        break;
    case 4:
        rowBytes = (w + 1) / 2;
        break;
    case 8:
    case 16:
    case 24:
    case 32:
    case 64:
        rowBytes = w * (bitsPerPixel / 8);
        break;
    default:
        return 0;
    }
    const std::uint64_t total = rowBytes * newHeight;
    // The product could wrap only when rowBytes is already over INT32_MAX, and the first test
    // refuses that. At 32 bits, 32768 x 32768 needs exactly 2^32 bytes and is refused too. Pitch 0
    // tells createImageBuffer about the refusal.
    if (rowBytes > INT32_MAX || total > UINT32_MAX) {
        pitch = 0;
        return 0;
    }
    pitch = static_cast<std::int32_t>(rowBytes);
    return static_cast<std::uint32_t>(total);
}

std::uint64_t ImageBuffer::byteSpan() const {
    const std::int64_t p = pitch;
    // Widened before negating, since the lowest int32 has no positive counterpart in 32 bits.
    return static_cast<std::uint64_t>(p < 0 ? -p : p) * height;
}

std::uint8_t* ImageBuffer::pixelAddress(std::uint32_t x, std::uint32_t y) const {
    const std::uint64_t bytes = bitsPerPixel / 8;
    const std::int64_t p = pitch;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(p < 0 ? -p : p);
    if (format & PIXEL_TILED_MASK) {
        // Tiled images count rows from the bottom, whatever the sign of the pitch. A y past the
        // height wraps here, but the test below rejects it before the offset is used.
        const std::uint64_t yb = std::uint64_t(height) - 1 - y;
        // In a 16 x 16 image of 32 bits, pixel (9, 2) has yb = 13: one row of tiles is 8 * 64 =
        // 512 bytes, one tile across is 256, and the place inside the tile is added to 768.
        const std::uint64_t offset =
            8 * magnitude * (yb / 8) + bytes * (64 * (x / 8) + tileIndexOf(x % 8, yb % 8));
        // Sizes that are not multiples of 8 leave partial tiles. At 12 x 8 and 32 bits the span is
        // 384 bytes, yet the second tile starts at 256 and a full one needs 256 more, so some
        // pixels have no address.
        if (y >= height || offset + bytes > byteSpan())
            return nullptr;
        return pixels + offset;
    }
    // A negative pitch means the bottom row is stored first, with pixels still at the lowest
    // address: at pitch -64 and height 16, y = 0 is row 15, byte 960. This branch checks no
    // bounds, so x and y must lie inside the image.
    const std::uint64_t row = p >= 0 ? y : std::uint64_t(height) - 1 - y;
    return pixels + row * magnitude + x * bytes;
}

void ImageBuffer::readPixel(std::uint32_t x, std::uint32_t y, std::uint8_t out[4]) const {
    // Cleared first, so a pixel without an address or a format not listed below reads as four
    // zeros.
    out[0] = out[1] = out[2] = out[3] = 0;
    const std::uint8_t* p = pixelAddress(x, y);
    if (!p)
        return;
    const std::uint32_t base = pixelBase(format);
    switch (base) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 20:
    case 21: {
        const ChannelPositions at = channelPositions(base);
        out[0] = p[at.r];
        out[1] = p[at.g];
        out[2] = p[at.b];
        out[3] = base < 20 ? p[at.a] : 255;
        break;
    }
    case 10:
    case 11:
    case 12:
    case 13: {
        const ChannelPositions s = nibbleShifts(base);
        const std::uint16_t word = load16(p, false);
        // The shifted word is passed unmasked, so higher fields may remain above the wanted bits
        // and the widen helpers have to ignore them. The 5 and 6 bit fields below rely on the
        // same.
        out[0] = widenNibble(word >> s.r);
        out[1] = widenNibble(word >> s.g);
        out[2] = widenNibble(word >> s.b);
        out[3] = widenNibble(word >> s.a);
        break;
    }
    case 30:
    case 31: {
        const std::uint16_t word = load16(p, (format & PIXEL_SWAPPED_565) != 0);
        const bool redHigh = redInHighField(format);
        out[0] = widen5(redHigh ? word >> 11 : word);
        out[1] = widen6(word >> 5);
        out[2] = widen5(redHigh ? word : word >> 11);
        out[3] = 255;
        break;
    }
    case 40:
        out[0] = out[1] = out[2] = p[0];
        out[3] = 255;
        break;
    case 50:
    case 51:
        out[0] = out[1] = out[2] = p[base == 50 ? 0 : 1];
        out[3] = p[base == 50 ? 1 : 0];
        break;
    case 52:
    case 53: {
        const std::uint8_t high = widenNibble(p[0] >> 4), low = widenNibble(p[0]);
        out[0] = out[1] = out[2] = base == 52 ? high : low;
        out[3] = base == 52 ? low : high;
        break;
    }
    case 60:
        // Only alpha is stored, so the colour channels stay 0.
        out[3] = p[0];
        break;
    case 100:
    case 101:
    case 120:
    case 121:
        // The byte is handed over unchanged in the first channel; the other three, alpha included,
        // stay 0.
        out[0] = p[0];
        break;
    default:
        break;
    }
}

void ImageBuffer::writePixel(std::uint32_t x, std::uint32_t y, std::uint32_t value) const {
    std::uint8_t* p = pixelAddress(x, y);
    if (!p)
        return;
    // 0x80FF4020 splits into r = 0x20, g = 0x40, b = 0xFF, a = 0x80.
    const auto r = static_cast<std::uint8_t>(value), g = static_cast<std::uint8_t>(value >> 8),
               b = static_cast<std::uint8_t>(value >> 16),
               a = static_cast<std::uint8_t>(value >> 24);
    if (packColour(p, format, r, g, b, a))
        return;
    switch (pixelBase(format)) {
    case 40:
    case 100:
    case 101:
    case 120:
    case 121:
        // One-channel formats take the red byte and ignore the rest, so a grey level has to be
        // passed in red.
        p[0] = r;
        break;
    case 50:
        p[0] = r;
        p[1] = a;
        break;
    case 51:
        p[0] = a;
        p[1] = r;
        break;
    case 52:
        // r = 0x9C and a = 0x5F give 0x90 | 0x05 = 0x95; the low four bits of each are lost.
        p[0] = static_cast<std::uint8_t>((r & 0xF0) | (a >> 4));
        break;
    case 53:
        p[0] = static_cast<std::uint8_t>((a & 0xF0) | (r >> 4));
        break;
    case 60:
        p[0] = a;
        break;
    default:
        break;
    }
}

void ImageBuffer::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::uint32_t value) const {
    // A negative size extends left or up from the start: x = 10 with w = -4 covers columns 6 to 9.
    // The sums are 64-bit so that they cannot overflow before being clamped.
    const std::int64_t x1 = std::int64_t(x) + w, y1 = std::int64_t(y) + h;
    auto clampInt = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    const ImageRect wanted{
        clampInt(std::min<std::int64_t>(x, x1)), clampInt(std::min<std::int64_t>(y, y1)),
        clampInt(std::max<std::int64_t>(x, x1)), clampInt(std::max<std::int64_t>(y, y1))};
    const ImageRect whole{0, 0, clampInt(width), clampInt(height)};
    ImageRect r;
    // Clipping to the image is what keeps the loop in bounds, as pixelAddress does not check
    // linear images.
    if (!intersectRect(r, wanted, whole))
        return;
    for (std::int32_t row = r.top; row < r.bottom; ++row)
        for (std::int32_t column = r.left; column < r.right; ++column)
            writePixel(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row), value);
}

void writePaletteEntry(void* table, std::uint32_t i, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a, bool swapped, std::uint32_t format) {
    const std::uint32_t base = pixelBase(format);
    const std::uint32_t bytes = pixelFormatBitsPerPixel(base) / 8;
    // Limited to the formats packColour can write; anything else leaves the table untouched.
    const bool known = (base >= 1 && base <= 4) || (base >= 10 && base <= 13) || base == 20 ||
                       base == 21 || base == 30 || base == 31;
    if (!table || !known)
        return;
    // Rebuilt from the base, so flags in format are dropped and the swapped parameter alone
    // decides. It matters only for 30 and 31.
    const std::uint32_t code = swapped ? base | PIXEL_SWAPPED_565 : base;
    packColour(static_cast<std::uint8_t*>(table) + std::uint64_t(i) * bytes, code, r, g, b, a);
}

RRef<RMemBlock> allocateImageBlock(std::uint32_t format, std::uint32_t width,
                                   std::uint32_t height) {
    // The descriptor is discarded on return; the caller gets just the block.
    ImageBuffer image;
    return createImageBuffer(format, width, height, imageHeapId, image);
}

RRef<RMemBlock> createImageBuffer(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                                  int heapId, ImageBuffer& out) {
    // Size 0 alone is not a refusal: a zero width or height also gives it, and such an image still
    // goes on to the allocation.
    const std::uint32_t size = out.init(format, width, height);
    // A described image of bytes that do not fit 32 bits is refused, not allocated short.
    if (size == 0 && out.pitch == 0 && out.bitsPerPixel != 0 && width != 0 && height != 0)
        return nullptr;
    // A negative heapId selects the image heap.
    RRef<RMemBlock> block = RMemBlock_heap::create(size, 4, heapId < 0 ? imageHeapId : heapId);
    // If the allocation fails, out keeps its format and size, with pixels left null by init.
    if (block)
        out.pixels = block->data();
    return block;
}
