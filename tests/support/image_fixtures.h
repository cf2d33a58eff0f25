// Test helper: image files built in code. PNG and JPEG through the libraries' own encoders,
// BMP and TGA laid out byte by byte, and the bytes wrapped into memory blocks.
#pragma once

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/render/image_buffer.h"
#include "engine/render/image_reader.h"

namespace image_fixtures {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// The 8-bit RGBA pixels of a PNG file through libpng's simplified reader; false when it cannot
// be read.
inline bool readPngFile(const std::string& path, int& width, int& height, Bytes& rgba) {
    // libpng refuses a png_image whose version field is not set, and it expects the remaining
    // fields to start at zero.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is set after the header is read and before the size is taken, because
    // PNG_IMAGE_SIZE multiplies width, height and the bytes of the chosen format: a 3 x 2 image
    // needs 3 x 4 x 2 = 24 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // A row stride of 0 means tightly packed rows, top row first. No background colour is needed
    // because the output keeps its alpha.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// The reader's pixel (x, y) as R, G, B, A; all zero when it hands out no image.
inline Rgba pixelOf(const RImageFileReader& reader, std::uint32_t x, std::uint32_t y) {
    ImageBuffer image;
    Rgba out{};
    if (reader.getImage(image))
        image.readPixel(x, y, out.data());
    return out;
}

inline RRef<RMemBlock> toBlock(const Bytes& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    // A block that could not be created is returned as a null reference. An empty vector may have
    // a null data pointer, so the copy is skipped for it.
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

// Stores the low 16 bits of v, low byte first, so 0x1234 becomes 34 12. It overwrites and never
// grows the vector, so out must already reach at + 2 bytes.
inline void put16(Bytes& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// The low half goes first, which makes the whole word little-endian: 0x00000036 becomes 36 00 00
// 00.
inline void put32(Bytes& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v);
    put16(out, at + 2, v >> 16);
}

// ---- PNG ----

struct PngFixture {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> transAlpha; // tRNS for palette images
    bool hasTransColour = false;
    png_color_16 transColour{}; // tRNS for grey and RGB images
    // Holds height x pngRowBytes bytes, in plain top-to-bottom order even when interlaced is set.
    Bytes rows;                 // height rows, packed as the PNG stores them
};

// The bytes of one packed row, rounded up because each row starts on a byte boundary. Five palette
// pixels of 1 bit give (5 + 7) / 8 = 1 byte; three RGB pixels of 16 bits give (144 + 7) / 8 = 18.
inline int pngRowBytes(const PngFixture& fixture) {
    const int channels = fixture.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : fixture.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : fixture.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                           : 1;
    return (fixture.width * channels * fixture.bitDepth + 7) / 8;
}

// libpng hands over the file in pieces of varying length; each is appended to the vector that
// encodePng registered as the io pointer.
inline void pngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes encodePng(const PngFixture& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the jump point must be set before the first
    // call that can fail. The write structures are freed before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG fixture could not be encoded");
    }
    png_set_write_fn(png, &out, pngWriteToVector, nullptr);
    // The header comes first because libpng checks the palette and transparency against its colour
    // type and bit depth.
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    // Alpha entry i belongs to palette entry i; palette entries past the end of transAlpha stay
    // opaque.
    if (!fixture.transAlpha.empty())
        png_set_tRNS(png, info, fixture.transAlpha.data(),
                     static_cast<int>(fixture.transAlpha.size()), nullptr);
    if (fixture.hasTransColour)
        png_set_tRNS(png, info, nullptr, 0, &fixture.transColour);
    // Writes the signature and the chunks that precede the pixels, so the palette and transparency
    // must be set by now.
    png_write_info(png, info);
    // With this on, libpng picks the pixels of each Adam7 pass out of the full rows itself.
    if (fixture.interlaced)
        png_set_interlace_handling(png);
    std::vector<png_bytep> rows(fixture.height);
    const int rowBytes = pngRowBytes(fixture);
    // libpng takes non-const row pointers, hence the cast. Row y starts y x rowBytes into the
    // packed pixels.
    for (int y = 0; y < fixture.height; ++y)
        rows[y] = const_cast<png_bytep>(fixture.rows.data()) + y * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA PNG of the given pixels (R, G, B, A per pixel, top row first).
inline Bytes encodePngRgba(int width, int height, const Bytes& rgba) {
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The bit depth stays at its default of 8, so rgba must hold width x height x 4 bytes.
    fixture.rows = rgba;
    return encodePng(fixture);
}

// ---- JPEG ----

// components 1 (grey), 3 (RGB) or 4 (CMYK); pixels top row first, interleaved.
inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixels,
                        int quality = 90) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before the compressor is created, since creation can
    // already report an error. The standard handler ends the process on a fatal one.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer and size 0, the library allocates the output itself and enlarges
    // it as needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. They also reset the quality, so
    // the quality is set afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which therefore serves as the loop counter. At
    // width 4 with 3 components, scanline 2 starts at byte 24.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data()) +
                       std::size_t(info.next_scanline) * width * components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // buffer and size are final only after jpeg_finish_compress, so the copy waits for it.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor leaves the output buffer to the caller, who must free it.
    std::free(buffer);
    return out;
}

// ---- BMP ----

struct BmpFixture {
    std::int32_t width = 1;
    std::int32_t height = 1; // positive: bottom-up rows
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t headerSize = 40;
    std::vector<std::uint32_t> masks;   // R, G, B(, A) for compression 3
    std::vector<std::uint32_t> colours; // 0x00RRGGBB entries of the colour table
    Bytes data;                         // pixel data as stored
};

inline Bytes encodeBmp(const BmpFixture& fixture) {
    // Only a 40-byte header is followed by separate masks; a longer one holds them inside itself,
    // at the same file offset 54.
    const bool masksAfterHeader = fixture.compression == 3 && fixture.headerSize == 40;
    const std::size_t tableStart = 14 + fixture.headerSize + (masksAfterHeader ? 12 : 0);
    // With a 40-byte header and two colours, the table starts at 54 and the pixels at 62.
    // Compression 3 adds 12 bytes of masks and moves these to 66 and 74.
    const std::size_t dataOffset = tableStart + 4 * fixture.colours.size();
    // Zero-filled, so the header fields not written below read as 0.
    Bytes out(dataOffset + fixture.data.size(), 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<std::uint32_t>(out.size()));
    put32(out, 10, static_cast<std::uint32_t>(dataOffset));
    put32(out, 14, fixture.headerSize);
    put32(out, 18, static_cast<std::uint32_t>(fixture.width));
    // A negative height keeps its two's complement bits, which BMP readers take as top-down rows.
    put32(out, 22, static_cast<std::uint32_t>(fixture.height));
    put16(out, 26, 1);
    put16(out, 28, fixture.bitCount);
    put32(out, 30, fixture.compression);
    put32(out, 34, static_cast<std::uint32_t>(fixture.data.size()));
    // Written as given; the room for the table comes from colours.size() alone.
    put32(out, 46, fixture.coloursUsed);
    // Masks stop where the colour table starts. With a 40-byte header and compression 3 that is
    // 66, so three fit and a fourth is dropped; with compression 0 none is written.
    for (std::size_t i = 0; i < fixture.masks.size() && 54 + 4 * i + 4 <= tableStart; ++i)
        put32(out, 54 + 4 * i, fixture.masks[i]);
    // Little-endian storage turns 0x00RRGGBB into the bytes B, G, R, 0, the order of a BMP colour
    // table.
    for (std::size_t i = 0; i < fixture.colours.size(); ++i)
        put32(out, tableStart + 4 * i, fixture.colours[i]);
    std::copy(fixture.data.begin(), fixture.data.end(), out.begin() + dataOffset);
    return out;
}

// ---- TGA ----

struct TgaFixture {
    std::uint8_t imageType = 2;
    std::uint16_t width = 1;
    std::uint16_t height = 1;
    std::uint8_t pixelDepth = 24;
    std::uint8_t descriptor = 0; // 0x20: top-down rows
    Bytes id;
    // Counts entries, not bytes: 256 entries of 24 bits need 768 bytes in colourMap.
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    Bytes colourMap;
    Bytes data;
};

inline Bytes encodeTga(const TgaFixture& fixture) {
    // The fixed 18-byte header; the first map entry and the image origin stay 0.
    Bytes out(18, 0);
    // The length field is one byte, so an id can have at most 255 bytes.
    out[0] = static_cast<std::uint8_t>(fixture.id.size());
    out[1] = fixture.mapLength ? 1 : 0;
    out[2] = fixture.imageType;
    put16(out, 5, fixture.mapLength);
    out[7] = fixture.mapEntryBits;
    put16(out, 12, fixture.width);
    put16(out, 14, fixture.height);
    out[16] = fixture.pixelDepth;
    out[17] = fixture.descriptor;
    // Readers find the pixels by skipping the id and then the map, so this order is fixed by the
    // format.
    out.insert(out.end(), fixture.id.begin(), fixture.id.end());
    out.insert(out.end(), fixture.colourMap.begin(), fixture.colourMap.end());
    out.insert(out.end(), fixture.data.begin(), fixture.data.end());
    return out;
}

} // namespace image_fixtures
