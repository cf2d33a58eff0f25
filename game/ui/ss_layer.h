// A layer that plays a part animation over a sprite sheet: the animations of one entry of the
// part-animation table, each a run of frames with a loop range and an end mode. Its first form
// keeps the playing state (animation, loop range, end state, position) and draws nothing yet.
#pragma once

#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/render/texture.h"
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
    // The entry given by its index in the part-animation table instead of its file.
    LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
             std::int32_t partAnimeIndex);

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

    // A picture that replaces the sheet's picture of one part (parts 0 to PART_IMAGE_COUNT - 1;
    // others are ignored); null gives the part its own picture back.
    static constexpr std::int32_t PART_IMAGE_COUNT = 4;
    void setPartImage(std::int32_t part, RRef<RTexture> texture);
    RRef<RTexture> partImage(std::int32_t part) const;
    // The drawing flags word, handed to the drawing as it is.
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t flags() const { return m_flags; }
    // The drawn size in layout pixels; a change marks the layer for rebuilding.
    void setSize(std::int32_t width, std::int32_t height);
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    bool needsRebuild() const { return m_needsRebuild; }
    void clearRebuild() { m_needsRebuild = false; }
    // Animation frames advanced per logic step.
    void setFrameStep(float step) { m_frameStep = step; }
    float frameStep() const { return m_frameStep; }
    // 1 draws the layer mirrored left to right.
    void setMirrored(std::uint8_t mirrored) { m_mirrored = mirrored; }
    std::uint8_t mirrored() const { return m_mirrored; }

    const RRef<LAnimeData>& sheet() const { return m_sheet; }
    const RRef<RMemBlock>& partAnime() const { return m_partAnime; }
    // The part-animation table index the layer was made with; -1 when made from a file.
    std::int32_t partAnimeIndex() const { return m_partAnimeIndex; }

private:
    RRef<LAnimeData> m_sheet;
    RRef<RMemBlock> m_partAnime;
    std::int32_t m_partAnimeIndex = -1;
    RRef<RTexture> m_partImages[PART_IMAGE_COUNT];
    std::uint32_t m_flags = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_needsRebuild = false;
    float m_frameStep = 1.0f;
    std::uint8_t m_mirrored = 0;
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
