// The leaderboard rows: built-in ids and titles, the platform names of the start-up tables.
#include "game/app/leaderboard_table.h"

#include "game/app/leaderboard_names.h"

namespace {

// Indexed by row, and the second half must repeat the order of the first: leaderboardPlatformName
// wraps at 18, so moving one entry would pair its id with another board's platform name.
constexpr std::u16string_view LEADERBOARD_BOARD_IDS[LEADERBOARD_COUNT] = {
    u"RANK_BOARD_ID_FIXED_USER",
    u"RANK_BOARD_ID_FIXED_CHARA_ALL",
    u"RANK_BOARD_ID_FIXED_CHARA_TOVAN",
    u"RANK_BOARD_ID_FIXED_CHARA_BELRIC",
    u"RANK_BOARD_ID_FIXED_CHARA_GARN",
    u"RANK_BOARD_ID_FIXED_CHARA_MIRETH",
    u"RANK_BOARD_ID_FIXED_CHARA_OSWEN",
    u"RANK_BOARD_ID_FIXED_CHARA_QUELLIN",
    u"RANK_BOARD_ID_FIXED_CHARA_DORN",
    u"RANK_BOARD_ID_FIXED_CHARA_VASKOR",
    u"RANK_BOARD_ID_FIXED_CHARA_PIMSY",
    u"RANK_BOARD_ID_FIXED_CHARA_HARVO",
    u"RANK_BOARD_ID_FIXED_CHARA_ELVARINE",
    u"RANK_BOARD_ID_FIXED_CHARA_TOBREL",
    u"RANK_BOARD_ID_FIXED_CHARA_YESSA",
    u"RANK_BOARD_ID_FIXED_CHARA_LOSSA",
    u"RANK_BOARD_ID_FIXED_CHARA_MAVIK",
    u"RANK_BOARD_ID_FIXED_CHARA_LIRAE",
    u"RANK_BOARD_ID_MONTHLY_USER",
    u"RANK_BOARD_ID_MONTHLY_CHARA_ALL",
    u"RANK_BOARD_ID_MONTHLY_CHARA_TOVAN",
    u"RANK_BOARD_ID_MONTHLY_CHARA_BELRIC",
    u"RANK_BOARD_ID_MONTHLY_CHARA_GARN",
    u"RANK_BOARD_ID_MONTHLY_CHARA_MIRETH",
    u"RANK_BOARD_ID_MONTHLY_CHARA_OSWEN",
    u"RANK_BOARD_ID_MONTHLY_CHARA_QUELLIN",
    u"RANK_BOARD_ID_MONTHLY_CHARA_DORN",
    u"RANK_BOARD_ID_MONTHLY_CHARA_VASKOR",
    u"RANK_BOARD_ID_MONTHLY_CHARA_PIMSY",
    u"RANK_BOARD_ID_MONTHLY_CHARA_HARVO",
    u"RANK_BOARD_ID_MONTHLY_CHARA_ELVARINE",
    u"RANK_BOARD_ID_MONTHLY_CHARA_TOBREL",
    u"RANK_BOARD_ID_MONTHLY_CHARA_YESSA",
    u"RANK_BOARD_ID_MONTHLY_CHARA_LOSSA",
    u"RANK_BOARD_ID_MONTHLY_CHARA_MAVIK",
    u"RANK_BOARD_ID_MONTHLY_CHARA_LIRAE",
};

constexpr std::u16string_view LEADERBOARD_USER_TITLE = u"ユーザーポイントランキング";
constexpr std::u16string_view LEADERBOARD_CHARA_TITLE = u"キャラクターポイントランキング";
constexpr DateTime LEADERBOARD_MONTHLY_START{2016, 4, 9, 0, 0, 0};

} // namespace

LeaderboardDef leaderboardDef(std::int32_t row) {
    LeaderboardDef def;
    // The caller gets the defaults here: empty id, title and name with a fixed period, so an empty
    // boardId marks a row outside the table.
    if (row < 0 || row >= LEADERBOARD_COUNT)
        return def;
    const bool monthly = row >= LEADERBOARD_MONTHLY_FIRST;
    // The id and the title are views of literals, so they stay valid however long the definition
    // is kept.
    def.boardId = LEADERBOARD_BOARD_IDS[row];
    // Rows 0 and 18 have remainder 0 and get the user title. Row 19 has remainder 1 and gets the
    // character title, as the all-character boards share it with the single characters.
    def.title =
        row % LEADERBOARD_MONTHLY_FIRST == 0 ? LEADERBOARD_USER_TITLE : LEADERBOARD_CHARA_TITLE;
    const std::string_view name = leaderboardPlatformName(row);
    // Each char is widened to one UTF-16 unit, which is correct for ASCII only; a name with other
    // characters would need a real conversion.
    def.platformName.assign(name.begin(), name.end()); // the names are ASCII
    // Fixed boards keep the default period kind and leave periodStart without a value.
    if (monthly) {
        def.periodKind = LEADERBOARD_PERIOD_MONTHLY;
        def.periodStart = LEADERBOARD_MONTHLY_START;
    }
    return def;
}
