// A nine-piece frame: corners, edges and centre taken from cells of a sprite sheet row and
// stretched to the frame's size, centred on the layer's position. Its first form keeps the
// pieces, size and colour and draws nothing yet.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/anime_data.h"
#include "game/ui/layer.h"

class LFrameLayer : public LLayer {
public:
    static constexpr int PIECE_COUNT = 9;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // sheet may be null: the frame then has no pieces.
    LFrameLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet);

    // The row and the nine cell indexes in reading order (top-left to bottom-right).
    void setFrames(std::int32_t row, const std::array<std::int32_t, PIECE_COUNT>& cells);
    void setSize(float width, float height);

    float width() const { return m_width; }
    float height() const { return m_height; }
    std::int32_t row() const { return m_row; }
    const std::array<std::int32_t, PIECE_COUNT>& cells() const { return m_cells; }
    // Whether setFrames found every piece in the sheet.
    bool hasPieces() const { return m_hasPieces; }
    const RRef<LAnimeData>& sheet() const { return m_sheet; }

private:
    RRef<LAnimeData> m_sheet;
    std::int32_t m_row = 0;
    std::array<std::int32_t, PIECE_COUNT> m_cells{};
    bool m_hasPieces = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
