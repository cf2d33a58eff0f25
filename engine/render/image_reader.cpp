/*
 * Chooses a parser for an in-memory image file by its leading bytes and returns it already opened.
 * createImageReader passes the block to sniffImageKind, which tests the fixed signatures first and
 * the TGA header last, then allocates the matching reader and opens it. Unknown data, a failed
 * allocation and a refused open all come back as null.
 */
#include "engine/render/image_reader.h"

#include <cstring>
#include <new>

#include "engine/render/bmp_reader.h"
#include "engine/render/jpeg_reader.h"
#include "engine/render/png_reader.h"
#include "engine/render/rtex_reader.h"
#include "engine/render/tga_reader.h"

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

RImageFileReader* newReader(int kind) {
    switch (kind) {
    case IMAGE_KIND_RTEX:
        return new (std::nothrow) RRtexReader;
    case IMAGE_KIND_BMP:
        return new (std::nothrow) RBmpReader;
    case IMAGE_KIND_TGA:
        return new (std::nothrow) RTgaReader;
    case IMAGE_KIND_PNG:
        return new (std::nothrow) RPngReader;
    case IMAGE_KIND_JPEG:
        return new (std::nothrow) RJpegReader;
    default:
        return nullptr;
    }
}

} // namespace

// TGA has no leading signature, so this judges plausibility from bytes 1 to 7, and the caller must
// supply at least eight. Type 2 with bytes 3 to 7 all zero passes; type 1 with the same bytes does
// not.
bool isTgaHeader(const std::uint8_t* bytes) {
    const std::uint8_t mapType = bytes[1], imageType = bytes[2];
    if (mapType > 1)
        return false;
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11)
        return false;
    const bool mapPresent = (bytes[3] | bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    return imageType == 1 ? mapPresent : !mapPresent;
}

int sniffImageKind(const RRef<RMemBlock>& block) {
    if (!block || block->size() < 16)
        return IMAGE_KIND_NONE;
    const std::uint8_t* p = block->data();
    if (std::memcmp(p, "RTEX", 4) == 0)
        return IMAGE_KIND_RTEX;
    if (p[0] == 'B' && p[1] == 'M')
        return IMAGE_KIND_BMP;
    if (std::memcmp(p, PNG_SIGNATURE, 8) == 0)
        return IMAGE_KIND_PNG;
    if (p[0] == 0xFF && p[1] == 0xD8)
        return IMAGE_KIND_JPEG;
    if (isTgaHeader(p))
        return IMAGE_KIND_TGA;
    return IMAGE_KIND_NONE;
}

RRef<RImageFileReader> createImageReader(const RRef<RMemBlock>& block) {
    RRef<RImageFileReader> reader(newReader(sniffImageKind(block)));
    if (!reader || !reader->open(block))
        return nullptr;
    return reader;
}
