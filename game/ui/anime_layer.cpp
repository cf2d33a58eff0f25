#include "game/ui/anime_layer.h"

#include "game/ui/layer_pools.h"

// One cell per logic step along the row, wrapping at its end.
void LAnimeSprite::applyFrame() {
    const std::int32_t cells = m_sheet ? m_sheet->frameCount(m_row) : 0;
    if (cells <= 0) {
        m_frameIndex = -1;
        return;
    }
    const auto step = static_cast<std::int32_t>(m_time < 0.0f ? 0.0f : m_time);
    m_frameIndex = step % cells;
}

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LAnimeSprite) <= RMemPool::ALIGNMENT);

void* LAnimeSprite::operator new(std::size_t size) noexcept {
    return animeSpritePool().allocObject(size);
}

void LAnimeSprite::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

static_assert(alignof(LAnimeLayer) <= RMemPool::ALIGNMENT);

void* LAnimeLayer::operator new(std::size_t size) noexcept {
    return animeLayerPool().allocObject(size);
}

void LAnimeLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LAnimeLayer::LAnimeLayer(std::int32_t priority, RRef<LAnimeData> sheet)
    : LLayer(RENDER_GROUP, priority), m_sprite(std::move(sheet)) {}
