/*
 * Turns a string into sprites by walking it once with a pen that moves right by each frame's width
 * and down at each newline. Setters and the base class's change hooks do no layout; they store
 * values, raise m_dirty and drop m_truncated, so many changes in one frame cost one layout.
 * advance then calls rebuildGlyphs, which drops the old sprites and builds new ones from the map,
 * the sheet and the world transform.
 */
#include "game/ui/anime_text_layer.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

#include "engine/core/format.h"
#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LAnimeTextLayer) <= RMemPool::ALIGNMENT);

void* LAnimeTextLayer::operator new(std::size_t size) noexcept {
    return animeTextLayerPool().allocObject(size);
}

void LAnimeTextLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LAnimeTextLayer::LAnimeTextLayer(std::uint16_t renderGroup, std::int32_t priority,
                                 RRef<LAnimeData> sheet)
    : LLayer(renderGroup, priority), m_sheet(std::move(sheet)) {}

LAnimeTextLayer::~LAnimeTextLayer() = default;

void LAnimeTextLayer::markDirty() {
    m_dirty = 1;
    m_truncated = 0;
}

void LAnimeTextLayer::setCharacterMap(std::u16string_view map, std::int16_t characterSpacing) {
    m_row = 0;
    m_lineSpacing = 0;
    m_characterMap.assign(map);
    m_characterSpacing = characterSpacing;
    markDirty();
    // A map without a space, a null sheet or a missing frame leaves the space size as it was, so
    // it may come from an earlier map rather than the defaults.
    const std::size_t space = m_characterMap.find(u' ');
    LAnimeFrame frame;
    if (space != std::u16string::npos && m_sheet &&
        m_sheet->getFrame(m_row, static_cast<std::int32_t>(space), frame)) {
        m_spaceWidth = static_cast<std::uint16_t>(frame.width);
        m_spaceHeight = static_cast<std::uint16_t>(frame.height);
    }
}

void LAnimeTextLayer::setTextFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::u16string text = formatStringV(format, args);
    va_end(args);
    setText(text);
}

void LAnimeTextLayer::setText(std::u16string_view text) {
    // An equal text keeps the glyphs and the dirty flag, so a caller may set the same text every
    // frame without causing a layout.
    if (text == m_text)
        return;
    clearText();
    m_text.assign(text);
}

void LAnimeTextLayer::clearText() {
    m_text.clear();
    m_glyphs.clear();
    markDirty();
}

void LAnimeTextLayer::advance(float) {
    rebuildGlyphs();
}

bool LAnimeTextLayer::truncatedResultHolds() const {
    // Changes to the text, the map and the base values reach markDirty, which clears m_truncated;
    // the depth-sort flag and the sheet's content have no such hook here, so they are compared
    // with what the stopped layout read.
    return m_truncated && m_truncatedDepthSort == (depthSort() ? 1 : 0) &&
           m_truncatedSheetRevision == (m_sheet ? m_sheet->revision() : 0);
}

bool LAnimeTextLayer::frameSize(std::uint16_t frame, float& width, float& height) const {
    const std::uint16_t frames = m_sheet ? m_sheet->frameCount(m_row) : 0;
    LAnimeFrame record;
    // An index past the row takes the last frame: 12 in a row of 10 reads frame 9. On failure
    // width and height stay untouched, so the caller sets them first.
    if (frames == 0 || !m_sheet->getFrame(m_row, std::min<std::int32_t>(frame, frames - 1), record))
        return false;
    width = record.width;
    height = record.height;
    return true;
}

// The glyph hangs from its top-left corner at the pen and shows (row, frame); its colour is the
// layer's colour, its brighten colour the layer's second colour as it stands.
LAnimeSprite* LAnimeTextLayer::addGlyph(std::uint16_t frame, float x, float y, float depth,
                                        float scaleX, float scaleY) {
    RRef<LAnimeSprite> sprite(new LAnimeSprite(m_sheet, renderGroup(), priority()));
    if (!sprite)
        return nullptr;
    sprite->setRow(m_row);
    sprite->setTime(static_cast<float>(frame));
    sprite->applyFrame();
    sprite->setDepthSorting(depthSort());
    sprite->setVisible(true);
    sprite->setDepthMode(depthMode());
    sprite->setDrawLayer(drawLayer());
    sprite->setPosition(x, y);
    sprite->setDepth(depth);
    sprite->setScale(scaleX, scaleY);
    sprite->setBlendMode(drawMode());
    const float* colour = color();
    const float* brighten = color2();
    sprite->setColor(colour[0], colour[1], colour[2], colour[3]);
    sprite->setExtendedColor(brighten[0], brighten[1], brighten[2], brighten[3]);
    m_glyphs.push_back(std::move(sprite));
    return m_glyphs.back().get();
}

void LAnimeTextLayer::rebuildGlyphs() {
    if (!m_dirty || truncatedResultHolds())
        return;
    ++m_layouts;
    m_truncated = 0;
    m_glyphs.clear();

    const float sx = worldScaleX();
    const float sy = worldScaleY();
    const float lineStart = worldX();
    float penX = lineStart;
    float penY = worldY();
    const float depth = worldZ();
    m_measuredWidth = 0.0f;
    m_measuredHeight = 0.0f;

    const float spaceStep = m_spaceWidth * sx;
    const float lineHeight = m_spaceHeight * sy;
    const float lineGap = m_lineSpacing * sy;
    // A line starts out as tall as the space, so an empty line still moves the pen down.
    float tallest = lineHeight;
    const bool makeSprites = isVisible();
    for (const char16_t code : m_text) {
        if (code == u'\n') {
            m_measuredHeight += lineGap + tallest;
            m_measuredWidth = std::max(m_measuredWidth, penX);
            penX = lineStart;
            penY += lineGap + tallest;
            tallest = lineHeight;
        } else if (code == u' ') {
            // Character spacing is not scaled but the space is: at scale 2 with spacing 1 and
            // space width 8 the pen moves 17.
            penX += m_characterSpacing + spaceStep;
        } else if (code > u' ') {
            // Characters below the space, other than newline, match no branch and take no room.
            const std::size_t index = m_characterMap.find(code);
            if (index == std::u16string::npos || index > 0xFFFF) {
                // Stays dirty with the partial result until something it read changes.
                m_truncated = 1;
                m_truncatedDepthSort = depthSort() ? 1 : 0;
                m_truncatedSheetRevision = m_sheet ? m_sheet->revision() : 0;
                return;
            }
            const auto frame = static_cast<std::uint16_t>(index);
            // A glyph shows the frame its advance comes from (both clamp the index to the
            // row), so its record saves a second lookup.
            const LAnimeSprite* glyph =
                makeSprites ? addGlyph(frame, penX, penY, depth, sx, sy) : nullptr;
            float width = 0.0f;
            float height = 0.0f;
            if (glyph && glyph->frameFound()) {
                width = glyph->frame().width;
                height = glyph->frame().height;
            } else {
                // With no frame both sizes stay 0 and the pen moves by the character spacing
                // alone.
                frameSize(frame, width, height);
            }
            penX += m_characterSpacing + width * sx;
            tallest = std::max(tallest, height * sy);
        }
    }
    // The last line counts only if the pen moved, so an empty text measures 0 high and a trailing
    // newline adds no extra line.
    if (penX != lineStart)
        m_measuredHeight += lineGap + tallest;
    m_measuredWidth = std::max(m_measuredWidth, penX) - lineStart;
    m_dirty = 0;
}
