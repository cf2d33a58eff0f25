/*
 * Turns bytes into base64 text and back, for UTF-16 units and for zero-terminated char text. The
 * encoders share encodeGroups and the decoders share decodeGroups; each caller supplies only how a
 * character is stored or looked up. Groups are written as they are checked, so refused text can
 * leave earlier groups' bytes in the output.
 */
#include "engine/core/base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Sits just above the 6-bit values 0 to 63 and below INVALID, so the single test value >= PAD
// refuses both where a real character must stand.
constexpr std::uint8_t PAD = 64;
constexpr std::uint8_t INVALID = 255;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = INVALID;
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<std::uint8_t>(ALPHABET[i])] = i;
    table['='] = PAD;
    return table;
}
constexpr std::array<std::uint8_t, 256> DECODE = makeDecodeTable();

std::uint8_t decodeUnit(char16_t unit) {
    // Wide units from 256 up would index past the table.
    return unit < 256 ? DECODE[unit] : INVALID;
}

// The lone byte 0x4D makes the group 0x4D0000; its first two 6-bit values, 19 and 16, give "TQ",
// and the two absent bytes become "==".
template <class Out> void encodeGroups(const std::uint8_t* p, std::size_t length, Out put) {
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        const std::uint32_t group =
            (p[i] << 16) | (left > 1 ? p[i + 1] << 8 : 0) | (left > 2 ? p[i + 2] : 0);
        put(ALPHABET[(group >> 18) & 63]);
        put(ALPHABET[(group >> 12) & 63]);
        put(left > 1 ? ALPHABET[(group >> 6) & 63] : '=');
        put(left > 2 ? ALPHABET[group & 63] : '=');
    }
}

// Decodes groups of four values; answers the bytes written, or -1 for text that is not
// base64 (a misplaced '=', a character outside the alphabet, anything after padding).
template <class Value>
std::ptrdiff_t decodeGroups(std::size_t count, Value valueAt, std::uint8_t* out) {
    std::ptrdiff_t written = 0;
    for (std::size_t i = 0; i < count; i += 4) {
        const std::uint8_t a = valueAt(i), b = valueAt(i + 1), c = valueAt(i + 2),
                           d = valueAt(i + 3);
        if (a >= PAD || b >= PAD || c == INVALID || d == INVALID || (c == PAD && d != PAD))
            return -1;
        const bool last = i + 4 == count;
        if ((c == PAD || d == PAD) && !last)
            return -1;
        // For "TQ==" this is (19 << 2) | (16 >> 4) = 76 | 1 = 0x4D. In the next two bytes the cast
        // drops the high bits already used by the byte before.
        out[written++] = static_cast<std::uint8_t>((a << 2) | (b >> 4));
        if (c != PAD)
            out[written++] = static_cast<std::uint8_t>((b << 4) | (c >> 2));
        if (d != PAD)
            out[written++] = static_cast<std::uint8_t>((c << 6) | d);
    }
    return written;
}

} // namespace

std::u16string base64EncodeWide(const void* bytes, std::size_t length) {
    std::u16string text;
    text.reserve(4 * ((length + 2) / 3));
    encodeGroups(static_cast<const std::uint8_t*>(bytes), length,
                 [&text](char c) { text += static_cast<char16_t>(c); });
    return text;
}

void base64Encode(const void* bytes, std::size_t length, char* out) {
    encodeGroups(static_cast<const std::uint8_t*>(bytes), length, [&out](char c) { *out++ = c; });
    *out = '\0';
}

RRef<RMemBlock> base64DecodeWide(const char16_t* units, std::size_t count) {
    // The block's size is passed as 32 bits, so a larger count would be cut by the cast below.
    if (count % 4 != 0 || count > UINT32_MAX)
        return nullptr;
    // The character count is a roomy upper bound: four characters decode to at most three bytes.
    // The window made at the end hides the unused tail.
    RRef<RMemBlock> block = RMemBlock_heap::create(static_cast<std::uint32_t>(count), 4, 0);
    if (!block)
        return nullptr;
    const std::ptrdiff_t written = decodeGroups(
        count, [units](std::size_t i) { return decodeUnit(units[i]); }, block->data());
    if (written < 0)
        return nullptr;
    if (static_cast<std::size_t>(written) == block->size())
        return block;
    return RMemBlock_ref::create(block, 0, written);
}

bool base64Decode(const char* text, void* out, std::size_t capacity, std::size_t* decodedLength) {
    const std::size_t length = std::strlen(text);
    if (length % 4 != 0)
        return false;
    const char* firstPad = std::strchr(text, '=');
    // Counts everything from the first '=' to the end: "TQ==" has padding 2 and decodes to 3 - 2 =
    // 1 byte. A leading '=' counts as 0 and is left for decodeGroups to refuse.
    const std::size_t padding = firstPad && firstPad != text ? length - (firstPad - text) : 0;
    // The lengths are unsigned, so the comparison keeps a long run after an early '=' from
    // wrapping below zero.
    const std::size_t decoded = length / 4 * 3 >= padding ? length / 4 * 3 - padding : 0;
    if (decodedLength)
        *decodedLength = decoded;
    if (capacity < decoded)
        return false;
    if (length == 0)
        return true;
    // Padding longer than two characters, or in an earlier group, is refused.
    if (padding > 2)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(out);
    const std::ptrdiff_t written = decodeGroups(
        length, [text](std::size_t i) { return DECODE[static_cast<std::uint8_t>(text[i])]; },
        bytes);
    return written == static_cast<std::ptrdiff_t>(decoded);
}
