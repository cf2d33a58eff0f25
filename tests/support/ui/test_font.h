// Bitmap fonts for the interface tests, made in code with the engine's font writer: printable
// ASCII but a few codes left out (by default '#', '?' and '~': with '?' gone a missing code shows
// nothing at all), every glyph advancing by one width (or a few widths) and the space by its own,
// in cells of the widest advance x cell height whose page shows each glyph as a solid white box
// inside a one-pixel transparent border. And a font source over the fonts a test made, for the text
// layers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "game/ui/text_layer.h"

struct TestFontShape {
    std::int32_t id = 1;
    std::uint16_t advance = 16;
    std::uint16_t spaceAdvance = 16;
    std::uint16_t cellHeight = 20;
    // Codes other than the space advance by advance + advanceStep x (code mod 4); the cells are
    // as wide as the widest.
    std::uint16_t advanceStep = 0;
    std::u16string missing = u"#?~";
    // Without a page the glyph sprites show no picture (enough for measuring).
    bool withPage = true;
};

// The font on the font list under the shape's id; null (with a test failure) when it cannot be
// made. Needs the heaps.
RRef<RFont> makeTestFont(const TestFontShape& shape = {});

// The first of its fonts with the id.
class ListedFontSource final : public LTextFontSource {
public:
    ListedFontSource() = default;
    explicit ListedFontSource(std::vector<RRef<RFont>> fonts) : m_fonts(std::move(fonts)) {}
    void add(RRef<RFont> font) { m_fonts.push_back(std::move(font)); }
    void clear() { m_fonts.clear(); }
    RRef<RFont> font(std::int32_t fontId) const override;

private:
    std::vector<RRef<RFont>> m_fonts;
};
