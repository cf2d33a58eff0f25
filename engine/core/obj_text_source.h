// Characters of OBJ and MTL text for the model readers: bytes as they are, a Shift-JIS lead
// byte joined with its trail byte, and a push-back stack. Nothing is decoded to Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ObjTextSource {
public:
    // Reads [bytes, bytes + length); the bytes must outlive the source.
    ObjTextSource(const std::uint8_t* bytes, std::size_t length);

    // The last pushed-back character; else the next byte, or lead × 256 + trail for a Shift-JIS
    // lead byte (0x81-0x9F, 0xE0-0xFC), lead × 256 alone when the text ends after the lead;
    // -1 at the end of the text, and on every call after it.
    std::int32_t getChar();
    void pushBack(std::int32_t c) { m_pushed.push_back(c); }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_length;
    std::size_t m_next = 0; // index of the next byte to read
    std::vector<std::int32_t> m_pushed;
};
