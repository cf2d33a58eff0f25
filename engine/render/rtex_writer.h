// Writer of texture files in the layout the RTEX reader and the texture shortcut expect.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"

// A whole RTEX file in a heap-0 block: the picture is width x height inside a texture grid of
// textureWidth x textureHeight pixels of format, whose bytes (exactly the texture buffer of
// that format and grid, as ImageBuffer::init lays it out) are grid. With compress the pixels
// are stored as one "RZ" block. Null when a size does not fit the header's 16-bit fields, the
// picture is larger than the grid, gridSize is not the grid's size, or memory runs out.
RRef<RMemBlock> writeRtexFile(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                              std::uint32_t textureWidth, std::uint32_t textureHeight,
                              const void* grid, std::uint32_t gridSize, bool compress);
