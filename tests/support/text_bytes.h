// Test helpers between blocks, bytes and text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/heap_table.h"
#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/text_encoding.h"

// A block of the main heap holding a copy of the bytes; null when the heap is full.
inline RRef<RMemBlock> blockOf(const void* bytes, std::size_t size) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(size), 4, MAIN_HEAP_ID);
    if (block && size != 0)
        std::memcpy(block->data(), bytes, size);
    return block;
}
inline RRef<RMemBlock> blockOf(std::string_view bytes) {
    return blockOf(bytes.data(), bytes.size());
}
inline RRef<RMemBlock> blockOf(const std::vector<std::uint8_t>& bytes) {
    return blockOf(bytes.data(), bytes.size());
}

// The block's bytes as a string; "<null>" for no block.
inline std::string bytesOf(const RRef<RMemBlock>& block) {
    return block ? std::string(reinterpret_cast<const char*>(block->data()), block->size())
                 : std::string("<null>");
}

// Program text as UTF-8.
inline std::string narrow(std::u16string_view text) {
    std::string out;
    encodeWide(out, text.data(), text.size(), TEXT_ENCODING_UTF8);
    return out;
}
