/*
 * Expands zero-run-length palette data into 32-bit pixels. A linear destination is written
 * directly. A tiled one goes through two scratch buffers: the stream is expanded into the first,
 * its tiles are laid out as rows in the second, and those rows are copied bottom-up into the real
 * pixels.
 */
#include "engine/render/rle_palette.h"

#include <algorithm>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/render/bit_routines.h"
#include "engine/render/image_heaps.h"
#include "engine/render/image_tiles.h"
#include "engine/render/pixel_format.h"

std::uint64_t expandRlePalette(const ImageBuffer& destination, const ImageBuffer& source,
                               const std::uint32_t* table) {
    if (!destination.pixels || !source.pixels || !table)
        return 0;
    const std::uint64_t wanted = std::uint64_t(source.width) * source.height;
    // Bounds every write below, so neither a long run nor surplus input can pass the destination's
    // end.
    const std::uint64_t capacity = std::min(wanted, destination.byteSpan() / 4);
    const std::uint8_t* in = source.pixels;
    const std::uint8_t* const end = in + source.byteSpan();
    std::uint8_t* out = destination.pixels;
    std::uint64_t written = 0;
    while (written < capacity && in < end) {
        const std::uint8_t b = *in++;
        if (b != 0) {
            std::memcpy(out + written * 4, &table[b], 4);
            ++written;
            continue;
        }
        // A zero byte without its full two-byte count ends the expansion; the pixels so far stand.
        if (end - in < 2)
            break;
        // Bytes 0x01 0x2C make 1 * 256 + 44 = 300 pixels. A count of 0 writes nothing and reading
        // goes on.
        const std::uint64_t count = std::uint64_t(in[0]) << 8 | in[1];
        in += 2;
        const std::uint64_t run = std::min(count, capacity - written);
        std::memset(out + written * 4, 0, run * 4);
        written += run;
    }
    return written;
}

bool ImageBuffer::decodeRlePalette(ImageBuffer& destination, const ImageBuffer& source,
                                   const std::uint32_t* table) {
    if ((destination.format & PIXEL_TILED_MASK) == 0) {
        expandRlePalette(destination, source, table);
        return true;
    }
    const std::uint64_t span = destination.byteSpan();
    // The tile copy below works on 4-byte pixels, so other depths are refused.
    if (span > UINT32_MAX || destination.bitsPerPixel != 32)
        return false;
    auto* a = static_cast<std::uint8_t*>(heapAlloc(defaultHeapId, span ? span : 1, 4));
    auto* b = static_cast<std::uint8_t*>(heapAlloc(defaultHeapId, span ? span : 1, 4));
    if (!a || !b) {
        heapFree(defaultHeapId, a);
        heapFree(defaultHeapId, b);
        return false;
    }
    // Pixels that a short stream never reaches, and tiles that are not copied, come out as zero.
    std::memset(a, 0, span);
    std::memset(b, 0, span);
    std::uint8_t* const real = destination.pixels;
    // The expansion takes its limits from destination, so only the pixel pointer is swapped for
    // the scratch buffer and put back right after.
    destination.pixels = a;
    expandRlePalette(destination, source, table);
    destination.pixels = real;

    const std::int64_t signedPitch = destination.pitch;
    const std::uint64_t pitch =
        static_cast<std::uint64_t>(signedPitch < 0 ? -signedPitch : signedPitch);
    const std::uint32_t height = destination.height;
    // Frames taller than 8192 rows have no pad.
    const std::int32_t rows = height > 8192 ? 8192 : static_cast<std::int32_t>(height);
    // Padding in tile rows of 8. If 200 rows round up to 256, pad is 56 / 8 = 7, and the loop
    // below copies the 18 tile rows from 7 to 24.
    const std::uint32_t pad = static_cast<std::uint32_t>(nextPow2Clamped(rows) - rows) / 8;
    // A tile row is 32 bytes wide (8 pixels of 4 bytes) and a whole tile is 256 bytes, hence the
    // two step sizes in the copy.
    const std::uint64_t tilesPerRow = std::min<std::uint64_t>(destination.width / 8, pitch / 32);
    // Only tile rows that lie wholly inside the frame are read.
    for (std::uint64_t r = 0; r < height / 8 && (pad + r + 1) * 8 <= height; ++r)
        for (std::uint64_t i = 0; i < tilesPerRow; ++i)
            copyTileToLinear(b + r * 8 * pitch + i * 32, a + (pad + r) * 8 * pitch + i * 256,
                             static_cast<std::int32_t>(pitch), 4);
    // Row 0 of the scratch buffer becomes the last row of the destination.
    for (std::uint32_t j = 0; j < height; ++j)
        std::memcpy(real + std::uint64_t(height - 1 - j) * pitch, b + std::uint64_t(j) * pitch,
                    pitch);
    heapFree(defaultHeapId, b);
    heapFree(defaultHeapId, a);
    return true;
}
