// The 12 bytes of display parameters that a display object hands its frame-data player with
// every decode and advance: palette number, tint code and the two mirror bits.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes 0 (palette number), 1 (tint code in its low 4 bits, signed) and 8 (the mirror bits)
// are read; the others are kept as they are written.
struct DisplayParams {
    static constexpr std::uint8_t MIRROR_X = 0x04; // byte 8 bit 2: pictures flipped in x
    static constexpr std::uint8_t MIRROR_Y = 0x08; // byte 8 bit 3: flipped in y

    std::uint8_t paletteNumber = 0;
    std::uint8_t tintBits = 0; // low 4 bits: the tint code -8 to 7
    std::uint8_t unread[6] = {};
    std::uint8_t mirrorBits = 0;
    std::uint8_t unreadTail[3] = {};

    bool mirrorX() const { return (mirrorBits & MIRROR_X) != 0; }
    bool mirrorY() const { return (mirrorBits & MIRROR_Y) != 0; }
    void setMirrorX(bool on) { setBit(MIRROR_X, on); }
    void setMirrorY(bool on) { setBit(MIRROR_Y, on); }
    // The tint code sign-extended from its 4 bits.
    std::int8_t tintCode() const {
        return static_cast<std::int8_t>((tintBits & 0x08) ? (tintBits & 0x0F) - 16
                                                          : (tintBits & 0x0F));
    }
    // Keeps the low 4 bits of code (so -8 to 7 round-trip).
    void setTintCode(int code) {
        tintBits = static_cast<std::uint8_t>((tintBits & 0xF0) | (code & 0x0F));
    }

private:
    void setBit(std::uint8_t bit, bool on) {
        mirrorBits = static_cast<std::uint8_t>(on ? (mirrorBits | bit) : (mirrorBits & ~bit));
    }
};

static_assert(sizeof(DisplayParams) == 12);
static_assert(offsetof(DisplayParams, mirrorBits) == 8);
