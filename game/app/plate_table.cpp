/*
 * Builds the list of plates, one row for each number from 0 to PLATE_ROW_COUNT - 1, holding a
 * picture file name, a title and a note. The first call of plateTable or plateRow makes rows()
 * build the table; later calls read the same one. Each row starts with a generated file name and
 * title, and the plates in NAMED_PLATES then get their own words.
 */
#include "game/app/plate_table.h"

#include <array>
#include <string>

namespace {

// The plate number is used as an index without a check, so it has to lie within the table.
struct NamedPlate {
    std::int32_t plate;
    std::u16string_view title;
    std::u16string_view note;
};

// The plates with a name of their own; every other plate is listed by its number.
constexpr NamedPlate NAMED_PLATES[] = {
    {0, u"Fresh Start", u"The plate every player begins with."},
    {97, u"Versus Debut", u"Played a versus match."},
    {100, u"Challenger", u"Stepped in against the player at the cabinet."},
    {101, u"First Victory", u"Won a versus match."},
    {102, u"Three Wins", u"Won 3 versus matches."},
    {103, u"Ten Wins", u"Won 10 versus matches."},
    {104, u"Thirty Wins", u"Won 30 versus matches."},
    {105, u"Fifty Wins", u"Won 50 versus matches."},
    {106, u"Seventy-Five Wins", u"Won 75 versus matches."},
    {107, u"Centurion", u"Won 100 versus matches."},
    {108, u"Hard Lesson", u"Lost a versus match."},
    {109, u"Keep Trying", u"Lost five more matches than won."},
    {110, u"Streak Breaker", u"Beat a player on a winning streak of three or more."},
    {111, u"Four in a Row", u"Won 4 versus matches in a row."},
    {112, u"New Face", u"Challenged with no recent opponents."},
    {113, u"Bold Newcomer", u"Won a challenge with no recent opponents."},
    {114, u"Close Call", u"Lost a round with the first gauge full."},
    {115, u"Held in Reserve", u"Lost a round with the second gauge full."},
    {116, u"Seesaw", u"Won, lost and won again in a row."},
    {117, u"Beat the Clock", u"Won a round on time."},
    {119, u"Hat Trick", u"Won 3 versus matches in a row."},
    {120, u"Six in a Row", u"Won 6 versus matches in a row."},
    {121, u"Unstoppable", u"Won 10 versus matches in a row."},
    {122, u"Rough Patch", u"Lost 5 versus matches in a row."},
    {126, u"Mutual Knock-Out", u"Ended a round in a double knock-out."},
    {155, u"Results In", u"Saw a match's result."},
};

std::u16string_view fileNameOf(std::int32_t plate) {
    // Built once, on the first call, and static because the function returns a view into it; a
    // local string would be gone by the time the view is read.
    static const std::array<std::u16string, PLATE_ROW_COUNT> names = [] {
        std::array<std::u16string, PLATE_ROW_COUNT> all;
        for (std::int32_t n = 0; n < PLATE_ROW_COUNT; ++n) {
            // Always three digits, with leading zeros: 107 gives 1, 10 % 10 = 0 and 7, so
            // plate107.rtex, while 7 gives plate007.rtex. This holds for numbers up to 999.
            const char16_t digits[3] = {static_cast<char16_t>(u'0' + n / 100),
                                        static_cast<char16_t>(u'0' + n / 10 % 10),
                                        static_cast<char16_t>(u'0' + n % 10)};
            all[std::size_t(n)] = u"plate" + std::u16string(digits, 3) + u".rtex";
        }
        return all;
    }();
    return names[std::size_t(plate)];
}

std::u16string_view numberedTitle(std::int32_t plate) {
    static const std::array<std::u16string, PLATE_ROW_COUNT> titles = [] {
        std::array<std::u16string, PLATE_ROW_COUNT> all;
        for (std::int32_t n = 0; n < PLATE_ROW_COUNT; ++n) {
            std::u16string title = u"Plate No. ";
            // std::to_string gives plain chars, so each digit is widened on its own. Unlike the
            // file name, the title has no leading zeros: plate 7 is "Plate No. 7".
            for (char c : std::to_string(n))
                title.push_back(static_cast<char16_t>(c));
            all[std::size_t(n)] = title;
        }
        return all;
    }();
    return titles[std::size_t(plate)];
}

const std::array<PlateRow, PLATE_ROW_COUNT>& rows() {
    static const std::array<PlateRow, PLATE_ROW_COUNT> table = [] {
        std::array<PlateRow, PLATE_ROW_COUNT> all;
        for (std::int32_t n = 0; n < PLATE_ROW_COUNT; ++n)
            all[std::size_t(n)] = {fileNameOf(n), numberedTitle(n), u"A plate earned in play."};
        // This second pass replaces title and note but leaves the file name. Plate 100 becomes
        // "Challenger" and keeps plate100.rtex; plate 118, which isn't listed, stays "Plate No.
        // 118".
        for (const NamedPlate& named : NAMED_PLATES) {
            PlateRow& row = all[std::size_t(named.plate)];
            row.title = named.title;
            row.note = named.note;
        }
        return all;
    }();
    return table;
}

} // namespace

std::span<const PlateRow, PLATE_ROW_COUNT> plateTable() {
    return rows();
}

// A number outside the table gets row 0, so -1 yields "Fresh Start". A caller can't tell this from
// a real request for plate 0.
const PlateRow& plateRow(std::int32_t plateNo) {
    return rows()[plateNo >= 0 && plateNo < PLATE_ROW_COUNT ? std::size_t(plateNo) : 0];
}
