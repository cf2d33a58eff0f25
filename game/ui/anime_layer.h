// A layer showing one animated cell of a sprite sheet (render group 2). The sprite keeps the row
// and time of its animation and whether it is drawn centred on its position; its first form
// draws nothing yet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/ui/anime_data.h"
#include "game/ui/layer.h"

class LAnimeSprite {
public:
    // Sprites made on their own come from the "LAnimeSprite" pool while it is active, else from
    // heap 0; null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    explicit LAnimeSprite(RRef<LAnimeData> sheet)
        : m_sheet(static_cast<RRef<LAnimeData>&&>(sheet)) {}

    void setRow(std::int32_t row) { m_row = row; }
    // Time in logic steps from the row's first cell.
    void setTime(float time) { m_time = time; }
    // Shows the cell of the row and time again (after a change of either).
    void applyFrame();
    void setCentred(bool centred) { m_centred = centred; }

    std::int32_t row() const { return m_row; }
    float time() const { return m_time; }
    bool centred() const { return m_centred; }
    // The cell index last applied, -1 before the first or when the row has no cells.
    std::int32_t frameIndex() const { return m_frameIndex; }

private:
    RRef<LAnimeData> m_sheet;
    std::int32_t m_row = 0;
    float m_time = 0.0f;
    bool m_centred = false;
    std::int32_t m_frameIndex = -1;
};

class LAnimeLayer : public LLayer {
public:
    static constexpr std::uint16_t RENDER_GROUP = 2;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    LAnimeLayer(std::int32_t priority, RRef<LAnimeData> sheet);

    LAnimeSprite& sprite() { return m_sprite; }
    const LAnimeSprite& sprite() const { return m_sprite; }

private:
    LAnimeSprite m_sprite;
};
