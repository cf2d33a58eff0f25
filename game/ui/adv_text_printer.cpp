/*
 * Turns characters into glyph sprites kept in an array lent by the owner, with a pen that marks
 * where the next one goes. Nothing is printed until setGlyphBuffer has given slots and a font is
 * set. For a glyph, putChar calls advancePen twice: first to bring a pen at the right edge back to
 * the left, then to step past the glyph. m_used is the index of the next slot, and clear and
 * releaseAll return it to 0.
 */
#include "game/ui/adv_text_printer.h"

#include <utility>

AdvTextPrinter::AdvTextPrinter() {
    setGlyphBuffer({}, nullptr);
}

AdvTextPrinter::~AdvTextPrinter() {
    releaseAll();
}

void AdvTextPrinter::releaseSlots() {
    for (RRef<RSprite>& slot : m_slots)
        slot.reset();
}

void AdvTextPrinter::setGlyphBuffer(std::span<RRef<RSprite>> slots, RRef<RFont> font) {
    // Must come before m_slots is replaced, since it releases the sprites through the old span.
    releaseAll();
    m_slots = slots;
    m_font = std::move(font);
    m_used = 0;
    m_visible = 1;
    m_overflow = 0;
}

// The count goes with the slots: without them nothing is printed.
void AdvTextPrinter::releaseAll() {
    releaseSlots();
    m_font.reset();
    m_slots = {};
    m_used = 0;
    m_wrapped = 0;
    m_overflow = 0;
}

void AdvTextPrinter::setFont(RRef<RFont> font) {
    m_font = std::move(font);
}

void AdvTextPrinter::setColor(std::uint32_t rgba) {
    // Channel i is taken from byte i, lowest first: 0x800000FF gives red 1, green and blue 0, and
    // alpha 128 / 255, about 0.5.
    for (int i = 0; i < 4; ++i)
        m_colour[i] = static_cast<float>((rgba >> (8 * i)) & 0xFF) / 255.0f;
}

void AdvTextPrinter::setVisible(bool visible) {
    const std::uint8_t value = visible ? 1 : 0;
    if (value == m_visible)
        return;
    m_visible = value;
    for (std::uint32_t i = 0; i < m_used && i < m_slots.size(); ++i)
        if (RSprite* sprite = m_slots[i].get())
            sprite->setVisible(visible);
}

void AdvTextPrinter::clear() {
    m_used = 0;
    releaseSlots();
    m_wrapped = 0;
    m_overflow = 0;
    penX = originX;
    penY = originY;
}

bool AdvTextPrinter::advancePen(float dx, float dy) {
    m_wrapped = 0;
    m_overflow = 0;
    penX += dx;
    if (width < 1 || penX < static_cast<float>(originX + width))
        return false;
    m_wrapped = 1;
    penY += dy;
    penX = originX;
    if (height >= 1 && penY >= static_cast<float>(originY + height)) {
        m_overflow = 1;
        // With origin 0, height 100, the pen at 80 and dy 30, the new line would be at 110, so the
        // pen goes back to 80 but stays at the left edge.
        penY -= dy;
    }
    return true;
}

RRef<RSprite> AdvTextPrinter::putChar(char16_t code) {
    m_wrapped = 0;
    m_overflow = 0;
    const RFontData* data = m_font ? m_font->data() : nullptr;
    if (m_slots.empty() || !data)
        return nullptr;
    const float cellHeight = data->cellHeight();
    if (code == u'\n') {
        m_wrapped = 1;
        penX = originX;
        const float step = lineSpacing + cellHeight;
        penY += step;
        if (height >= 1 && penY >= static_cast<float>(originY + height)) {
            m_overflow = 1;
            penY -= step;
        }
        return nullptr;
    }
    if (code < u' ' || m_used >= m_slots.size())
        return nullptr;
    advancePen(0.0f, 0.0f);
    FontVec2 offset;
    RRef<RSprite> sprite = m_font->createGlyphSprite(code, screenId, penX, penY, penZ, m_colour,
                                                     tag, priority, sortBias, &offset);
    if (sprite) {
        sprite->setPosition(penX + scaleX * offset.x, penY + scaleY * offset.y);
        sprite->setScale(scaleX, scaleY);
        m_slots[m_used] = sprite;
    }
    advancePen(characterSpacing + scaleX * m_font->glyphAdvance(code),
               lineSpacing + scaleY * cellHeight);
    ++m_used;
    return sprite;
}

RRef<RSprite> AdvTextPrinter::glyph(std::uint32_t i) const {
    return i < m_slots.size() ? m_slots[i] : nullptr;
}
