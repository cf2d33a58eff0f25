// Writer of ".fnt" font files in the layout the font reader expects: the glyph codes, their
// advances and the cell grid of the page texture (glyphs column by column).
#pragma once

#include <cstdint>
#include <vector>

struct FontFileContents {
    std::vector<char16_t> codes;         // ascending, one per glyph
    std::vector<std::uint16_t> advances; // one per glyph; not stored when fixedAdvance is set
    std::uint16_t cellWidth = 0;
    std::uint16_t cellHeight = 0;
    std::uint16_t cellsPerColumn = 0;
    bool fixedAdvance = false; // every glyph advances by the cell width
};

// The whole file; empty when the contents have no layout the reader accepts (codes not
// ascending, advances not one per glyph, no cell per column, more than 65535 glyphs, or a cell
// position beyond 16-bit signed texels).
std::vector<std::uint8_t> encodeFontFile(const FontFileContents& contents);
