// The gallery-unlock table: one read-only row per unlock id 0..219 (row r is unlock id r). A row
// names a character and the condition that unlocks it: kinds 6 to 10 are cleared story ladders
// (granted at CPU difficulty 0, 1, 2, 3 or 4 and above), kind 11 a match played with the
// character as main character, kind 12 the same as partner. Story rows are either granted
// outright or put in the clear's random draw (the draw-pool flag). Rows of kind 0 are spare ids
// that nothing unlocks.
#pragma once

#include <cstdint>
#include <span>

constexpr std::int32_t GALLERY_UNLOCK_COUNT = 220;

enum : std::uint8_t {
    GALLERY_KIND_NONE = 0,
    GALLERY_KIND_STORY_ANY = 6,
    GALLERY_KIND_STORY_1 = 7,
    GALLERY_KIND_STORY_2 = 8,
    GALLERY_KIND_STORY_3 = 9,
    GALLERY_KIND_STORY_4 = 10,
    GALLERY_KIND_PLAYED_MAIN = 11,
    GALLERY_KIND_PLAYED_PARTNER = 12,
};

struct GalleryUnlockRow {
    std::int32_t value = 0; // a character id
    std::uint8_t kind = GALLERY_KIND_NONE;
    std::uint8_t drawPool = 0; // 1: in a story clear's random draw, 0: granted outright
};

// Every row, by unlock id.
std::span<const GalleryUnlockRow, GALLERY_UNLOCK_COUNT> galleryUnlockTable();
