// The gallery-unlock table's shape: what the story ladder grants per character and what playing
// a character as main or partner unlocks.
#include <gtest/gtest.h>

#include <map>

#include "game/app/gallery_unlock_table.h"

namespace gallery_unlock_tests {

TEST(GalleryUnlockTable, EachStoryCharacterHasItsOutrightRowsAndADrawPool) {
    const auto table = galleryUnlockTable();
    ASSERT_EQ(table.size(), 220u);
    // Per character: outright rows by kind, draw-pool rows, played rows by kind.
    std::map<std::int32_t, std::map<int, int>> outright, pool, played;
    for (const GalleryUnlockRow& row : table) {
        switch (row.kind) {
        case GALLERY_KIND_NONE:
            EXPECT_EQ(row.value, 0) << "a spare row names no character";
            break;
        case GALLERY_KIND_PLAYED_MAIN:
        case GALLERY_KIND_PLAYED_PARTNER:
            EXPECT_EQ(row.drawPool, 0);
            ++played[row.value][row.kind];
            break;
        default:
            ASSERT_GE(row.kind, GALLERY_KIND_STORY_ANY);
            ASSERT_LE(row.kind, GALLERY_KIND_STORY_4);
            ++(row.drawPool ? pool : outright)[row.value][row.kind];
        }
    }
    for (std::int32_t c = 1; c <= 15; ++c) {
        SCOPED_TRACE(c);
        const std::map<int, int> once = {{6, 1}, {8, 1}, {9, 1}, {10, 1}};
        EXPECT_EQ(outright[c], once) << "one outright row of kinds 6, 8, 9 and 10, none of 7";
        ASSERT_EQ(pool[c].size(), 1u);
        EXPECT_GE(pool[c][9], 1);
        EXPECT_LE(pool[c][9], 8);
    }
    EXPECT_EQ(outright.count(16) + pool.count(16), 0u) << "character 16 has no story row";
    for (std::int32_t c = 1; c <= 16; ++c)
        EXPECT_EQ(played[c], (std::map<int, int>{{11, 1}, {12, 1}})) << c;
    EXPECT_EQ(outright.size(), 15u);
    EXPECT_EQ(played.size(), 16u);
}

} // namespace gallery_unlock_tests
