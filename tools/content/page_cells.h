// Small pieces the screens' generated pictures are drawn from: a cell of one colour, a
// character's colour made opaque, a colour darkened by a fraction.
#pragma once

#include <cstdint>

#include "tools/content/fighter_content.h"
#include "tools/writers/anime_sheet_writer.h"

namespace page_cells {

// A cell filled and outlined in one colour.
constexpr anime_sheet::PageCell solid(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h, std::uint32_t fill) {
    return {x, y, w, h, fill, fill};
}

// The RGBA word (red in the lowest byte) of a figure colour, opaque.
inline std::uint32_t opaque(const FigureRgb& c) {
    return anime_sheet::rgba(c[0], c[1], c[2]);
}

// Red, green and blue times numerator / denominator; alpha kept.
constexpr std::uint32_t shaded(std::uint32_t colour, int numerator, int denominator) {
    std::uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift) & 0xFF) * static_cast<std::uint32_t>(numerator) /
                static_cast<std::uint32_t>(denominator))
               << shift;
    return out;
}

} // namespace page_cells
