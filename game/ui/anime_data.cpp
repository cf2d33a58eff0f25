#include "game/ui/anime_data.h"

#include "engine/core/heap_table.h"

namespace {

class LEmptyAnimeData : public LAnimeData {
public:
    bool load(std::u16string_view, const RRef<RMemBlock>&) override { return false; }
    bool loadTextures() override { return true; }
    std::int32_t frameCount(std::int32_t) const override { return 0; }
    bool getFrame(std::int32_t, std::int32_t, LAnimeFrame&) const override { return false; }
    RRef<RTexture> texture(std::int32_t) const override { return nullptr; }
};

} // namespace

void* LAnimeData::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void LAnimeData::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

RRef<LAnimeData> createAnimeData() {
    return RRef<LAnimeData>(new LEmptyAnimeData);
}
