/*
 * Decodes DXT images on the CPU by handing them to libsquish once the format pairing and both
 * memory sizes have been checked. The block count used for the source check is also available to
 * other code.
 */
#include "engine/render/dxt_decode.h"

#include <squish.h>

#include "engine/render/pixel_format.h"

// Sides round up to whole blocks after widening, so the addition cannot wrap. A 5 x 4 image has 2
// x 1 blocks: 16 bytes for DXT1, 32 for the other kinds.
std::uint64_t dxtBlockBytes(std::uint32_t kind, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t blocks = (std::uint64_t(width) + 3) / 4 * ((std::uint64_t(height) + 3) / 4);
    return blocks * (kind == PIXEL_KIND_DXT1 ? 8 : 16);
}

bool decodeBlockCompressed(const ImageBuffer& destination, const ImageBuffer& source) {
    const std::uint32_t kind = pixelKind(source.format), base = pixelBase(source.format);
    int flags = 0;
    if (kind == PIXEL_KIND_DXT1 && (base == 2 || base == 20))
        flags = squish::kDxt1;
    else if (kind == PIXEL_KIND_DXT3 && base == 2)
        flags = squish::kDxt3;
    else if (kind == PIXEL_KIND_DXT5 && base == 2)
        flags = squish::kDxt5;
    else
        return false;
    // Format 2 is required because the decoder writes four bytes per pixel.
    if (destination.format != 2 || !destination.pixels || !source.pixels)
        return false;
    const std::uint64_t pixelBytes = std::uint64_t(source.width) * source.height * 4;
    // libsquish reads whole blocks and writes tightly packed rows; both sides must hold them.
    if (dxtBlockBytes(kind, source.width, source.height) > source.byteSpan() ||
        pixelBytes > destination.byteSpan() || source.width > INT32_MAX ||
        source.height > INT32_MAX)
        return false;
    squish::DecompressImage(destination.pixels, static_cast<int>(source.width),
                            static_cast<int>(source.height), source.pixels, flags);
    return true;
}
