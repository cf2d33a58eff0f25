// Base64 (RFC 4648 alphabet, '=' padding, no line breaks) for binary values in JSON text and
// for platform lobby values. Decoders refuse text with characters after a padded group.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/mem_block.h"

std::u16string base64EncodeWide(const void* bytes, std::size_t length);
// The decoded bytes (a window over a heap-0 block), an empty block for empty text, or null
// for text that is not base64.
RRef<RMemBlock> base64DecodeWide(const char16_t* units, std::size_t count);

// Writes 4 characters per started 3 bytes and a terminating zero into out, which holds
// base64EncodedSize(length) bytes.
void base64Encode(const void* bytes, std::size_t length, char* out);
constexpr std::size_t base64EncodedSize(std::size_t length) {
    return 4 * ((length + 2) / 3) + 1;
}
// Decodes zero-terminated text into out (capacity bytes). decodedLength, when given, receives
// the length the text decodes to, also when the buffer is too small. True on success.
bool base64Decode(const char* text, void* out, std::size_t capacity, std::size_t* decodedLength);
