// A layer that plays a part animation over a sprite sheet: the animations of one entry of the
// part-animation table, each a run of frames with a loop range and an end mode. Its first form
// keeps the playing state (animation, loop range, end state, position) and draws nothing yet.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "game/ui/anime_data.h"
#include "game/ui/layer.h"

class LSsLayer : public LLayer {
public:
    // End states.
    static constexpr std::int32_t END_STATE_NONE = 0;
    static constexpr std::int32_t END_STATE_ENDING = 4;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // partAnime: the part-animation entry's file, or null (no animations).
    LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
             RRef<RMemBlock> partAnime);

    // Plays animation index with the end mode, backwards when reverse is set.
    void play(std::int32_t index, std::int32_t endMode, bool reverse);
    // The same from frame 0, forwards.
    void playFromStart(std::int32_t index, std::int32_t endMode);
    bool isPlaying() const { return m_playing; }
    std::int32_t animation() const { return m_animation; }
    std::int32_t endMode() const { return m_endMode; }
    bool reversed() const { return m_reverse; }
    std::int32_t currentFrame() const { return m_frame; }
    // Frames of an animation of the entry (0 for one it lacks).
    std::int32_t animationFrameCount(std::int32_t index) const;

    void setLoopRange(std::int32_t first, std::int32_t last);
    std::int32_t loopFirst() const { return m_loopFirst; }
    std::int32_t loopLast() const { return m_loopLast; }
    void setEndState(std::int32_t state) { m_endState = state; }
    std::int32_t endState() const { return m_endState; }
    // The position as the part animation stores it; stored only when it differs.
    void setPlacement(std::int16_t x, std::int16_t y);
    std::int16_t placementX() const { return m_placementX; }
    std::int16_t placementY() const { return m_placementY; }

    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    const RRef<RMemBlock>& partAnime() const { return m_partAnime; }

private:
    RRef<LAnimeData> m_sheet;
    RRef<RMemBlock> m_partAnime;
    bool m_playing = false;
    bool m_reverse = false;
    std::int32_t m_animation = -1;
    std::int32_t m_endMode = 0;
    std::int32_t m_frame = 0;
    std::int32_t m_loopFirst = 0;
    std::int32_t m_loopLast = 0;
    std::int32_t m_endState = END_STATE_NONE;
    std::int16_t m_placementX = 0;
    std::int16_t m_placementY = 0;
};
