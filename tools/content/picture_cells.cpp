/*
 * Rasterises small marks into an RGBA page: text from a built-in bitmap alphabet, arrows, arcs and
 * rings. drawMark picks the shape from the cell's mark and sizes it from the cell, then hands over
 * to the label, arrow or ring helpers. Straight strokes, arrow heads and rings all go through
 * line, which stamps a square brush, while labels set their pixels directly. Both paths end in
 * put, the one place that writes to the page and clips to its edges. Nothing is kept between
 * calls, so later marks simply overwrite earlier ones.
 */
#include "tools/content/picture_cells.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picture_cells {

namespace {

// Rows top to bottom, bit 4 the leftmost pixel.
struct Letter {
    char c;
    std::array<std::uint8_t, 7> rows;
};

// Five bits are used per row: in 'L', 0x10 lights only the leftmost pixel and the last row, 0x1F,
// lights all five. Lookup is by character, so the order of entries is free.
constexpr Letter ALPHABET[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'*', {0x00, 0x15, 0x0E, 0x1F, 0x0E, 0x15, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
};

// Linear search with an exact, case-sensitive match: 'v' and 'V' are separate entries. The pointer
// refers to the static table, so it stays valid; a character without an entry gives null.
const Letter* letterOf(char c) {
    for (const Letter& letter : ALPHABET)
        if (letter.c == c)
            return &letter;
    return nullptr;
}

// Overwrites all four channels, alpha included, without blending. The bounds test covers the
// canvas only, not the cell being drawn, and relies on rgba holding width * height * 4 bytes.
void put(Canvas& canvas, std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    // Row-major offset, four bytes a pixel: on a page 512 wide, (3, 2) lies at (2 * 512 + 3) * 4 =
    // 4108.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                            static_cast<std::size_t>(x)) *
                           4;
    // The lowest byte of the colour goes first, so 0x80FF2010 is stored as 10, 20, FF, 80 (red,
    // green, blue, alpha).
    for (int i = 0; i < 4; ++i)
        canvas.rgba[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(colour >> (8 * i));
}

// A line of the thickness from (x0, y0) to (x1, y1), a square brush stamped along it.
void line(Canvas& canvas, float x0, float y0, float x1, float y1, std::int32_t thickness,
          std::uint32_t colour) {
    // Counting steps along the longer axis moves the brush by at most about a pixel at a time, so
    // the stroke has no gaps.
    const float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // At least one step, so that a line of zero length, as ring draws, doesn't divide by zero
    // below.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    const std::int32_t half = thickness / 2;
    for (int s = 0; s <= steps; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        const auto px = static_cast<std::int32_t>(std::lround(x0 + (x1 - x0) * t));
        const auto py = static_cast<std::int32_t>(std::lround(y0 + (y1 - y0) * t));
        // Thickness 3 covers offsets -1 to 1; an even thickness can't be centred, so 2 covers -1
        // and 0, leaning up and left.
        for (std::int32_t by = -half; by < thickness - half; ++by)
            for (std::int32_t bx = -half; bx < thickness - half; ++bx)
                put(canvas, px + bx, py + by, colour);
    }
}

// The two strokes of a head at the tip, pointing along (ux, uy) (a unit vector).
void head(Canvas& canvas, float tipX, float tipY, float ux, float uy, float size,
          std::int32_t thickness, std::uint32_t colour) {
    // Back along the shaft, turned by 45 degrees either way.
    const float bx = -ux;
    const float by = -uy;
    // Cosine and sine of 45 degrees are equal, so one constant serves both turns. Pointing right,
    // (1, 0), the strokes end 0.707 * size behind the tip, one as far above it and the other as
    // far below.
    const float c = 0.70710678f;
    line(canvas, tipX, tipY, tipX + size * (bx * c - by * c), tipY + size * (bx * c + by * c),
         thickness, colour);
    line(canvas, tipX, tipY, tipX + size * (bx * c + by * c), tipY + size * (-bx * c + by * c),
         thickness, colour);
}

// Draws an arc as a chain of brush stamps. Because y grows downwards, rising degrees run clockwise
// on the page, with 0 at the right and 90 at the bottom.
void ring(Canvas& canvas, float cx, float cy, float radius, std::int32_t thickness,
          float fromDegrees, float toDegrees, std::uint32_t colour) {
    // A full turn is about 6.28 * radius pixels long, so 8 * radius steps put the stamps under a
    // pixel apart; the minimum of 8 serves tiny radii.
    const int steps = std::max(8, static_cast<int>(radius * 8.0f));
    for (int s = 0; s <= steps; ++s) {
        const float degrees = fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(s) /
                                                static_cast<float>(steps);
        const float r = degrees * 0.017453292f;
        line(canvas, cx + radius * std::cos(r), cy + radius * std::sin(r),
             cx + radius * std::cos(r), cy + radius * std::sin(r), thickness, colour);
    }
}

struct Direction {
    float ux;
    float uy;
    // The perpendicular, for the second shaft.
    float px;
    float py;
};

// Normalising gives diagonals the same reach as straight arrows: (1, 1) becomes about (0.707,
// 0.707). A zero vector falls back to pointing right instead of dividing by zero.
Direction directionOf(std::int32_t dx, std::int32_t dy) {
    const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const float ux = length > 0.0f ? static_cast<float>(dx) / length : 1.0f;
    const float uy = length > 0.0f ? static_cast<float>(dy) / length : 0.0f;
    return {ux, uy, -uy, ux};
}

void drawArrows(Canvas& canvas, float cx, float cy, float half, const CellMark& mark,
                std::int32_t thickness, std::uint32_t colour) {
    const Direction d = directionOf(mark.dx, mark.dy);
    const float headSize = half * 0.6f;
    const float tipX = cx + d.ux * half;
    const float tipY = cy + d.uy * half;
    const float tailX = cx - d.ux * half;
    const float tailY = cy - d.uy * half;
    if (mark.mark == Mark::ARROW) {
        line(canvas, tailX, tailY, tipX, tipY, thickness, colour);
    } else {
        // Each shaft is moved this far from the centre line, so they lie 2 * gap apart. The floor
        // of 2 applies once half is below 8 and keeps the shafts of small arrows from merging.
        const float gap = std::max(2.0f, half * 0.25f);
        for (const float side : {-gap, gap})
            line(canvas, tailX + d.px * side, tailY + d.py * side, tipX + d.px * side,
                 tipY + d.py * side, thickness, colour);
    }
    head(canvas, tipX, tipY, d.ux, d.uy, headSize, thickness, colour);
    // The tail's head points the opposite way, hence the negated direction.
    if (mark.mark == Mark::TWO_WAY_ARROW)
        head(canvas, tailX, tailY, -d.ux, -d.uy, headSize, thickness, colour);
}

} // namespace

bool hasLetter(char c) {
    return letterOf(c) != nullptr;
}

// Each character takes 5 columns and a space, less the space after the last: "10" at scale 2 is 2
// * 6 * 2 - 2 = 22. An empty label needs its own case, or the result would be -scale.
std::int32_t labelWidth(std::string_view label, std::int32_t scale) {
    if (label.empty())
        return 0;
    return static_cast<std::int32_t>(label.size()) * 6 * scale - scale;
}

void drawLabel(Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t scale,
               std::string_view label, std::uint32_t colour) {
    for (const char c : label) {
        if (const Letter* letter = letterOf(c)) {
            for (std::int32_t row = 0; row < 7; ++row)
                for (std::int32_t column = 0; column < 5; ++column)
                    if (letter->rows[static_cast<std::size_t>(row)] & (0x10 >> column))
                        for (std::int32_t sy = 0; sy < scale; ++sy)
                            for (std::int32_t sx = 0; sx < scale; ++sx)
                                put(canvas, x + column * scale + sx, y + row * scale + sy, colour);
        }
        // Advances for characters without a letter too, leaving a blank, which keeps the drawn
        // extent in step with labelWidth.
        x += 6 * scale;
    }
}

void drawMark(Canvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, const CellMark& mark, std::uint32_t colour) {
    const std::int32_t size = std::min(width, height);
    // Pixel positions are whole numbers, so a cell 32 wide at x = 0 spans 0 to 31 and its middle
    // is 15.5.
    const float cx = static_cast<float>(x) + static_cast<float>(width) / 2.0f - 0.5f;
    const float cy = static_cast<float>(y) + static_cast<float>(height) / 2.0f - 0.5f;
    const std::int32_t thickness = size >= 24 ? 3 : 2;
    const auto centredLabel = [&](std::int32_t scale) {
        const std::int32_t w = labelWidth(mark.label, scale);
        drawLabel(canvas, x + (width - w) / 2, y + (height - labelHeight(scale)) / 2, scale,
                  mark.label, colour);
    };
    switch (mark.mark) {
    case Mark::NONE:
        break;
    // For "10" in a 40 x 40 cell, the width allows 24 / 11 = 2 and the height 24 / 7 = 3, so scale
    // 2 is used. The inner max avoids dividing by zero for an empty label; the outer one keeps
    // tiny cells at scale 1.
    case Mark::LABEL:
        // Two to three alphabet pixels a pixel, leaving a quarter of the cell around it.
        centredLabel(std::max(1, std::min((width * 3 / 5) / std::max(1, labelWidth(mark.label, 1)),
                                          (height * 3 / 5) / 7)));
        break;
    case Mark::ARROW:
    case Mark::DOUBLE_ARROW:
    case Mark::TWO_WAY_ARROW:
        drawArrows(canvas, cx, cy, static_cast<float>(size) * 0.32f, mark, thickness, colour);
        break;
    case Mark::TURN_ARROW: {
        const float radius = static_cast<float>(size) * 0.28f;
        // Sweeps 300 degrees, leaving the 60 between 240 and 300 open for the head.
        ring(canvas, cx, cy, radius, thickness, -60.0f, 240.0f, colour);
        // The head at the end of the clockwise path (240 degrees: up and left, y downwards),
        // pointing on along the ring.
        const float r = 240.0f * 0.017453292f;
        // (-sin, cos) is the ring's tangent for rising degrees, already of unit length as head
        // expects; at 240 degrees it is about (0.87, -0.5), right and up.
        head(canvas, cx + radius * std::cos(r), cy + radius * std::sin(r), -std::sin(r),
             std::cos(r), radius * 0.7f, thickness, colour);
        break;
    }
    case Mark::RINGED_LABEL:
        ring(canvas, cx, cy, static_cast<float>(size) * 0.36f, 2, 0.0f, 360.0f, colour);
        // The scale follows the cell alone, not the label's length: a cell of 28 gives scale 2, 14
        // pixels high within a ring about 20 across.
        centredLabel(std::max(1, size / 14));
        break;
    }
}

} // namespace picture_cells
