// What a cell slot's texture is known to hold: rectangles of one source picture (a page as
// the loader writes it, through one palette), so that a cell whose rectangles are all there
// already writes nothing. A slot that is drawn shows only its cell's parts, so pixels outside
// the recorded rectangles may hold anything.
#pragma once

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
