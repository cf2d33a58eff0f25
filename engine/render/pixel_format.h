// Pixel format codes: a 32-bit word whose low 12 bits name the base layout, bits 12-19 a block
// kind, and higher bits layout flags (8x8 tiles, whole-image swizzles, swapped 5-6-5 words).
#pragma once

#include <cstdint>

constexpr std::uint32_t PIXEL_BASE_MASK = 0xFFF;
constexpr std::uint32_t PIXEL_KIND_MASK = 0xFF000;
// Run-length BMP data that must be decoded first.
constexpr std::uint32_t PIXEL_KIND_BMP_RLE = 0xFF000;
constexpr std::uint32_t PIXEL_KIND_DXT1 = 0x81000;
constexpr std::uint32_t PIXEL_KIND_DXT3 = 0x82000;
constexpr std::uint32_t PIXEL_KIND_DXT5 = 0x84000;
// 8x8 tiles, rows counted from the bottom.
constexpr std::uint32_t PIXEL_TILED_MASK = 0x300000;
// Whole-image Morton orders: row from the even index bits, or column from the even bits.
constexpr std::uint32_t PIXEL_MORTON_YX = 0x400000;
constexpr std::uint32_t PIXEL_MORTON_XY = 0x800000;
// Row-major 8x8 tiles with Morton order inside each tile.
constexpr std::uint32_t PIXEL_TILES8 = 0x2000000;
// Codes 30 and 31 stored as big-endian words with their 5-bit fields exchanged.
constexpr std::uint32_t PIXEL_SWAPPED_565 = 0x10000000;

constexpr std::uint32_t pixelBase(std::uint32_t code) {
    return code & PIXEL_BASE_MASK;
}
constexpr std::uint32_t pixelKind(std::uint32_t code) {
    return code & PIXEL_KIND_MASK;
}
constexpr bool isDxtKind(std::uint32_t kind) {
    return kind == PIXEL_KIND_DXT1 || kind == PIXEL_KIND_DXT3 || kind == PIXEL_KIND_DXT5;
}

// Bits per pixel of a code (block kinds included); 0 for a code without a known size.
std::uint32_t pixelFormatBitsPerPixel(std::uint32_t code);
bool pixelFormatHasAlpha(std::uint32_t code);
