// Moving a rectangle of pixels from one image into another, converting the base layout through
// row converters, the 8x8-tiled layout, the whole-image swizzles and DXT blocks on the way.
#pragma once

#include <cstdint>

#include "engine/render/image_buffer.h"

struct ConvertOptions {
    std::uint32_t copiedWidth = 0;  // written: the rectangle actually copied
    std::uint32_t copiedHeight = 0; // written
    bool blend = false; // read: alpha-blend instead of copying (equal formats 1 or 2 only)
};

// Converts height rows of width pixels, advancing each pointer by its (signed) pitch per row.
using PixelConverter = void (*)(std::uint8_t* destination, const std::uint8_t* source,
                                std::uint32_t width, std::uint32_t height,
                                std::int32_t destinationPitch, std::int32_t sourcePitch);

struct ConverterChoice {
    enum Kind { CONVERT, COPY, REFUSED };
    Kind kind = REFUSED;
    PixelConverter convert = nullptr; // set for CONVERT
};

// The row converter between two base codes: COPY for equal codes, REFUSED for a pair without
// a converter.
ConverterChoice findPixelConverter(std::uint32_t destinationBase, std::uint32_t sourceBase);

// rows rows of rowBytes bytes; the rows may overlap (same image).
void copyRows(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t rows,
              std::int32_t destinationPitch, std::int32_t sourcePitch, std::uint32_t rowBytes);

// Copies the rectangle (sourceX, sourceY, width, height) of source to (destinationX,
// destinationY) of destination, clipped to both. Both descriptors must describe their whole
// memory (|pitch| x height bytes, pitch covering a row, bits per pixel matching the format);
// inconsistent descriptors are refused. False, the destination possibly partly written, when
// the formats cannot be converted or a temporary cannot be had. Nothing copied is success.
bool convertImage(const ImageBuffer& destination, std::int32_t destinationX,
                  std::int32_t destinationY, const ImageBuffer& source, std::int32_t sourceX,
                  std::int32_t sourceY, std::int32_t width, std::int32_t height,
                  ConvertOptions* options);
