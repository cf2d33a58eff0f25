// Marks drawn over the cells of generated pages: small labels in a 5 x 7 pixel alphabet, arrows
// in the eight directions (single, double-lined, two-headed), a turning arrow and a ring around a
// label. They make the picture glyphs of the fonts and the sprite fonts' digits recognisable
// icons, each on its cell's fill inside the cell's outline.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace picture_cells {

// RGBA pixels, rows top to bottom; drawing is clipped to the page.
struct Canvas {
    std::vector<std::uint8_t>& rgba;
    std::int32_t width;
    std::int32_t height;
};

enum class Mark : std::uint8_t {
    NONE,          // the plain cell
    LABEL,         // the label's characters, centred
    ARROW,         // one shaft and a head towards (dx, dy)
    DOUBLE_ARROW,  // two parallel shafts and a head towards (dx, dy)
    TWO_WAY_ARROW, // two parallel shafts with a head at both ends, along (dx, dy)
    TURN_ARROW,    // a ring open at the top right with a head: turning clockwise
    RINGED_LABEL,  // the label inside a ring
};

struct CellMark {
    Mark mark = Mark::NONE;
    std::string_view label; // characters of the alphabet: 0-9 : + / * - . A-P R-W Y v
    std::int32_t dx = 0;    // -1, 0 or 1 each
    std::int32_t dy = 0;
};

// Whether the 5 x 7 alphabet has the character.
bool hasLetter(char c);
// The label's size at that scale (a pixel of space between characters).
std::int32_t labelWidth(std::string_view label, std::int32_t scale);
constexpr std::int32_t labelHeight(std::int32_t scale) {
    return 7 * scale;
}
// The label with its top-left corner at (x, y), every alphabet pixel a scale x scale square.
void drawLabel(Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t scale,
               std::string_view label, std::uint32_t colour);
// The mark centred in the cell (x, y, width, height), sized to leave its outline and some fill.
void drawMark(Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, const CellMark& mark, std::uint32_t colour);

} // namespace picture_cells
