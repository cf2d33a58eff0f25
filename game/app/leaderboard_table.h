// The 36 leaderboards of the ranking screens: 18 fixed boards (the user board, the all-character
// board and one per character in roster order) and the same 18 again as monthly boards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"

constexpr std::int32_t LEADERBOARD_COUNT = 36;
constexpr std::int32_t LEADERBOARD_MONTHLY_FIRST = 18;
constexpr std::int32_t LEADERBOARD_PERIOD_FIXED = 0;
constexpr std::int32_t LEADERBOARD_PERIOD_MONTHLY = 2;
constexpr std::int32_t LEADERBOARD_MAX_ENTRIES = 2048;

struct LeaderboardDef {
    std::u16string_view boardId;
    std::u16string_view title;
    std::u16string platformName;
    std::int32_t sortSetting = 1;
    std::int32_t displaySetting = 1;
    std::int32_t spare = 0;
    std::int32_t periodKind = LEADERBOARD_PERIOD_FIXED;
    // The monthly boards count their months from 2016-04-09 00:00:00.
    std::optional<DateTime> periodStart;
    std::int32_t maxEntries = LEADERBOARD_MAX_ENTRIES;
};

// Row 0..35 of the table; any other row answers an empty definition.
LeaderboardDef leaderboardDef(std::int32_t row);
