// "RZ" blocks: the engine's zlib-compressed payload. Header: "RZ", then the uncompressed size
// as a big-endian u32, then a zlib stream. zlib's working memory comes from heap 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"

constexpr std::size_t RZ_HEADER_SIZE = 6;
// A claimed output size is capped before anything is allocated: never above this, and never
// above what the compressed bytes can expand to (deflate's ratio is at most 1032 to 1).
constexpr std::uint32_t RZ_MAX_OUTPUT = 1u << 30;
constexpr std::uint32_t DEFLATE_MAX_RATIO = 1032;

bool isRZBlock(const RRef<RMemBlock>& block);
bool isRZBytes(const void* bytes, std::size_t length);
// The header's size, or 0 when the bytes are not an RZ block.
std::uint32_t rzUncompressedSize(const void* bytes, std::size_t length);

// A new RZ block (a window over a heap-0 block) at compression level 6, or null.
RRef<RMemBlock> deflateToRZBlock(const void* bytes, std::size_t length);

// Inflates an RZ block (hasHeader) or a bare zlib stream of rawSize bytes into a new block on
// heapId. Null for a corrupt stream or one that yields more than the size; a stream that
// yields less gives a window of the real length.
RRef<RMemBlock> inflateToMemBlock(const void* bytes, std::size_t length, bool hasHeader,
                                  std::uint32_t rawSize, int heapId, std::uint32_t alignment);
RRef<RMemBlock> inflateRZBlock(const RRef<RMemBlock>& block, bool hasHeader, std::uint32_t rawSize,
                               int heapId, std::uint32_t alignment);
// Inflates an RZ block into out; true when the whole payload fit.
bool inflateRZInto(void* out, std::size_t capacity, const void* bytes, std::size_t length);
