// Code points of JSON text in UTF-8, UTF-16LE or UTF-16BE, read one at a time from a byte range
// with a small push-back stack; the reader's fast paths may also scan UTF-8 bytes directly.
#pragma once

#include <cstdint>

#include "engine/core/text_encoding.h"

class JsonTextSource {
public:
    // What next() answers when no character is available: the bytes have run out, or the bytes
    // at the position decode to no character (they are consumed). getChar reports both as -1.
    static constexpr std::int32_t END_OF_TEXT = -1;
    static constexpr std::int32_t BAD_SEQUENCE = -2;
    // The reader never holds more than one pushed-back character; further ones are dropped.
    static constexpr std::uint32_t PUSH_BACK_CAPACITY = 8;

    // Reads [begin, end) in encoding 0-2; any other encoding yields -1 at once.
    JsonTextSource(const std::uint8_t* begin, const std::uint8_t* end, TextEncoding encoding);

    // The next code point, or -1 at the end of the text or on an undecodable sequence.
    std::int32_t getChar() {
        const std::int32_t c = next();
        return c < 0 ? -1 : c;
    }
    // The next code point, END_OF_TEXT or BAD_SEQUENCE. Pushed-back characters come first.
    std::int32_t next() {
        if (m_pushedCount != 0)
            return m_pushed[--m_pushedCount];
        if (m_position >= m_end)
            return END_OF_TEXT;
        if (m_encoding == TEXT_ENCODING_UTF8 && *m_position < 0x80)
            return *m_position++;
        return decodeNext();
    }
    void pushBack(std::int32_t c) {
        if (m_pushedCount < PUSH_BACK_CAPACITY)
            m_pushed[m_pushedCount++] = c;
    }

    TextEncoding encoding() const { return m_encoding; }
    // While this holds (UTF-8 text, nothing pushed back) the bytes from cursor() to end() are
    // exactly what next() would decode, and a fast path may consume them with setCursor.
    bool canScanBytes() const { return m_pushedCount == 0 && m_encoding == TEXT_ENCODING_UTF8; }
    const std::uint8_t* cursor() const { return m_position; }
    const std::uint8_t* end() const { return m_end; }
    void setCursor(const std::uint8_t* position) { m_position = position; }

private:
    std::int32_t decodeNext();
    std::int32_t decodeUtf8();
    std::int32_t decodeUtf16(bool bigEndian);

    const std::uint8_t* m_position;
    const std::uint8_t* m_end;
    TextEncoding m_encoding;
    std::uint32_t m_pushedCount = 0;
    std::int32_t m_pushed[PUSH_BACK_CAPACITY] = {};
};
