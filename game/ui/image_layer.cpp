#include "game/ui/image_layer.h"

#include <utility>

#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LImageLayer) <= RMemPool::ALIGNMENT);

void* LImageLayer::operator new(std::size_t size) noexcept {
    return imageLayerPool().allocObject(size);
}

void LImageLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LImageLayer::LImageLayer(std::int32_t priority) : LLayer(RENDER_GROUP, priority) {}

void LImageLayer::setTexture(RRef<RTexture> texture) {
    m_texture = std::move(texture);
}

void LImageLayer::setSourceRectI(std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height) {
    m_source[0] = x;
    m_source[1] = y;
    m_source[2] = width;
    m_source[3] = height;
}
