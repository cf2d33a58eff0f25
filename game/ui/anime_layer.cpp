/*
 * Wraps one anime sprite in a picture layer: the constructor creates the sprite and hands it to
 * the base, and setAnimeFrame steers it through the layer's own reference.
 */
#include "game/ui/anime_layer.h"

#include <utility>

#include "game/ui/layer_pools.h"

static_assert(alignof(LAnimeLayer) <= RMemPool::ALIGNMENT);

void* LAnimeLayer::operator new(std::size_t size) noexcept {
    return animeLayerPool().allocObject(size);
}

void LAnimeLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LAnimeLayer::LAnimeLayer(std::uint16_t, std::int32_t priority, RRef<LAnimeData> sheet)
    : LPictureLayer(RENDER_GROUP, priority),
      m_sprite(new LAnimeSprite(std::move(sheet), RENDER_GROUP, priority)) {
    setPictureSprite(RRef<RSprite>(m_sprite.get()));
}

LAnimeLayer::~LAnimeLayer() = default;

void LAnimeLayer::setAnimeFrame(std::uint16_t row, float time) {
    if (!m_sprite)
        return;
    // Row and time must both be stored first, since applyFrame reads them.
    m_sprite->setRow(row);
    m_sprite->setTime(time);
    m_sprite->applyFrame();
}
