/*
 * Encodes into a temporary string first, because the size is known only then, and copies that into
 * a block whose size has to fit 32 bits.
 */
#include "engine/core/transcode.h"

#include <cstdint>
#include <cstring>
#include <string>

RRef<RMemBlock> transcode(TextEncoding from, const void* bytes, std::size_t length,
                          TextEncoding to) {
    std::string encoded;
    if (!transcodeBytes(from, bytes, length, to, encoded) || encoded.size() > UINT32_MAX)
        return nullptr;
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(encoded.size()), 4, 0);
    if (block && !encoded.empty())
        std::memcpy(block->data(), encoded.data(), encoded.size());
    return block;
}
