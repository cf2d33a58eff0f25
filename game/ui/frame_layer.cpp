#include "game/ui/frame_layer.h"

#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LFrameLayer) <= RMemPool::ALIGNMENT);

void* LFrameLayer::operator new(std::size_t size) noexcept {
    return frameLayerPool().allocObject(size);
}

void LFrameLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LFrameLayer::LFrameLayer(std::uint16_t renderGroup, std::int32_t priority, RRef<LAnimeData> sheet)
    : LLayer(renderGroup, priority), m_sheet(std::move(sheet)) {}

void LFrameLayer::setFrames(std::int32_t row, const std::array<std::int32_t, PIECE_COUNT>& cells) {
    m_row = row;
    m_cells = cells;
    m_hasPieces = static_cast<bool>(m_sheet);
    LAnimeFrame frame;
    for (const std::int32_t cell : cells) {
        if (m_hasPieces && !m_sheet->getFrame(row, cell, frame))
            m_hasPieces = false;
    }
}

void LFrameLayer::setSize(float width, float height) {
    m_width = width;
    m_height = height;
}
