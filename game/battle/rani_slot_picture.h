// What a cell slot's texture is known to hold: rectangles of one source picture (a page as
// the loader writes it, through one palette), so that a cell whose rectangles are all there
// already writes nothing. A slot that is drawn samples only the texels of its cell's parts and
// the one around each, so pixels outside those may hold anything.
#pragma once

#include <algorithm>
#include <cstdint>

// A rectangle of page pixels; right and bottom exclusive.
struct RaniRect {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t right = 0;
    std::uint16_t bottom = 0;

    bool contains(const RaniRect& r) const {
        return left <= r.left && top <= r.top && right >= r.right && bottom >= r.bottom;
    }
    std::uint32_t area() const { return std::uint32_t(right - left) * (bottom - top); }
};

// The page texels a part's quad can sample: its source rectangle (x, y, width, height) and the
// texel around it, which the linear filter weighs in at the quad's edges (the texture window
// is narrowed by only 0.45 texel), clipped to the page of pageWidth x pageHeight. A part off the
// page samples the clamped edge texels, so at least one texel inside the page is always named
// (for a page that is not empty).
inline RaniRect raniSampledRect(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                std::uint32_t height, std::uint32_t pageWidth,
                                std::uint32_t pageHeight) {
    const auto span = [](std::uint32_t at, std::uint32_t size, std::uint32_t limit,
                         std::uint16_t& first, std::uint16_t& end) {
        if (limit == 0) {
            first = end = 0;
            return;
        }
        const std::uint32_t from = std::min((at > 0 ? at : 1) - 1, limit - 1);
        const std::uint32_t to = std::max(std::min(at + size + 1, limit), from + 1);
        first = static_cast<std::uint16_t>(from);
        end = static_cast<std::uint16_t>(to);
    };
    RaniRect r;
    span(x, width, pageWidth, r.left, r.right);
    span(y, height, pageHeight, r.top, r.bottom);
    return r;
}

class RaniSlotPicture {
public:
    static constexpr int RECTS = 16;

    // Whether the texture whose pixel buffer is pixels holds rect of source.
    bool holds(const std::uint8_t* pixels, std::uint64_t source, const RaniRect& rect) const {
        if (pixels != m_pixels || source != m_source || source == 0)
            return false;
        for (int i = 0; i < m_count; ++i)
            if (m_rects[i].contains(rect))
                return true;
        return false;
    }
    // rect of source was written into the texture whose pixel buffer is pixels: a rectangle of
    // another source or buffer forgets everything before; when full, the oldest one goes.
    void add(const std::uint8_t* pixels, std::uint64_t source, const RaniRect& rect) {
        if (pixels != m_pixels || source != m_source) {
            forget();
            m_pixels = pixels;
            m_source = source;
        }
        if (source == 0)
            return;
        if (m_count < RECTS) {
            m_rects[m_count++] = rect;
        } else {
            m_rects[m_next] = rect;
            m_next = static_cast<std::uint8_t>((m_next + 1) % RECTS);
        }
    }
    // The texture was written with pixels of no known source (or cleared).
    void forget() {
        m_pixels = nullptr;
        m_source = 0;
        m_count = 0;
        m_next = 0;
    }

private:
    const std::uint8_t* m_pixels = nullptr;
    std::uint64_t m_source = 0; // 0: nothing known
    RaniRect m_rects[RECTS];
    std::uint8_t m_count = 0;
    std::uint8_t m_next = 0;
};
