#include "game/ui/text_layer.h"

#include <algorithm>
#include <cstdarg>

#include "engine/core/format.h"
#include "game/ui/layer_pools.h"

namespace {

const LTextFontSource* g_fontSource = nullptr;

} // namespace

void setTextFontSource(const LTextFontSource* source) {
    g_fontSource = source;
}

const LTextFontSource* textFontSource() {
    return g_fontSource;
}

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LTextLayer) <= RMemPool::ALIGNMENT);

void* LTextLayer::operator new(std::size_t size) noexcept {
    return textLayerPool().allocObject(size);
}

void LTextLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LTextLayer::LTextLayer(std::uint16_t renderGroup, std::int32_t priority, std::uint16_t fontId,
                       std::int16_t characterSpacing, std::int16_t lineSpacing)
    : LLayer(renderGroup, priority) {
    setFont(fontId, characterSpacing, lineSpacing);
}

void LTextLayer::setFont(std::uint16_t fontId, std::int16_t characterSpacing,
                         std::int16_t lineSpacing) {
    const LTextFontSource* source = g_fontSource;
    m_hasFont = source && source->hasFont(fontId);
    if (m_hasFont) {
        m_spaceAdvance = static_cast<std::uint16_t>(source->spaceAdvance(fontId));
        m_lineHeight = static_cast<std::uint16_t>(source->lineHeight(fontId));
    }
    m_fontId = fontId;
    m_characterSpacing = characterSpacing;
    m_lineSpacing = lineSpacing;
    m_dirty = true;
}

void LTextLayer::setText(std::u16string_view text) {
    if (text == m_text)
        return;
    m_text.assign(text);
    m_dirty = true;
}

void LTextLayer::setTextFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::u16string text = formatStringV(format, args);
    va_end(args);
    setText(text);
}

void LTextLayer::clearText() {
    if (m_text.empty())
        return;
    m_text.clear();
    m_dirty = true;
}

void LTextLayer::advance(float) {
    rebuildGlyphs();
}

// Pen moves right by each advance plus the character spacing; a line feed moves down by the
// line's tallest glyph plus the scaled line spacing. The size measured is the extent of the pen.
void LTextLayer::rebuildGlyphs() {
    const LTextFontSource* source = g_fontSource;
    if (!m_dirty || !m_hasFont || !source)
        return;
    const float sx = scaleX();
    const float sy = scaleY();
    const float lineStart = x();
    float penX = lineStart;
    float width = 0.0f;
    float height = 0.0f;
    const float spaceStep = m_spaceAdvance * sx;
    const float lineHeight = m_lineHeight * sy;
    const float lineGap = m_lineSpacing * sy;
    float tallest = lineHeight;
    for (const char16_t code : m_text) {
        if (code == u'\n') {
            height += lineGap + tallest;
            width = std::max(width, penX);
            penX = lineStart;
            tallest = lineHeight;
        } else if (code == u' ') {
            penX += m_characterSpacing + spaceStep;
        } else if (code > u' ') {
            penX += m_characterSpacing + source->advance(m_fontId, code) * sx;
            tallest = std::max(tallest, source->cellHeight(m_fontId, code) * sy);
        }
    }
    if (penX != lineStart)
        height += lineGap + tallest;
    m_measuredWidth = std::max(width, penX) - lineStart;
    m_measuredHeight = height;
    m_dirty = false;
}
