#include "game/app/gallery_unlock_table.h"

#include <array>

namespace {

using Table = std::array<GalleryUnlockRow, GALLERY_UNLOCK_COUNT>;

// The story characters (1..15) and how many rows each puts in the random draw of a clear at
// difficulty 3 and above.
constexpr std::int32_t STORY_CHARACTERS = 15;
constexpr std::int32_t PLAYABLE_CHARACTERS = 16;
constexpr std::int32_t DRAW_POOL_SIZES[STORY_CHARACTERS] = {8, 6, 5, 7, 4, 8, 3, 6,
                                                            2, 5, 1, 7, 4, 6, 8};

// Per story character its four outright rows, then its draw-pool rows; then a played-as-main
// and a played-as-partner row for every character; the rest are spare.
constexpr Table buildTable() {
    Table table{};
    std::size_t r = 0;
    for (std::int32_t c = 1; c <= STORY_CHARACTERS; ++c) {
        for (const std::uint8_t kind : {GALLERY_KIND_STORY_ANY, GALLERY_KIND_STORY_2,
                                        GALLERY_KIND_STORY_3, GALLERY_KIND_STORY_4})
            table[r++] = {c, kind, 0};
        for (std::int32_t n = 0; n < DRAW_POOL_SIZES[c - 1]; ++n)
            table[r++] = {c, GALLERY_KIND_STORY_3, 1};
    }
    for (std::int32_t c = 1; c <= PLAYABLE_CHARACTERS; ++c) {
        table[r++] = {c, GALLERY_KIND_PLAYED_MAIN, 0};
        table[r++] = {c, GALLERY_KIND_PLAYED_PARTNER, 0};
    }
    return table;
}

constexpr Table GALLERY_UNLOCKS = buildTable();

} // namespace

std::span<const GalleryUnlockRow, GALLERY_UNLOCK_COUNT> galleryUnlockTable() {
    return GALLERY_UNLOCKS;
}
