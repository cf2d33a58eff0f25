// Whole-image swizzled orders, applied and removed in place: Morton order with the row or the
// column from the even index bits, and row-major 8x8 tiles with Morton order inside. Sides must
// be powers of two; DXT images are reordered by 4x4 blocks.
#pragma once

#include <cstdint>

#include "engine/render/image_buffer.h"

struct ElementGeometry {
    std::uint32_t elementsPerRow = 0;
    std::uint32_t rows = 0;
    std::uint32_t elementBytes = 0;
    std::uint32_t rowBytes = 0;
};

struct MortonMasks {
    std::uint32_t n = 0;
    std::uint32_t low = 0;
    std::uint32_t rowExtra = 0;
    std::uint32_t columnExtra = 0;
};

// False for formats below 8 bits per pixel (or without a size).
bool getElementGeometry(const ImageBuffer& image, ElementGeometry& out);
void initMortonMasks(std::uint32_t elementsPerRow, std::uint32_t rows, MortonMasks& out);

// Even bits of v packed down: bits 0, 2, 4, ... to bits 0, 1, 2, ...
std::uint32_t evenBits(std::uint32_t v);

// False, image unchanged, for a side that is not a power of two, elements below 8 bits, memory
// smaller than the packed rows, or when the working copy cannot be allocated.
bool swizzleMortonYX(const ImageBuffer& image);
bool unswizzleMortonYX(const ImageBuffer& image);
bool swizzleMortonXY(const ImageBuffer& image);
bool unswizzleMortonXY(const ImageBuffer& image);
bool swizzleTiles8(const ImageBuffer& image);
bool unswizzleTiles8(const ImageBuffer& image);
