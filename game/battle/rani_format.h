// The layout of .rani character animation data: the 128-byte header, the page, part, cell,
// anime and palette tables, their record sizes and the pixel-format normalisation of loading.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/core/byte_order.h"

// Header. Bytes 0-3, 32-39 and 60-127 are not read; the writer puts a signature and its version
// at 0 and 60 (a whole-file "RZ" block begins with "RZ" at 0 instead).
constexpr std::uint32_t RANI_HEADER_BYTES = 128;
constexpr std::uint32_t RANI_HEADER_FLAGS = 4;         // u32; bit 0 cleared after loading
constexpr std::uint32_t RANI_HEADER_LOADED_SIZE = 8;   // u32: bytes read from offset 0
constexpr std::uint32_t RANI_HEADER_TOTAL_SIZE = 12;   // u32; the loaded size after loading
constexpr std::uint32_t RANI_HEADER_PAGE_TABLE = 16;   // u32 offset
constexpr std::uint32_t RANI_HEADER_PART_TABLE = 20;   // u32 offset
constexpr std::uint32_t RANI_HEADER_CELL_TABLE = 24;   // u32 offset
constexpr std::uint32_t RANI_HEADER_ANIME_TABLE = 28;  // u32 offset
constexpr std::uint32_t RANI_HEADER_PALETTE_0 = 40;    // u32 offset; 0 = none
constexpr std::uint32_t RANI_HEADER_PALETTE_1 = 44;    // u32 offset; 0 = none
constexpr std::uint32_t RANI_HEADER_PAGE_WIDTH = 48;   // u16 pixels
constexpr std::uint32_t RANI_HEADER_PAGE_HEIGHT = 50;  // u16 pixels
constexpr std::uint32_t RANI_HEADER_PIXEL_FORMAT = 52; // u32 pixel format code
constexpr std::uint32_t RANI_HEADER_PIXEL_SCALE = 56;  // f32; 0 = the default pixel scale
constexpr std::uint32_t RANI_FLAG_CLEARED_ON_LOAD = 0x01;

// Page table: 4 bytes not read, then 20-byte entries: u32 data offset, u32 data size, u32 format
// code, u16 width, u16 height, 4 bytes not read.
constexpr std::uint32_t RANI_PAGE_TABLE_HEAD_BYTES = 4;
constexpr std::uint32_t RANI_PAGE_ENTRY_BYTES = 20;
constexpr std::uint32_t RANI_PAGE_DATA_OFFSET = 0;
constexpr std::uint32_t RANI_PAGE_DATA_SIZE = 4;
constexpr std::uint32_t RANI_PAGE_FORMAT = 8;
constexpr std::uint32_t RANI_PAGE_WIDTH = 12;
constexpr std::uint32_t RANI_PAGE_HEIGHT = 14;
// A page format with this bit holds an "RZ" block of pixels in the format of the other bits.
constexpr std::uint32_t RANI_PAGE_RZ_BIT = 0x80000000u;

// Part table: 4 bytes not read, then 12-byte parts: u16 source x, u16 source y, i16 destination
// x, i16 destination y (pixels, y down), u16 width, u16 height.
constexpr std::uint32_t RANI_PART_TABLE_HEAD_BYTES = 4;
constexpr std::uint32_t RANI_PART_BYTES = 12;

// Cell table: u16 not read, u16 record stride, u16 largest part count, u16 not read, then the
// records. A record: u16 page number (65535 empty), u16 not read, u16 palette number, 4 bytes
// not read, byte horizontal and byte vertical multiplier (0 counts as 1), 2 bytes not read, then
// the part numbers from byte 14 (ended by 65535, by the largest part count or by the stride).
constexpr std::uint32_t RANI_CELL_TABLE_HEAD_BYTES = 8;
constexpr std::uint32_t RANI_CELL_TABLE_STRIDE = 2;
constexpr std::uint32_t RANI_CELL_TABLE_LARGEST = 4;
constexpr std::uint32_t RANI_CELL_PAGE = 0;
constexpr std::uint32_t RANI_CELL_PALETTE = 4;
constexpr std::uint32_t RANI_CELL_MULTIPLIER_X = 10;
constexpr std::uint32_t RANI_CELL_MULTIPLIER_Y = 11;
constexpr std::uint32_t RANI_CELL_PARTS = 14;
// The shortest stride that holds the record's fields and one part number.
constexpr std::uint32_t RANI_CELL_MIN_STRIDE = 16;
// A cell mesh indexes its vertices with 16 bits: 4 a part.
constexpr std::uint32_t RANI_MAX_CELL_PARTS = 16384;

// Anime table: u16 count, u16 not read, then 8-byte entries: byte flags, byte not read, u16 frame
// count (0 = no anime), u32 frame table offset. Frames: one u16 cell number each (one layer) or
// 8 bytes each (u16 layer-0 cell, u16 layer-1 cell, 4 bytes not read).
constexpr std::uint32_t RANI_ANIME_TABLE_HEAD_BYTES = 4;
constexpr std::uint32_t RANI_ANIME_ENTRY_BYTES = 8;
constexpr std::uint32_t RANI_ANIME_FLAGS = 0;
constexpr std::uint32_t RANI_ANIME_FRAME_COUNT = 2;
constexpr std::uint32_t RANI_ANIME_FRAMES = 4;
constexpr std::uint8_t RANI_ANIME_LOOP = 0x01;
constexpr std::uint8_t RANI_ANIME_TWO_LAYERS = 0x02;
constexpr std::uint32_t RANI_ONE_LAYER_FRAME_BYTES = 2;
constexpr std::uint32_t RANI_TWO_LAYER_FRAME_BYTES = 8;

// Palette table: u16 count, u16 stride, 8 bytes not read, then count palettes of 256 colours.
// A colour is alpha, blue, green, red (4 bytes), or for pages of format 120 two bytes of
// nibbles (byte 0: alpha low, blue high; byte 1: green low, red high).
constexpr std::uint32_t RANI_PALETTE_TABLE_HEAD_BYTES = 12;
constexpr std::uint32_t RANI_PALETTE_COLOURS = 256;
constexpr std::uint32_t RANI_PALETTE_BYTES = 1024;
constexpr std::uint32_t RANI_PALETTE_BYTES_120 = 512;

constexpr std::uint16_t RANI_NO_CELL = 65535;
constexpr std::uint16_t RANI_NO_PAGE = 65535;
constexpr std::uint16_t RANI_END_OF_PARTS = 65535;

// Page formats shown through a palette, and the codes whose pages are uploaded as they stand.
constexpr std::uint32_t RANI_FORMAT_PALETTE_16 = 120;
constexpr std::uint32_t RANI_FORMAT_PALETTE_32 = 121;
constexpr std::uint32_t RANI_BLOCK_FORMAT_MASK = 0x87002;

// The header's pixel format as it is kept after loading: 0x100079 becomes 121, 0x100078 becomes
// 120, another code with 0x100000 gets 0x200000 in its place; bit 31 is never part of it.
constexpr std::uint32_t normaliseRaniPixelFormat(std::uint32_t code) {
    code &= ~RANI_PAGE_RZ_BIT;
    if (code == 0x100079)
        return RANI_FORMAT_PALETTE_32;
    if (code == 0x100078)
        return RANI_FORMAT_PALETTE_16;
    if (code & 0x100000)
        return (code & ~0x100000u) | 0x200000u;
    return code;
}

inline float raniReadF32(const std::uint8_t* p) {
    return std::bit_cast<float>(readLe32(p));
}
