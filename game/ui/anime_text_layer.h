// A layer that shows text in a sprite font: character i of its character map is frame i of row
// 0 of a sprite sheet. Its first form keeps the sheet, the map and the text; laying the glyphs
// out comes with the text layers' drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/ui/anime_data.h"
#include "game/ui/layer.h"

class LAnimeTextLayer : public LLayer {
public:
    // Sprite-font layers come from the "LAnimeTextLayer" pool while it is active, else from
    // heap 0; null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // sheet may be null: no character has a frame then.
    LAnimeTextLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet);

    // The map and the extra pixels after every character; marks the layout.
    void setCharacterMap(std::u16string_view map, std::int16_t characterSpacing);
    // An equal text changes nothing.
    void setText(std::u16string_view text);
    void clearText();

    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    const std::u16string& characterMap() const { return m_characterMap; }
    const std::u16string& text() const { return m_text; }
    std::int16_t characterSpacing() const { return m_characterSpacing; }
    bool isDirty() const { return m_dirty; }

private:
    bool m_dirty = false;
    RRef<LAnimeData> m_sheet;
    std::int16_t m_characterSpacing = 0;
    std::u16string m_characterMap;
    std::u16string m_text;
};
