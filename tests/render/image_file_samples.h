// Small valid files of every reader kind, made by the project's own writers and the image
// libraries' encoders: shared by the truncation test and the fuzz seed writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/rtex_writer.h"
#include "tests/support/image_fixtures.h"

namespace image_samples {

using image_fixtures::Bytes;

// Builds small RTEX, BMP, TGA, PNG and JPEG files in memory and pairs each with a name and a
// corpus. allSamples fills a fixture, or calls rtex, and passes it to the matching encoder, with
// gradient supplying pixels where exact values do not matter. Corpus and name become the seed's
// path, so a name must be unique within its corpus. The truncation test wants each file read whole
// and every strict prefix refused, so a new sample must not end in bytes its reader can do
// without.
struct Sample {
    std::string name;   // also the seed's file name
    std::string corpus; // fuzz corpus folder
    Bytes bytes;
};

// The i >> 3 term moves the pattern on by one every eight bytes: with seed 1, bytes 0, 1 and 8 are
// 11, 48 and 52.
inline Bytes gradient(std::size_t n, unsigned seed) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i >> 3)) & 0xFF);
    return bytes;
}

inline Bytes rtex(std::uint32_t format, std::uint32_t w, std::uint32_t h, std::uint32_t bytes,
                  bool compress) {
    const Bytes grid = gradient(bytes, format);
    RRef<RMemBlock> file = writeRtexFile(format, w, h, w, h, grid.data(), bytes, compress);
    // Copied out, since this function's reference to the block ends here.
    return Bytes(file->data(), file->data() + file->size());
}

// Needs a heap table (the RTEX writer and RZ packing use heap 0).
inline std::vector<Sample> allSamples() {
    using namespace image_fixtures;
    std::vector<Sample> samples;
    // The byte count must fit the format and size: 4 x 4 at four bytes is 64, 8 x 8 at two is 128,
    // and 8 x 8 as four DXT1 blocks of eight bytes is 32.
    samples.push_back({"rtex_raw_rgba", "rtex", rtex(2, 4, 4, 64, false)});
    samples.push_back({"rtex_rz_4444", "rtex", rtex(13, 8, 8, 128, true)});
    samples.push_back({"rtex_dxt1", "rtex", rtex(0x81002, 8, 8, 32, false)});

    BmpFixture bgr;
    bgr.width = 3;
    bgr.height = 2;
    bgr.data = gradient(24, 1);
    samples.push_back({"bmp_24", "bmp", encodeBmp(bgr)});
    BmpFixture palette;
    palette.width = 5;
    // A negative height stores the rows top-down. Five one-byte indices are padded to eight, so
    // two rows take 16 bytes.
    palette.height = -2;
    palette.bitCount = 8;
    palette.coloursUsed = 4;
    palette.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    palette.data = {0, 1, 2, 3, 1, 0, 0, 0, 3, 2, 1, 0, 2, 0, 0, 0};
    samples.push_back({"bmp_8_palette", "bmp", encodeBmp(palette)});
    BmpFixture rle = palette;
    // Positive again: BMP does not allow run-length data in top-down order.
    rle.height = 3;
    rle.compression = 1;
    rle.data = {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 1, 0, 2, 1, 0, 2, 3, 0, 1};
    samples.push_back({"bmp_rle8", "bmp", encodeBmp(rle)});
    BmpFixture rle4 = rle;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.data = {4, 0x12, 0, 3, 0x30, 0x10, 0, 0, 5, 0x23, 0, 1};
    samples.push_back({"bmp_rle4", "bmp", encodeBmp(rle4)});
    BmpFixture fields;
    fields.width = 2;
    fields.height = 2;
    fields.bitCount = 16;
    fields.compression = 3;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    fields.data = gradient(8, 2);
    samples.push_back({"bmp_565", "bmp", encodeBmp(fields)});

    TgaFixture tga;
    tga.width = 3;
    tga.height = 2;
    tga.pixelDepth = 32;
    tga.data = gradient(24, 3);
    samples.push_back({"tga_32", "tga", encodeTga(tga)});
    TgaFixture tgaRle;
    tgaRle.imageType = 10;
    tgaRle.width = 4;
    tgaRle.height = 2;
    tgaRle.descriptor = 0x20;
    // 0x83 repeats one pixel four times and 0x03 introduces four literal ones: 3 + 12 colour bytes
    // for the eight pixels.
    tgaRle.data = {0x83, 1, 2, 3, 0x03, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    samples.push_back({"tga_rle", "tga", encodeTga(tgaRle)});
    TgaFixture mapped;
    mapped.imageType = 1;
    mapped.width = 3;
    mapped.height = 1;
    mapped.pixelDepth = 8;
    mapped.mapLength = 2;
    mapped.mapEntryBits = 24;
    mapped.colourMap = {0, 0, 255, 0, 255, 0};
    mapped.data = {1, 0, 1};
    samples.push_back({"tga_mapped", "tga", encodeTga(mapped)});

    PngFixture rgb;
    rgb.width = 5;
    rgb.height = 4;
    rgb.rows = gradient(60, 4);
    samples.push_back({"png_rgb", "png", encodePng(rgb)});
    rgb.interlaced = true;
    samples.push_back({"png_interlaced", "png", encodePng(rgb)});
    PngFixture pal;
    pal.width = 6;
    pal.height = 2;
    pal.bitDepth = 2;
    pal.colourType = PNG_COLOR_TYPE_PALETTE;
    pal.palette = {{1, 2, 3}, {40, 50, 60}, {255, 0, 0}, {0, 0, 255}};
    pal.transAlpha = {0, 128};
    // Two bits a pixel, high bits first: 0x1B is 0, 1, 2, 3 and 0x60 adds 1, 2 and four spare
    // bits.
    pal.rows = {0x1B, 0x60, 0xE4, 0x10};
    samples.push_back({"png_palette_trns", "png", encodePng(pal)});
    PngFixture grey16;
    grey16.width = 3;
    grey16.height = 2;
    grey16.bitDepth = 16;
    grey16.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    grey16.rows = gradient(24, 5);
    samples.push_back({"png_grey_alpha_16", "png", encodePng(grey16)});

    samples.push_back({"jpeg_rgb", "jpeg", encodeJpeg(16, 8, 3, gradient(16 * 8 * 3, 6))});
    samples.push_back({"jpeg_grey", "jpeg", encodeJpeg(9, 9, 1, gradient(81, 7))});
    return samples;
}

} // namespace image_samples
