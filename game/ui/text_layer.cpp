/*
 * Turns a string into a row or block of glyph sprites and measures it on the way. The setters only
 * store values and set the dirty flag, apart from text changes, which also drop the old sprites.
 * The work happens in rebuildGlyphs, reached through advance or called directly, which walks the
 * text once with a pen and hands each drawn character to addGlyph. Fonts come from one file-wide
 * source that setFont asks by id, so the source has to be installed before a layer is given its
 * font.
 */
#include "game/ui/text_layer.h"

#include <algorithm>
#include <cstdarg>

#include "engine/core/format.h"
#include "engine/render/screen_2d.h"
#include "game/ui/layer_pools.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so it must outlive its use. Replacing it does not
// touch existing layers, which keep the font they hold until their next setFont.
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

// Because this is noexcept, a null result makes the new expression yield null without running the
// constructor, so creators must check the pointer.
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

LTextLayer::~LTextLayer() = default;

void LTextLayer::setFont(std::uint16_t fontId, std::int16_t characterSpacing,
                         std::int16_t lineSpacing) {
    m_font = g_fontSource ? g_fontSource->font(fontId) : nullptr;
    // With no font the two metrics keep their former values, which does no harm because
    // rebuildGlyphs returns before reading them.
    if (m_font) {
        const RFontData* data = m_font->data();
        // The cast drops the fraction, so an advance of 7.9 is stored as 7 and scaled from there.
        m_spaceAdvance = static_cast<std::uint16_t>(m_font->glyphAdvance(u' '));
        m_lineHeight = static_cast<std::uint16_t>(data ? data->cellHeight() : 0.0f);
    }
    m_fontId = fontId;
    m_characterSpacing = characterSpacing;
    m_lineSpacing = lineSpacing;
    markDirty();
}

void LTextLayer::setText(std::u16string_view text) {
    // Keeps the present sprites and layout when a caller sets the same text every frame.
    if (text == m_text)
        return;
    m_text.assign(text);
    // From here until the next rebuildGlyphs the layer has no sprites, while the measured size is
    // still that of the old text.
    m_glyphs.clear();
    markDirty();
}

void LTextLayer::setTextFormat(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::u16string text = formatStringV(format, args);
    va_end(args);
    setText(text);
}

void LTextLayer::setTextFitted(std::u16string_view text, std::u16string_view suffix,
                               float maxWidth) {
    // Only the fitted result is kept, so text() returns the shortened string. After a font change
    // the caller has to fit the full text again.
    setText(fitTextToWidth(m_fontId, maxWidth, text, suffix));
}

void LTextLayer::clearText() {
    if (m_text.empty())
        return;
    m_text.clear();
    m_glyphs.clear();
    markDirty();
}

void LTextLayer::advance(float) {
    rebuildGlyphs();
}

// The glyph's sprite hangs from its top-left corner at the pen; its look is the layer's, its
// colour the product of the layer's two colours with a neutral brighten colour.
void LTextLayer::addGlyph(R2dScreen* screen, char16_t code, float x, float y, float depth,
                          const float* colour, float scaleX, float scaleY) {
    RRef<RSprite> sprite(new RSprite(0));
    if (!sprite)
        return;
    sprite->setScreen(screen);
    sprite->setPriority(priority());
    sprite->setFlagBits(
        R2dRenderObject::FLAG_CENTRED_QUAD | R2dRenderObject::FLAG_CENTRED_COORDINATES, false);
    sprite->setVisible(true);
    sprite->setDepthMode(depthMode());
    sprite->setDrawLayer(drawLayer());
    sprite->setPosition(x, y);
    sprite->setDepth(depth);
    sprite->setColor(colour[0], colour[1], colour[2], colour[3]);
    sprite->setExtendedColor(1.0f, 1.0f, 1.0f, 1.0f);
    sprite->setBlendMode(drawMode());
    sprite->setScale(scaleX, scaleY);
    // Relies on rebuildGlyphs having returned early when there is no font; m_font is not checked
    // here.
    m_font->setSpriteGlyph(sprite.get(), code);
    m_glyphs.push_back(std::move(sprite));
}

void LTextLayer::rebuildGlyphs() {
    // Without a font the dirty flag stays set, so text given earlier is laid out as soon as
    // setFont finds one.
    if (!m_dirty || !m_font)
        return;
    R2dScreen* screen = findScreenById(renderGroup());
    m_glyphs.clear();

    float colour[4];
    for (int i = 0; i < 4; ++i)
        colour[i] = color()[i] * color2()[i];
    const float sx = worldScaleX();
    const float sy = worldScaleY();
    const float lineStart = worldX();
    float penX = lineStart;
    float penY = worldY();
    const float depth = worldZ();
    m_measuredWidth = 0.0f;
    m_measuredHeight = 0.0f;

    const RFontData* data = m_font->data();
    const float spaceStep = m_spaceAdvance * sx;
    const float lineHeight = m_lineHeight * sy;
    const float lineGap = m_lineSpacing * sy;
    // Each line starts at the cell height, so short glyphs or an empty line still take a full
    // line; only a taller glyph raises it.
    float tallest = lineHeight;
    // A hidden layer still runs the whole loop to keep its measured size right. A change of
    // visibility marks the layer dirty, which is how sprites appear or go.
    const bool makeSprites = isVisible();
    for (const char16_t code : m_text) {
        if (code == u'\n') {
            // With a cell height of 16 and a gap of 2, "A\nB" adds 18 here and 18 after the loop,
            // giving 36; the gap below the last line is counted too.
            m_measuredHeight += lineGap + tallest;
            // Holds the furthest pen position, not yet a width; the line start is subtracted after
            // the loop. Lines from 100 that end at 150 and 130 give 150 - 100 = 50.
            m_measuredWidth = std::max(m_measuredWidth, penX);
            penX = lineStart;
            penY += lineGap + tallest;
            tallest = lineHeight;
        } else if (code == u' ') {
            // With a space advance of 5, scale 2 and spacing 1 the pen moves 11, as the spacing is
            // not scaled.
            penX += m_characterSpacing + spaceStep;
        } else if (code > u' ') {
            const float advance = data ? m_font->glyphAdvance(code) * sx : 0.0f;
            const float height = data ? data->lineHeight(m_font->glyphIndex(code)) * sy : 0.0f;
            if (makeSprites)
                addGlyph(screen, code, penX, penY, depth, colour, sx, sy);
            penX += m_characterSpacing + advance;
            tallest = std::max(tallest, height);
        }
    }
    // A text ending in a line feed leaves the pen at the line start, so no further line is added
    // to the height.
    if (penX != lineStart)
        m_measuredHeight += lineGap + tallest;
    m_measuredWidth = std::max(m_measuredWidth, penX) - lineStart;
    m_dirty = 0;
}
