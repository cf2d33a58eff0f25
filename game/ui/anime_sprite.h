// The sprite that shows sprite-sheet frames: an RSprite that knows its sheet, a row and a frame
// time, and can play the row by itself in its per-frame update. The anime, frame and sprite-font
// layers are built from these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/sprite.h"
#include "game/ui/anime_data.h"

class LAnimeSprite : public RSprite {
public:
    static constexpr std::uint16_t NO_ROW = 0xFFFF;

    // Anime sprites come from the "LAnimeSprite" pool while it is active, else from heap 0;
    // null when neither has room.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // On the 2D screen whose id is the render group (none when no screen has it), with the
    // priority, its position the top-left corner in layout pixels (neither centred nor
    // screen-fixed), shown; row 0, time 0, not playing. The sheet may be null.
    LAnimeSprite(RRef<LAnimeData> sheet, std::uint16_t renderGroup, std::int32_t priority);
    ~LAnimeSprite() override;

    // The per-frame update (PASS_VERTICES, frameFactor = elapsed logic steps): a playing sprite
    // advances its time and shows the frame it reached, stopping on the last frame or wrapping
    // to the first with loop; then the sprite's own preparation.
    bool prepare(float frameFactor, std::uint32_t passes) override;

    // Shows the frame that row and time select: nothing changes while the sheet is not loaded;
    // row NO_ROW removes the texture; a frame the sheet does not have keeps the last picture;
    // otherwise the frame's texture and rectangle (width or height 0: the texture's whole width
    // or height).
    void applyFrame();

    void setRow(std::uint16_t row) { m_row = row; }
    // Frame time in logic steps from the row's first frame; the shown frame is its integer part.
    void setTime(float time) { m_time = time; }
    void setPlaying(bool playing) { m_playing = playing ? 1 : 0; }
    void setLoop(bool loop) { m_loop = loop ? 1 : 0; }

    std::uint16_t row() const { return m_row; }
    float time() const { return m_time; }
    bool isPlaying() const { return m_playing != 0; }
    bool loops() const { return m_loop != 0; }
    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    // The frame the last lookup read, and whether it found one.
    const LAnimeFrame& frame() const { return m_frame; }
    bool frameFound() const { return m_frameFound != 0; }
    // Whether the quad is centred on its position (flag 0x4000).
    bool centred() const { return (flags() & FLAG_CENTRED_QUAD) != 0; }

private:
    void advance(float elapsed);

    std::uint8_t m_playing = 0;
    std::uint8_t m_loop = 0;
    std::uint16_t m_row = 0;
    float m_time = 0.0f;
    RRef<LAnimeData> m_sheet;
    LAnimeFrame m_frame;
    std::uint8_t m_frameFound = 0;
};
