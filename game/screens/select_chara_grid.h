// The consumer character select's fixed data: the 3 x 7 character grid, the cursor styles and
// the colour-preview stems. The arcade and online selects read the same tables.
#pragma once

#include <cstdint>
#include <string>

// The default values describe an empty cell: id 0 and not selectable. The helper cell() fills this
// struct by position, so the order of the fields must not change without changing it too.
struct SelectGridCell {
    std::int32_t characterId = 0; // 1..16; 0 an empty cell
    std::int16_t selectable = 0;  // read by its low byte
    std::uint16_t cursorShape = 0;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    // Side 1's number is side 0's plus 68 throughout the template. For character 13, variant 1 on
    // side 0 is index 1 * 2 + 0 = 2, number 64, and on side 1 index 3, number 132. Characters 15
    // and 16 have the same numbers for both variants.
    std::int32_t mainPortraits[4] = {};    // [variant * 2 + side]
    std::int32_t partnerPortraits[4] = {}; // [variant * 2 + side]
    std::int32_t nameCall = 0;
};

// The select screen's cellAt indexes the grid without a check, so rows must stay within 0..2 and
// columns within 0..6.
constexpr int SELECT_GRID_ROWS = 3;
constexpr int SELECT_GRID_COLUMNS = 7;
using SelectGrid = SelectGridCell[SELECT_GRID_ROWS][SELECT_GRID_COLUMNS];

// One layout serves two uses: frame rows have u and v at 0, while label rows hold a position
// offset there. Character 4's cell has shape 2, so side 1 takes frame row 2 + 8 = 10 and label row
// 14, whose offset (3, 40) moves the label from (600, 254) to (603, 294).
struct CursorStyle {
    std::int32_t u, v, w, h, texture;
};
// The width and height equal those of the label rows in CURSOR_STYLES.
constexpr std::int16_t CURSOR_LABEL_RECT[4] = {0, 0, 100, 24};

namespace select_grid_detail {
constexpr SelectGridCell EMPTY{};
// Marks the cell selectable. m0..m3 and p0..p3 follow the [variant * 2 + side] order, so both
// sides of variant 0 come first.
constexpr SelectGridCell cell(std::int32_t id, std::uint16_t shape, std::int32_t x, std::int32_t y,
                              std::int32_t m0, std::int32_t m1, std::int32_t m2, std::int32_t m3,
                              std::int32_t p0, std::int32_t p1, std::int32_t p2, std::int32_t p3,
                              std::int32_t call) {
    return SelectGridCell{id, 1, shape, x, y, {m0, m1, m2, m3}, {p0, p1, p2, p3}, call};
}
// Changes a copy and clears only the flag. Unlike EMPTY, the cell keeps its id, position and
// portraits, so setting selectable in a working grid is enough to open it.
constexpr SelectGridCell lockedCell(SelectGridCell c) {
    c.selectable = 0;
    return c;
}
} // namespace select_grid_detail

// The template the screens copy at start; cell (2, 6) is held unselectable here.
inline constexpr SelectGrid SELECT_GRID_TEMPLATE = {
    {select_grid_detail::cell(13, 2, 444, 219, 65, 133, 64, 132, 96, 164, 95, 163, 355),
     select_grid_detail::cell(1, 1, 520, 219, 67, 135, 66, 134, 98, 166, 97, 165, 349),
     select_grid_detail::cell(4, 2, 600, 254, 69, 137, 68, 136, 100, 168, 99, 167, 352),
     select_grid_detail::EMPTY,
     select_grid_detail::cell(3, 1, 675, 254, 59, 127, 58, 126, 90, 158, 89, 157, 351),
     select_grid_detail::cell(2, 2, 755, 218, 57, 125, 56, 124, 88, 156, 87, 155, 350),
     select_grid_detail::cell(14, 1, 831, 218, 49, 117, 48, 116, 80, 148, 79, 147, 361)},
    {select_grid_detail::cell(10, 2, 444, 365, 45, 113, 44, 112, 76, 144, 75, 143, 359),
     select_grid_detail::cell(6, 1, 520, 365, 72, 140, 71, 139, 103, 171, 102, 170, 354),
     select_grid_detail::EMPTY, select_grid_detail::EMPTY, select_grid_detail::EMPTY,
     select_grid_detail::cell(5, 2, 755, 364, 43, 111, 42, 110, 74, 142, 73, 141, 357),
     select_grid_detail::cell(7, 1, 831, 364, 61, 129, 60, 128, 92, 160, 91, 159, 353)},
    {select_grid_detail::cell(15, 2, 444, 507, 55, 123, 55, 123, 86, 154, 86, 154, 360),
     select_grid_detail::cell(8, 1, 520, 507, 47, 115, 46, 114, 78, 146, 77, 145, 358),
     select_grid_detail::cell(11, 1, 597, 541, 63, 131, 62, 130, 94, 162, 93, 161, 362),
     select_grid_detail::EMPTY,
     select_grid_detail::cell(9, 2, 680, 540, 53, 121, 52, 120, 84, 152, 83, 151, 356),
     select_grid_detail::cell(12, 2, 755, 506, 51, 119, 50, 118, 82, 150, 81, 149, 363),
     select_grid_detail::lockedCell(
         select_grid_detail::cell(16, 1, 831, 506, 70, 138, 70, 138, 101, 169, 101, 169, 369))},
};

// Frame row: shape + 8 * side; label row: frame row + 4 (its u, v the offset from the cell).
inline constexpr CursorStyle CURSOR_STYLES[16] = {
    {0, 0, 0, 0, 0}, {0, 0, 100, 200, 0},  {0, 0, 100, 200, 1},   {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0}, {3, -40, 100, 24, 4}, {-2, -40, 100, 24, 5}, {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0}, {0, 0, 100, 200, 2},  {0, 0, 100, 200, 3},   {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0}, {-2, 40, 100, 24, 6}, {3, 40, 100, 24, 7},   {0, 0, 0, 0, 0},
};

// The grid's ids end at 16, but there are twenty entries: 0 and 17 to 19 repeat the text of entry
// 1. An index of 20 or more would read past the array.
inline constexpr const char16_t* COLOR_STEMS[20] = {
    u"chsl_color_tovan_",  u"chsl_color_tovan_", u"chsl_color_belric_",  u"chsl_color_garn_",
    u"chsl_color_mireth_", u"chsl_color_oswen_", u"chsl_color_quellin_", u"chsl_color_dorn_",
    u"chsl_color_vaskor_", u"chsl_color_pimsy_", u"chsl_color_harvo_",   u"chsl_color_elvarine_",
    u"chsl_color_tobrel_", u"chsl_color_yessa_", u"chsl_color_snerra_",  u"chsl_color_mavik_",
    u"chsl_color_lirae_",  u"chsl_color_tovan_", u"chsl_color_tovan_",   u"chsl_color_tovan_",
};
