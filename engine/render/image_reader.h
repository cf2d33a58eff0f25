// The family of image-file readers: a reader parses a whole file held in a memory block, says
// what it holds, decodes it when it is compressed or encoded, and hands the pixels out as an
// ImageBuffer with the block that owns them. Every length, offset and index in the file is
// checked against the block; bad files are refused, never overread.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/image_buffer.h"

// File kinds, as sniffImageKind and fileKind answer them.
constexpr int IMAGE_KIND_NONE = 0;
constexpr int IMAGE_KIND_RTEX = 2;
constexpr int IMAGE_KIND_BMP = 3;
constexpr int IMAGE_KIND_TGA = 4;
constexpr int IMAGE_KIND_PNG = 5;
constexpr int IMAGE_KIND_JPEG = 6;

// Sides larger than this are refused by every reader.
constexpr std::uint32_t IMAGE_MAX_SIDE = 32768;

// Index pixels with a 256-entry colour table in layout 2 (R, G, B, A).
struct PalettedImage {
    std::uint8_t* indices = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t pitch = 0;
    std::uint8_t* colourTable = nullptr;
    std::uint32_t colourTableFormat = 2;
    std::uint32_t colourCount = 256;
};

class RImageFileReader : public RObject {
public:
    // Closes first, then parses the header; false when the data is not of the reader's kind,
    // is not supported, or does not hold what its header claims. RTEX, BMP and TGA readers
    // keep a reference to the block; PNG and JPEG readers do not, so their caller keeps the
    // block alive until decoding is done.
    virtual bool open(const RRef<RMemBlock>& block) = 0;
    virtual void close() {}
    virtual int fileKind() const { return IMAGE_KIND_NONE; }
    virtual bool hasAlpha() const { return false; }
    virtual bool isBottomUp() const { return false; }
    // True when getImage has no pixels before decode succeeded.
    virtual bool needsDecode() const { return false; }
    virtual bool hasPalette() const { return false; }
    virtual int width() const { return 0; }
    virtual int height() const { return 0; }
    // The pixel grid a texture allocates; the picture occupies its top-left corner.
    virtual int textureWidth() const { return width(); }
    virtual int textureHeight() const { return height(); }
    virtual int bitsPerPixel() const { return 0; }
    virtual int pitch() const { return 0; }
    // The code a texture built from the file should use; getImage may hold another layout.
    virtual std::uint32_t pixelFormat() const { return 0; }
    // Describes the pixels held and answers a new reference to the block that owns them; null
    // when there are none in a layout the reader hands out (then out is not to be used).
    virtual RRef<RMemBlock> getImage(ImageBuffer& out) const {
        (void)out;
        return nullptr;
    }
    virtual bool decode(int heapId) {
        (void)heapId;
        return false;
    }
    virtual bool decodeInto(void* buffer, std::uint32_t size) {
        (void)buffer;
        (void)size;
        return false;
    }
    virtual RRef<RMemBlock> getPalettedImage(PalettedImage& out) const {
        (void)out;
        return nullptr;
    }
    virtual bool decodePaletted(int heapId) {
        (void)heapId;
        return false;
    }
    // First byte of the raw pixel data inside the file or of the decoded data; null if none.
    virtual const std::uint8_t* pixels() const { return nullptr; }
};

// The kind of a file by its first bytes; 0 for a null block, one shorter than 16 bytes, or
// no known signature.
int sniffImageKind(const RRef<RMemBlock>& block);
// The 18-byte TGA header test: colour-map type 0 or 1, image type 1, 2, 3, 10 or 11, and a
// colour map present exactly for type 1.
bool isTgaHeader(const std::uint8_t* bytes);

// The reader of the block's kind, opened on it; null for an unknown kind or a failed open.
RRef<RImageFileReader> createImageReader(const RRef<RMemBlock>& block);
