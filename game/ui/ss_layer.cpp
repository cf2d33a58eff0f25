#include "game/ui/ss_layer.h"

#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LSsLayer) <= RMemPool::ALIGNMENT);

void* LSsLayer::operator new(std::size_t size) noexcept {
    return ssLayerPool().allocObject(size);
}

void LSsLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LSsLayer::LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
                   RRef<RMemBlock> partAnime)
    : LLayer(renderGroup, priority), m_sheet(std::move(sheet)), m_partAnime(std::move(partAnime)) {}

LSsLayer::LSsLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet,
                   std::int32_t partAnimeIndex)
    : LLayer(renderGroup, priority), m_sheet(std::move(sheet)), m_partAnimeIndex(partAnimeIndex) {}

void LSsLayer::setPartImage(std::int32_t part, RRef<RTexture> texture) {
    if (part >= 0 && part < PART_IMAGE_COUNT)
        m_partImages[part] = std::move(texture);
}

RRef<RTexture> LSsLayer::partImage(std::int32_t part) const {
    return part >= 0 && part < PART_IMAGE_COUNT ? m_partImages[part] : RRef<RTexture>();
}

void LSsLayer::setSize(std::int32_t width, std::int32_t height) {
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_needsRebuild = true;
}

void LSsLayer::play(std::int32_t index, std::int32_t endMode, bool reverse) {
    m_animation = index;
    m_endMode = endMode;
    m_reverse = reverse;
    m_playing = true;
    m_endState = END_STATE_NONE;
}

void LSsLayer::playFromStart(std::int32_t index, std::int32_t endMode) {
    play(index, endMode, false);
    m_frame = 0;
}

// The part-animation reader comes with the layer's drawing; until then an entry has no frames.
std::int32_t LSsLayer::animationFrameCount(std::int32_t) const {
    return 0;
}

void LSsLayer::setLoopRange(std::int32_t first, std::int32_t last) {
    m_loopFirst = first;
    m_loopLast = last;
}

void LSsLayer::setPlacement(std::int16_t x, std::int16_t y) {
    if (x == m_placementX && y == m_placementY)
        return;
    m_placementX = x;
    m_placementY = y;
}
