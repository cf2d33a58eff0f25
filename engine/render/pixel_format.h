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

// Byte positions of R, G, B, A in the 32-bit layouts 1-4 and of R, G, B in the 24-bit layouts
// 20, 21 (alpha 0 there, unused).
struct ChannelPositions {
    std::uint8_t r, g, b, a;
};
constexpr ChannelPositions channelPositions(std::uint32_t base) {
    switch (base) {
    case 1:
        return {2, 1, 0, 3};
    case 2:
        return {0, 1, 2, 3};
    case 3:
        return {1, 2, 3, 0};
    case 4:
        return {3, 2, 1, 0};
    case 20:
        return {0, 1, 2, 0};
    default: // 21
        return {2, 1, 0, 0};
    }
}

// Bit shifts of the R, G, B, A nibbles in the 4:4:4:4 layouts 10-13.
constexpr ChannelPositions nibbleShifts(std::uint32_t base) {
    switch (base) {
    case 10:
        return {0, 4, 8, 12};
    case 11:
        return {8, 4, 0, 12};
    case 12:
        return {4, 8, 12, 0};
    default: // 13
        return {12, 8, 4, 0};
    }
}

// Bits per pixel of a code (block kinds included); 0 for a code without a known size.
std::uint32_t pixelFormatBitsPerPixel(std::uint32_t code);
bool pixelFormatHasAlpha(std::uint32_t code);
