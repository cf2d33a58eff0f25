// Small pixel routines shared by the accessors and the row converters. Widening follows the
// image layer's rules: a nibble n becomes n x 17, a 5-bit field x becomes (x << 3) | (x & 7)
// and a 6-bit field (x << 2) | (x & 3).
#pragma once

#include <cstdint>

inline std::uint32_t loadPixel32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint8_t widenNibble(std::uint32_t n) {
    return static_cast<std::uint8_t>((n & 15) * 17);
}
inline std::uint8_t widen5(std::uint32_t x) {
    x &= 31;
    return static_cast<std::uint8_t>((x << 3) | (x & 7));
}
inline std::uint8_t widen6(std::uint32_t x) {
    x &= 63;
    return static_cast<std::uint8_t>((x << 2) | (x & 3));
}

// Four 4-bit fields of a 16-bit word to four bytes: field k (from bit 4k) to byte k.
inline std::uint32_t expandNibbles(std::uint16_t word) {
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= std::uint32_t(widenNibble(word >> (4 * k))) << (8 * k);
    return out;
}

// Bytes b0..b3 to two bytes (b1 & 0xF0) | b0 >> 4 and (b3 & 0xF0) | b2 >> 4.
inline void packNibblePairs(const std::uint8_t in[4], std::uint8_t out[2]) {
    out[0] = static_cast<std::uint8_t>((in[1] & 0xF0) | (in[0] >> 4));
    out[1] = static_cast<std::uint8_t>((in[3] & 0xF0) | (in[2] >> 4));
}

// A 5-6-5 word's fields (bits 0-4, 5-10, 11-15) widened to three bytes in that order.
inline void expandRgb565Word(std::uint16_t word, std::uint8_t out[3]) {
    out[0] = widen5(word);
    out[1] = widen6(word >> 5);
    out[2] = widen5(word >> 11);
}
// The same from the little-endian word at p, or from the word read most significant byte first.
inline void expandRgb565(const std::uint8_t* p, std::uint8_t out[3]) {
    expandRgb565Word(static_cast<std::uint16_t>(p[0] | p[1] << 8), out);
}
inline void expandRgb565Swapped(const std::uint8_t* p, std::uint8_t out[3]) {
    expandRgb565Word(static_cast<std::uint16_t>(p[0] << 8 | p[1]), out);
}

// A byte to (high nibble x 17, low nibble x 17).
inline void expandNibblePair(std::uint8_t byte, std::uint8_t out[2]) {
    out[0] = widenNibble(byte >> 4);
    out[1] = widenNibble(byte);
}

// Luminance of a colour in single precision, the blue product added last, truncated.
inline std::uint8_t luminanceOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const float l = (0.299f * float(r) + 0.587f * float(g)) + 0.114f * float(b);
    return static_cast<std::uint8_t>(l);
}
