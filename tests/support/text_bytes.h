// Test helpers between blocks, bytes and text.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/core/text_encoding.h"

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
