// The names under which the 36 leaderboards are registered with the online platform: 18 fixed
// boards (rows 0..17) and their 18 monthly counterparts (rows 18..35), which share the names.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::int32_t LEADERBOARD_NAME_COUNT = 18;

// The platform name of leaderboard row 0..35: row k and row 18 + k answer name k (names 2..17
// are the boards of characters 1..16 in roster order). Any other row answers an empty view.
// The text is narrow and a literal, so data() always ends in a zero.
std::string_view leaderboardPlatformName(std::int32_t row);
