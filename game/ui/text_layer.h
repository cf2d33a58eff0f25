// A layer that shows a line or block of text in one of the application's fonts. It measures
// its text as the text layout does (advances and cell heights of the font, character and line
// spacing, the layer's scale); its first form makes no glyph sprites yet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/ui/layer.h"

// The metrics of the fonts by id, as the text layers measure with them. The application
// installs one over its font list; tests install fixed metrics.
class LTextFontSource {
public:
    virtual ~LTextFontSource() = default;
    virtual bool hasFont(std::int32_t fontId) const = 0;
    // The advance width and cell height of a code unit; 0 for one the font lacks.
    virtual float advance(std::int32_t fontId, char16_t code) const = 0;
    virtual float cellHeight(std::int32_t fontId, char16_t code) const = 0;
    // The space advance and the line height, in whole pixels.
    virtual std::int32_t spaceAdvance(std::int32_t fontId) const = 0;
    virtual std::int32_t lineHeight(std::int32_t fontId) const = 0;
};

// Null: no font is known, and text layers measure nothing.
void setTextFontSource(const LTextFontSource* source);
const LTextFontSource* textFontSource();

class LTextLayer : public LLayer {
public:
    // Text layers come from the "LTextLayer" pool while it is active, else from heap 0.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    LTextLayer(std::uint16_t renderGroup, std::int32_t priority, std::uint16_t fontId,
               std::int16_t characterSpacing, std::int16_t lineSpacing);

    // Takes the font of that id from the font source (none when unknown) with its space advance
    // and line height; marks the layout.
    void setFont(std::uint16_t fontId, std::int16_t characterSpacing, std::int16_t lineSpacing);
    // An equal text changes nothing.
    void setText(std::u16string_view text);
    // Formats into at most 2047 units, then setText.
    void setTextFormat(const char16_t* format, ...);
    void clearText();
    const std::u16string& text() const { return m_text; }

    // Lays the text out when it changed; the layer's advance does it once a frame.
    void rebuildGlyphs();
    void advance(float elapsed) override;
    float measuredWidth() const { return m_measuredWidth; }
    float measuredHeight() const { return m_measuredHeight; }
    bool isDirty() const { return m_dirty; }
    bool hasFont() const { return m_hasFont; }
    std::uint16_t fontId() const { return m_fontId; }

protected:
    void applyVisible(bool) override { m_dirty = true; }
    void applyPriority(std::int32_t) override { m_dirty = true; }
    void applyPosition(float, float, float) override { m_dirty = true; }
    void applyOffset(float, float, float) override { m_dirty = true; }
    void applyScale(float, float) override { m_dirty = true; }
    void applyColor(float, float, float, float) override { m_dirty = true; }
    void applyColor2(float, float, float, float) override { m_dirty = true; }
    void applyDrawMode(std::int32_t) override { m_dirty = true; }

private:
    std::u16string m_text;
    bool m_dirty = false;
    bool m_hasFont = false;
    std::uint16_t m_fontId = 0;
    std::int16_t m_characterSpacing = 0;
    std::int16_t m_lineSpacing = 0;
    std::uint16_t m_spaceAdvance = 0;
    std::uint16_t m_lineHeight = 0;
    float m_measuredWidth = 0.0f;
    float m_measuredHeight = 0.0f;
};
