// The platform names of the leaderboard rows.
#include "game/app/leaderboard_names.h"

namespace {

// The position is the lookup key, not the number in the text. The order has to match the id table
// in leaderboard_table.cpp: index 2 is TOVAN in both.
constexpr std::string_view LEADERBOARD_PLATFORM_NAMES[LEADERBOARD_NAME_COUNT] = {
    "EXP_RANK_BOARD_00_USER",      "EXP_RANK_BOARD_01_CHARA",   "EXP_RANK_BOARD_02_TOVAN",
    "EXP_RANK_BOARD_03_BELRIC",    "EXP_RANK_BOARD_04_GARN",    "EXP_RANK_BOARD_05_MIRETH",
    "EXP_RANK_BOARD_06_OSWEN",     "EXP_RANK_BOARD_07_QUELLIN", "EXP_RANK_BOARD_08_DORN",
    "EXP_RANK_BOARD_09_VASKOR",    "EXP_RANK_BOARD_10_PIMSY",   "EXP_RANK_BOARD_11_HARVO",
    "EXP_RANK_BOARD_12_ELVARINE",  "EXP_RANK_BOARD_13_TOBREL",  "EXP_RANK_BOARD_14_YESSA",
    "EXP_RANK_BOARD_15_SNERRAVEL", "EXP_RANK_BOARD_16_MAVIK",   "EXP_RANK_BOARD_17_LIRAE",
};

} // namespace

std::string_view leaderboardPlatformName(std::int32_t row) {
    // Negative rows must stop here, since their remainder would be negative too. Row 20 reads name
    // 2.
    if (row < 0 || row >= 2 * LEADERBOARD_NAME_COUNT)
        return "";
    return LEADERBOARD_PLATFORM_NAMES[row % LEADERBOARD_NAME_COUNT];
}
