// Run-length palette frames (codes 120 and 121): a byte b != 0 is palette entry b, and a zero
// byte is followed by a big-endian 16-bit count of transparent (all-zero) pixels.
#pragma once

#include <cstdint>

#include "engine/render/image_buffer.h"

// Expands the source's bytes (|pitch| x height of them) into 32-bit entries of table at the
// destination's pixels: at most source width x height pixels, never past the destination's
// memory. Answers the pixels written.
std::uint64_t expandRlePalette(const ImageBuffer& destination, const ImageBuffer& source,
                               const std::uint32_t* table);
