// The platform-seam conversions, built on the text-encoding codecs. utf8ToUtf16 is stricter
// than the data decoders: text from the system must be well-formed UTF-8.
#include "engine/core/utf.h"

#include <cstdint>
#include <cstring>

#include "engine/core/text_encoding.h"

namespace {

// A decoded sequence counts only when it is the shortest form of a scalar value, which is
// exactly when re-encoding the value gives back the same bytes.
bool isWellFormed(const DecodedChar& decoded, const std::uint8_t* bytes) {
    if (decoded.character >= 0xD800 && decoded.character <= 0xDFFF)
        return false;
    std::uint8_t encoded[4];
    const std::size_t length = utf8EncodeChar(decoded.character, encoded);
    return length == decoded.used && std::memcmp(encoded, bytes, length) == 0;
}

void appendUtf16(std::u16string& out, char32_t character) {
    std::uint8_t bytes[4];
    const std::size_t units = utf16EncodeChar(character, bytes, false);
    for (std::size_t i = 0; i < units; ++i)
        out += static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    encodeWide(out, text.data(), text.size(), TEXT_ENCODING_UTF8);
    return out;
}

// Every byte that does not start a well-formed sequence becomes one '?'.
std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
        const DecodedChar decoded = utf8DecodeChar(bytes + at, text.size() - at);
        if (isWellFormed(decoded, bytes + at)) {
            appendUtf16(out, decoded.character);
            at += decoded.used;
        } else {
            out += u'?';
            ++at;
        }
    }
    return out;
}
