#include "game/ui/anime_text_layer.h"

#include <utility>

#include "game/ui/layer_pools.h"

// Pool blocks and heap-0 fallback blocks are both pointer-aligned.
static_assert(alignof(LAnimeTextLayer) <= RMemPool::ALIGNMENT);

void* LAnimeTextLayer::operator new(std::size_t size) noexcept {
    return animeTextLayerPool().allocObject(size);
}

void LAnimeTextLayer::operator delete(void* block) noexcept {
    RMemPool::freeObject(block);
}

LAnimeTextLayer::LAnimeTextLayer(std::uint16_t renderGroup, std::int32_t priority,
                                 RRef<LAnimeData> sheet)
    : LLayer(renderGroup, priority), m_sheet(std::move(sheet)) {}

void LAnimeTextLayer::setCharacterMap(std::u16string_view map, std::int16_t characterSpacing) {
    m_characterMap.assign(map);
    m_characterSpacing = characterSpacing;
    m_dirty = true;
}

void LAnimeTextLayer::setText(std::u16string_view text) {
    if (text == m_text)
        return;
    m_text.assign(text);
    m_dirty = true;
}

void LAnimeTextLayer::clearText() {
    m_text.clear();
    m_dirty = true;
}
