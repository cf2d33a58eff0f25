// A layer that shows a line or block of text in one of the application's bitmap fonts, one
// glyph sprite per character. Every change only marks the layer dirty; its per-frame advance lays
// the text out again (all glyphs together), and a caller that needs the size at once calls
// rebuildGlyphs and reads the measured size.
//
// Layout: the pen starts at the world position; a glyph's top-left corner is the pen; the pen
// moves right by the glyph's advance times the world scale x plus the character spacing (not
// scaled); a space advances the same way without a sprite; other codes below 32 are skipped; a
// line feed moves the pen back to the line start and down by the line's tallest glyph plus the
// line spacing, both scaled by the world scale y. A hidden layer measures its text but makes no
// sprites. Glyphs are never rotated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "game/ui/layer.h"

// Where the text layers find their fonts by id. The application installs one over its font
// list; tests install one over the fonts they made.
class LTextFontSource {
public:
    virtual ~LTextFontSource() = default;
    // The first font with the id; null when there is none.
    virtual RRef<RFont> font(std::int32_t fontId) const = 0;
};

// Null: no font is known, and text layers lay out nothing.
void setTextFontSource(const LTextFontSource* source);
const LTextFontSource* textFontSource();

class LTextLayer : public LLayer {
public:
    // Text layers come from the "LTextLayer" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // An empty text in the font of that id (see setFont).
    LTextLayer(std::uint16_t renderGroup, std::int32_t priority, std::uint16_t fontId,
               std::int16_t characterSpacing, std::int16_t lineSpacing);
    // The glyph sprites leave their screen with the layer.
    ~LTextLayer() override;

    // Takes the first font of the source with that id (none when unknown); with a font, the
    // space advance and the line height become the font's space advance and cell height, both
    // truncated to whole pixels. Stores the three values and marks the layout.
    void setFont(std::uint16_t fontId, std::int16_t characterSpacing, std::int16_t lineSpacing);
    // A different text releases the glyphs at once and marks the layout; an equal text changes
    // nothing.
    void setText(std::u16string_view text);
    // Formats into at most 2047 units (longer output is cut), then setText.
    void setTextFormat(const char16_t* format, ...);
    // setText with fitTextToWidth (the layer's font id): the text when its plain width (the sum
    // of the font's advances, without spacing or scale) is at most maxWidth, else its longest
    // proper prefix that fits with the suffix followed by the suffix, else the suffix alone; the
    // text unchanged for an unknown font or a negative maxWidth.
    void setTextFitted(std::u16string_view text, std::u16string_view suffix, float maxWidth);
    // A text that is not empty is emptied, its glyphs released and the layout marked.
    void clearText();

    // Lays the text out while it is dirty and a font is set: releases the old glyphs, makes one
    // sprite per drawn character on the render group's screen (none when the group has no
    // screen) while the layer is visible, and measures the text.
    void rebuildGlyphs();
    // Once a frame: rebuildGlyphs.
    void advance(float elapsed) override;

    const std::u16string& text() const { return m_text; }
    float measuredWidth() const { return m_measuredWidth; }
    float measuredHeight() const { return m_measuredHeight; }
    bool isDirty() const { return m_dirty != 0; }
    bool hasFont() const { return static_cast<bool>(m_font); }
    const RRef<RFont>& font() const { return m_font; }
    std::uint16_t fontId() const { return m_fontId; }
    std::int16_t characterSpacing() const { return m_characterSpacing; }
    std::int16_t lineSpacing() const { return m_lineSpacing; }
    std::uint16_t spaceAdvance() const { return m_spaceAdvance; }
    std::uint16_t lineHeight() const { return m_lineHeight; }
    // The sprites of the last layout, in text order (drawn characters only).
    const std::vector<RRef<RSprite>>& glyphs() const { return m_glyphs; }

protected:
    // Every base value but the rotation and the render group is read at the next layout.
    void applyVisible(bool) override { markDirty(); }
    void applyDepthMode(std::int32_t) override { markDirty(); }
    void applyDrawLayer(std::int32_t) override { markDirty(); }
    void applyPriority(std::int32_t) override { markDirty(); }
    void applyPosition(float, float, float) override { markDirty(); }
    void applyOffset(float, float, float) override { markDirty(); }
    void applyScale(float, float) override { markDirty(); }
    void applyColor(float, float, float, float) override { markDirty(); }
    void applyColor2(float, float, float, float) override { markDirty(); }
    void applyDrawMode(std::int32_t) override { markDirty(); }

private:
    void markDirty() { m_dirty = 1; }
    void addGlyph(R2dScreen* screen, char16_t code, float x, float y, float depth,
                  const float* colour, float scaleX, float scaleY);

    RRef<RFont> m_font;
    std::vector<RRef<RSprite>> m_glyphs;
    std::u16string m_text;
    std::uint8_t m_dirty = 0;
    std::uint16_t m_fontId = 0;
    std::int16_t m_characterSpacing = 0;
    std::int16_t m_lineSpacing = 0;
    std::uint16_t m_spaceAdvance = 0;
    std::uint16_t m_lineHeight = 0;
    float m_measuredWidth = 0.0f;
    float m_measuredHeight = 0.0f;
};
