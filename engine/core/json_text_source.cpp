// Decoding of the multi-byte forms behind JsonTextSource::next.
#include "engine/core/json_text_source.h"

namespace {

bool isSupported(TextEncoding encoding) {
    return encoding == TEXT_ENCODING_UTF8 || encoding == TEXT_ENCODING_UTF16LE ||
           encoding == TEXT_ENCODING_UTF16BE;
}

std::uint32_t unitAt(const std::uint8_t* bytes, bool bigEndian) {
    return bigEndian ? (bytes[0] << 8) | bytes[1] : bytes[0] | (bytes[1] << 8);
}

} // namespace

JsonTextSource::JsonTextSource(const std::uint8_t* begin, const std::uint8_t* end,
                               TextEncoding encoding)
    : m_position(begin), m_end(end), m_encoding(encoding) {
    if (begin == nullptr || end < begin || !isSupported(encoding))
        m_position = m_end = begin;
}

std::int32_t JsonTextSource::decodeNext() {
    return m_encoding == TEXT_ENCODING_UTF8 ? decodeUtf8()
                                            : decodeUtf16(m_encoding == TEXT_ENCODING_UTF16BE);
}

// The lead byte gives the length (up to the old six-byte form) and each later byte its low six
// bits, unchecked. A byte that leads no sequence (a stray continuation byte, FE, FF) is one bad
// byte; a sequence cut off by the end uses the rest of the text.
std::int32_t JsonTextSource::decodeUtf8() {
    const std::uint8_t lead = *m_position;
    int length;
    std::uint32_t value;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07;
    } else if ((lead & 0xFC) == 0xF8) {
        length = 5, value = lead & 0x03;
    } else if ((lead & 0xFE) == 0xFC) {
        length = 6, value = lead & 0x01;
    } else {
        ++m_position;
        return BAD_SEQUENCE;
    }
    if (m_end - m_position < length) {
        m_position = m_end;
        return BAD_SEQUENCE;
    }
    for (int i = 1; i < length; ++i)
        value = (value << 6) | (m_position[i] & 0x3F);
    m_position += length;
    return static_cast<std::int32_t>(value); // at most 31 bits
}

// A lone low surrogate passes as it is; a high surrogate needs a low one right after it.
std::int32_t JsonTextSource::decodeUtf16(bool bigEndian) {
    if (m_end - m_position < 2) {
        m_position = m_end;
        return BAD_SEQUENCE;
    }
    const std::uint32_t unit = unitAt(m_position, bigEndian);
    m_position += 2;
    if (!isHighSurrogate(unit))
        return static_cast<std::int32_t>(unit);
    if (m_end - m_position < 2) {
        m_position = m_end;
        return BAD_SEQUENCE;
    }
    const std::uint32_t low = unitAt(m_position, bigEndian);
    m_position += 2;
    if (!isLowSurrogate(low))
        return BAD_SEQUENCE;
    return static_cast<std::int32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
}
