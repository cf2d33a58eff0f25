// The user-plate table: one read-only row per plate number 0..499 (row n is plate n), with the
// picture the plate shows under "/spec_win/ui/plate/" and the title and note the plate lists
// show. The profile holds only which plates it owns and the one it shows (UserData::plateNo).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

constexpr std::int32_t PLATE_ROW_COUNT = 500;

struct PlateRow {
    std::u16string_view fileName; // "plateNNN.rtex"
    std::u16string_view title;
    std::u16string_view note;
};

// Every row, by plate number.
std::span<const PlateRow, PLATE_ROW_COUNT> plateTable();
// The row of a plate number; a number outside 0..499 reads row 0 (a profile's stored number
// is outside input).
const PlateRow& plateRow(std::int32_t plateNo);
