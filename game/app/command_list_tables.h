// The resources of the move-list sub-mode: the language folders, the move-list document of each
// character and the window pictures with the positions of their layers.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::int32_t COMMAND_LIST_DOCUMENT_COUNT = 21;       // character ids 0..20
constexpr std::int32_t COMMAND_LIST_WINDOW_PICTURE_COUNT = 24; // rows 0..23
// Rows 7..23 hold the character pictures, row 7 + character id (id 0 shows character 1's).
constexpr std::int32_t COMMAND_LIST_CHARACTER_PICTURE_ROW = 7;

// The folder of language 0 (Japanese) "/script_tat/commandlist/jp/" or 1 (English)
// "/script_tat/commandlist/en/"; any other language answers an empty string.
std::u16string_view commandListFolder(std::int32_t language);

// The move-list document of character id 0..20, joined by the sub-mode after the language
// folder: ids 0 and 17..20 answer "c01_tovan_cmd.rson", like id 1. An id outside the table
// answers an empty string.
std::u16string_view commandListDocument(std::int32_t characterId);

// A window picture and the position (1280x720 layout) at which its layer is placed.
struct CommandListPicture {
    std::u16string_view path;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Row 0..23; any other row answers an empty path at 0, 0.
CommandListPicture commandListWindowPicture(std::int32_t row);

// Every view these answer is of a literal, so its data() ends in a zero.
