/*
 * Turns a row and a time into a texture and a UV rectangle. For a playing sprite, prepare calls
 * advance, which moves the time and ends in applyFrame; otherwise the caller sets row and time and
 * calls applyFrame itself.
 */
#include "game/ui/anime_sprite.h"

#include <algorithm>
#include <utility>

#include "game/ui/layer_mapping.h"
#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LAnimeSprite) <= RMemPool::ALIGNMENT);

void* LAnimeSprite::operator new(std::size_t size) noexcept {
    return animeSpritePool().allocObject(size);
}

void LAnimeSprite::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LAnimeSprite::LAnimeSprite(RRef<LAnimeData> sheet, std::uint16_t renderGroup, std::int32_t priority)
    : RSprite(0), m_sheet(std::move(sheet)) {
    setFlagBits(FLAG_CENTRED_QUAD | FLAG_CENTRED_COORDINATES, false);
    setPriority(priority);
    setVisible(true);
    setScreen(screenOfRenderGroup(renderGroup));
}

LAnimeSprite::~LAnimeSprite() = default;

bool LAnimeSprite::prepare(float frameFactor, std::uint32_t passes) {
    // Runs ahead of the base preparation, so that this already works with the new frame.
    if (passes & PASS_VERTICES)
        advance(frameFactor);
    return RSprite::prepare(frameFactor, passes);
}

void LAnimeSprite::advance(float elapsed) {
    if (!m_playing)
        return;
    m_time += elapsed;
    const float frames = m_sheet ? static_cast<float>(m_sheet->frameCount(m_row)) : 0.0f;
    // NaN counts as past the end, so a broken time cannot keep the row playing.
    if (!(m_time < frames)) {
        // With 4 frames and time 4.2, a looping row restarts at 0, dropping the 0.2, and any other
        // stops at 3. The max keeps an empty row at 0 instead of -1.
        if (m_loop) {
            m_time = 0.0f;
        } else {
            m_playing = 0;
            m_time = std::max(frames - 1.0f, 0.0f);
        }
    }
    applyFrame();
}

void LAnimeSprite::applyFrame() {
    if (!m_sheet || !m_sheet->isLoaded())
        return;
    if (m_row == NO_ROW) {
        m_frameFound = 0;
        setTexture(nullptr);
        return;
    }
    const std::int32_t frames = m_sheet->frameCount(m_row);
    std::int32_t index = 0;
    // With 4 frames, time 2.7 shows frame 2 and 3.0 or more shows frame 3; times below 1, negative
    // ones included, show frame 0. Comparing as floats first keeps huge times out of the integer
    // cast.
    if (frames > 0 && m_time >= 1.0f)
        index = m_time >= static_cast<float>(frames - 1) ? frames - 1
                                                         : static_cast<std::int32_t>(m_time);
    m_frameFound = m_sheet->getFrame(m_row, index, m_frame) ? 1 : 0;
    if (!m_frameFound)
        return;
    RRef<RTexture> picture = m_sheet->texture(m_frame.textureIndex);
    // Taken before the move, after which picture must not be read.
    const RTexture* shown = picture.get();
    setTexture(std::move(picture));
    if (!shown)
        return;
    const float width = m_frame.width != 0 ? m_frame.width : shown->imageWidthF();
    const float height = m_frame.height != 0 ? m_frame.height : shown->imageHeightF();
    setUvRect(m_frame.x, m_frame.y, width, height);
}
