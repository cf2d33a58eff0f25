// A layer that shows text in a sprite font: character i of its character map is frame i of row
// 0 of a sprite sheet, one anime sprite per drawn character. It lays its text out like the
// bitmap-font text layer (game/ui/text_layer.h), with the frames' sizes as advances and line
// heights, the space's frame (or 8 x 12) as the space, and the layer's colour and second colour
// as each glyph's colour and brighten colour.
//
// A character missing from the map ends the layout there: the glyphs before it stay, the measured
// size keeps its partial values and the layer stays dirty. Such a layer is not laid out again
// until something the layout reads changes (the text, the map, a base value, the depth-sort flag
// or the sheet's content), since the same truncated result would come out every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/ui/anime_data.h"
#include "game/ui/anime_sprite.h"
#include "game/ui/layer.h"

class LAnimeTextLayer : public LLayer {
public:
    static constexpr std::uint16_t DEFAULT_SPACE_WIDTH = 8;
    static constexpr std::uint16_t DEFAULT_SPACE_HEIGHT = 12;

    // Sprite-font layers come from the "LAnimeTextLayer" pool while it is active, else from
    // heap 0; null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // An empty text over the sheet (which may be null: no character has a frame then); space
    // 8 x 12; not dirty.
    LAnimeTextLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet);
    // The glyph sprites leave their screen with the layer.
    ~LAnimeTextLayer() override;

    // Row 0, line spacing 0, the map and the character spacing stored, dirty. When the map holds
    // a space, the space's size becomes that of its frame.
    void setCharacterMap(std::u16string_view map, std::int16_t characterSpacing);
    // Formats into at most 2047 units; a result that differs from the text clears the text
    // (clearText) and becomes the text.
    void setTextFormat(const char16_t* format, ...);
    // The same for a text as it stands (no formatting).
    void setText(std::u16string_view text);
    // Empties the text, releases the glyphs and marks the layout.
    void clearText();

    // Lays the text out while it is dirty (see above); once a frame through advance.
    void rebuildGlyphs();
    void advance(float elapsed) override;

    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    const std::u16string& characterMap() const { return m_characterMap; }
    const std::u16string& text() const { return m_text; }
    std::uint16_t row() const { return m_row; }
    std::int16_t characterSpacing() const { return m_characterSpacing; }
    std::int16_t lineSpacing() const { return m_lineSpacing; }
    std::uint16_t spaceWidth() const { return m_spaceWidth; }
    std::uint16_t spaceHeight() const { return m_spaceHeight; }
    float measuredWidth() const { return m_measuredWidth; }
    float measuredHeight() const { return m_measuredHeight; }
    bool isDirty() const { return m_dirty != 0; }
    // The last layout stopped at a character missing from the map.
    bool isTruncated() const { return m_truncated != 0; }
    // The sprites of the last layout, in text order (drawn characters only).
    const std::vector<RRef<LAnimeSprite>>& glyphs() const { return m_glyphs; }
    // How many layouts ran.
    std::uint32_t layoutCount() const { return m_layouts; }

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
    // Marks the layout and forgets a truncated result.
    void markDirty();
    // Whether a truncated layout would come out the same again.
    bool truncatedResultHolds() const;
    // The new glyph, or null when none could be made.
    LAnimeSprite* addGlyph(std::uint16_t frame, float x, float y, float depth, float scaleX,
                           float scaleY);
    // The frame's size (index clamped to the row); false when the sheet has no such frame.
    bool frameSize(std::uint16_t frame, float& width, float& height) const;

    std::uint8_t m_dirty = 0;
    RRef<LAnimeData> m_sheet;
    std::vector<RRef<LAnimeSprite>> m_glyphs;
    std::uint16_t m_row = 0;
    std::int16_t m_characterSpacing = 0;
    std::int16_t m_lineSpacing = 0;
    std::u16string m_characterMap;
    std::u16string m_text;
    std::uint16_t m_spaceWidth = DEFAULT_SPACE_WIDTH;
    std::uint16_t m_spaceHeight = DEFAULT_SPACE_HEIGHT;
    float m_measuredWidth = 0.0f;
    float m_measuredHeight = 0.0f;

    // What a truncated layout read besides the layer's own values.
    std::uint8_t m_truncated = 0;
    std::uint8_t m_truncatedDepthSort = 0;
    std::uint32_t m_truncatedSheetRevision = 0;
    std::uint32_t m_layouts = 0;
};
