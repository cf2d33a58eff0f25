// The glyph printer of the story text: prints one character at a time into a rectangle with a pen
// that moves right, wraps at the right edge and stops at the bottom edge, each printed character
// one sprite on a 2D screen. It is not a layer and not in the layer list; its owner gives it the
// slot array the glyph sprites are kept in (the story window gives 256) and prints a message as
// clear followed by one putChar per revealed character. Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "engine/render/font.h"
#include "engine/render/sprite.h"

class AdvTextPrinter {
public:
    static constexpr std::int16_t DEFAULT_SORT_BIAS = 128;

    // The initial values below, no slots and no font.
    AdvTextPrinter();
    // releaseAll.
    ~AdvTextPrinter();
    AdvTextPrinter(const AdvTextPrinter&) = delete;
    AdvTextPrinter& operator=(const AdvTextPrinter&) = delete;

    // Releases everything the printer holds (releaseAll), then takes the slots (their number is
    // the capacity) and the font; nothing printed, glyphs shown, overflow cleared. The slots stay
    // the owner's and must outlive the printer's use of them.
    void setGlyphBuffer(std::span<RRef<RSprite>> slots, RRef<RFont> font);
    // Releases the sprite of every slot and the font and drops the slots (capacity 0, nothing
    // printed); wrapped and overflow cleared.
    void releaseAll();
    void setFont(RRef<RFont> font);
    // Packed RGBA, red in the low byte, each channel / 255. Printed glyphs keep their colour.
    void setColor(std::uint32_t rgba);
    // On a change, shows or hides every printed glyph. Glyphs printed later are made visible
    // whatever this says.
    void setVisible(bool visible);
    // Nothing printed: every slot released, flags cleared, the pen at the origin (z kept).
    void clear();

    // Moves the pen by dx; when the rectangle has a width and the pen reached its right edge,
    // wraps: down by dy to the left edge, and when the rectangle has a height and the pen
    // reached its bottom, sets overflow and keeps the pen on its last line. True on a wrap.
    bool advancePen(float dx, float dy);
    // Prints a character: a line feed moves the pen to the next line (down by the line spacing
    // and the unscaled cell height; overflow keeps it on its line) and uses no slot; other codes
    // below 32 do nothing; any other code takes the next slot (null when all are used): the pen
    // first returns to the left edge when it stands at or past the right one, the glyph is made
    // at the pen (moved by its scaled glyph offset) and the pen advances by the character
    // spacing plus the scaled advance, wrapping by the line spacing plus the scaled cell height.
    // A slot is counted also when no sprite could be made (the font lacks the glyph or no screen
    // has the id). Null without slots or a font with data.
    RRef<RSprite> putChar(char16_t code);

    const RRef<RFont>& font() const { return m_font; }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(m_slots.size()); }
    std::uint32_t used() const { return m_used; }
    bool isVisible() const { return m_visible != 0; }
    // The last call moved the pen to a new line / found the rectangle full.
    bool wrapped() const { return m_wrapped != 0; }
    bool overflow() const { return m_overflow != 0; }
    const float* colour() const { return m_colour; }
    // The sprite of slot i; null for an empty slot or one beyond the capacity.
    RRef<RSprite> glyph(std::uint32_t i) const;

    // Written by the owner directly.
    std::uint16_t screenId = 0;
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    std::int16_t width = 0;  // below 1: no wrapping
    std::int16_t height = 0; // below 1: no bottom limit
    std::int16_t characterSpacing = 0;
    std::int16_t lineSpacing = 0;
    std::uint16_t tag = 0;
    std::int16_t sortBias = DEFAULT_SORT_BIAS;
    std::int16_t priority = 0;
    float penX = 0.0f;
    float penY = 0.0f;
    float penZ = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;

private:
    void releaseSlots();

    float m_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    RRef<RFont> m_font;
    std::span<RRef<RSprite>> m_slots;
    std::uint32_t m_used = 0;
    std::uint8_t m_visible = 1;
    std::uint8_t m_wrapped = 0;
    std::uint8_t m_overflow = 0;
};
