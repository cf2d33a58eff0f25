// CPU decoding of DXT1, DXT3 and DXT5 blocks into R, G, B, A bytes through libsquish.
#pragma once

#include "engine/render/image_buffer.h"

// Decodes the source's blocks (DXT1 with base 2 or 20, DXT3 or DXT5 with base 2) into the
// destination, which must be format 2 with room for source width x height tightly packed
// pixels. False for any other pairing, or when the source's memory holds fewer blocks than its
// size needs.
bool decodeBlockCompressed(const ImageBuffer& destination, const ImageBuffer& source);

// Bytes of the 4x4 blocks a DXT image of that size needs (partial blocks count whole).
std::uint64_t dxtBlockBytes(std::uint32_t kind, std::uint32_t width, std::uint32_t height);
