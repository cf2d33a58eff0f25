// The pair scripts of ordinary matches, one row per unordered pair (two for the pairs whose
// script depends on who leads), sorted by the smaller id, then the larger. Rows written out in
// words run through their hand-coded steps; their text holds the lines those steps say.
#include <algorithm>
#include <array>
#include <iterator>

#include "game/dialogue/intro_machine.h"
#include "game/dialogue/intro_tables.h"

namespace {

// Turns the written dialogue rows into a constant table at compile time and finds the row for a
// leader and an opponent at run time. Each row's text goes through introScript while building, so
// the finished table holds parsed lines and, for some rows, a step function. Compile-time checks
// then confirm the order of the rows and that their speakers belong to the pair, and an index maps
// every ordered pair of ids 1 to 16 to its row. At run time introPairRow only checks the ids and
// reads that index, and introUpdate runs the script it gets back.
consteval IntroPairRow pair(std::uint8_t low, std::uint8_t high, std::u8string_view text,
                            IntroSpecialSteps special = nullptr) {
    // Leader 0 makes the row match whichever of the two leads. A null special leaves the script to
    // the standard say, wait and pause steps in runIntroPairScript.
    return IntroPairRow{low, high, 0, IntroPairScript{introScript(text), special}};
}

// A row that matches only when the given character leads. The pair then needs a second row for the
// other leader, or pairRowIndex stops the build.
consteval IntroPairRow led(std::uint8_t low, std::uint8_t high, std::uint8_t leader,
                           std::u8string_view text, IntroSpecialSteps special = nullptr) {
    return IntroPairRow{low, high, leader, IntroPairScript{introScript(text), special}};
}

// The text order is the speaking order and need not follow low and high: in 1-6, fighter 6 speaks
// first. A row with a step function must keep its line order, because such functions pick lines by
// position; introPair5And10, for example, waits on lines[1], which is "5 125".
constexpr IntroPairRow PAIR_ROWS[] = {
    pair(1, 1, u8"1st 108 · 2nd 109"),
    pair(1, 2, u8"1 59 · 2 56"),
    pair(1, 3, u8"1 67 · 3 162 · 3 197-"),
    pair(1, 4, u8"1 60 · 4 145"),
    pair(1, 5, u8"1 70 · 5 134"),
    pair(1, 6, u8"6 118 · 1 71"),
    pair(1, 7, u8"7 62 · 1 66"),
    led(1, 8, 1, u8"1 58 · 8 59"),
    led(1, 8, 8, u8"8 58 · 1 57"),
    led(1, 9, 1, u8"1 67 · 9 64"),
    led(1, 9, 9, u8"9 63/7560 · 1 56"),
    pair(1, 10, u8"10 70 · 1 69"),
    pair(1, 11, u8"1 60 · 11 67"),
    led(1, 12, 1, u8"1 62 · 12 56"),
    led(1, 12, 12, u8"1 61 · 12 55"),
    pair(1, 13, u8"1 64 · 13 69"),
    pair(1, 14, u8"1 68 · 14 60"),
    pair(1, 15, u8"1 70 · 15 70"),
    pair(1, 16, u8"16 113 · 1 70"),
    pair(2, 2, u8"1st 61 · 2nd 65"),
    pair(2, 3, u8"2 63 · 3 161"),
    pair(2, 4, u8"2 63 · 4 148"),
    pair(2, 5, u8"5 128 · 2 62"),
    led(2, 6, 2, u8"6 119 · 2 62"),
    led(2, 6, 6, u8"6 119 · 2 65"),
    pair(2, 7, u8"2 61 · 7 63"),
    pair(2, 8, u8"8 60 · 2 60"),
    led(2, 9, 2, u8"2 62 · 9 69 → 9 104-"),
    led(2, 9, 9, u8"2 62 · 9 69"),
    pair(2, 10, u8"10 67 · 2 57"),
    pair(2, 11, u8"11 59 · 2 59"),
    pair(2, 12, u8"2 112 · 12 57"),
    pair(2, 13, u8"2 64 · 13 67-"),
    pair(2, 14, u8"2 64 · 14 60"),
    pair(2, 15, u8"2 63 · 15 69"),
    pair(2, 16, u8"16 113 · 2 63"),
    pair(3, 3, u8"1st 159 · 2nd 161"),
    pair(3, 4, u8"4 140 · 3 154"),
    pair(3, 5, u8"5 119 · 3 148"),
    pair(3, 6, u8"6 116 · 3 161"),
    pair(3, 7, u8"3 155 · 3 156- · 7 60"),
    pair(3, 8, u8"3 161 · 8 72"),
    pair(3, 9, u8"3 162 · 3 197- · 9 69 · 9 104-"),
    pair(3, 10, u8"10 57 · 3 152 · 10 58-"),
    led(3, 11, 3, u8"11 60 · 3 146"),
    led(3, 11, 11, u8"11 60 · 3 153-"),
    led(3, 12, 3, u8"3 151 · 12 58"),
    led(3, 12, 12, u8"3 151 · 12 58/7510"),
    pair(3, 13, u8"13 65 · 3 159"),
    pair(3, 14, u8"14 64 · 3 198- · 3 159"),
    pair(3, 15, u8"15 69 · 3 148"),
    pair(3, 16, u8"16 113 · 3 161"),
    pair(4, 4, u8"1st 160- · 2nd 163-", &introPair4And4),
    pair(4, 5, u8"5 132 · 4 148"),
    led(4, 6, 4, u8"6 106 · 4 155"),
    led(4, 6, 6, u8"6 107- · 4 156 → 6 108"),
    pair(4, 7, u8"4 149- · 7 58-", &introPair4And7),
    led(4, 8, 4, u8"4 146- · 8 61- · 4 147 · 8 62"),
    led(4, 8, 8, u8"8 63 · 4 148"),
    pair(4, 9, u8"9 72=7540 · 4 158; 9/7550"),
    pair(4, 10, u8"10 60 · 4 153"),
    pair(4, 11, u8"11 56 · 4 157"),
    led(4, 12, 4, u8"4 151 · 12 61-"),
    led(4, 12, 12, u8"12 61- · 4 150"),
    pair(4, 13, u8"4 158 · 13 70"),
    pair(4, 14, u8"4 154 · 14 58"),
    pair(4, 15, u8"15 68 · 4 160"),
    pair(4, 16, u8"16 113 · 4 160"),
    pair(5, 5, u8"1st 128 · 2nd 129"),
    pair(5, 6, u8"6 114 · 5 133"),
    pair(5, 7, u8"7 63 · 5 134"),
    pair(5, 8, u8"8 69 · 5 132"),
    pair(5, 9, u8"5 133 · 9 69 · 9 105-"),
    pair(5, 10, u8"10 62 · 5 125 · 10 63-", &introPair5And10),
    pair(5, 11, u8"11 61 · 5 118"),
    pair(5, 12, u8"12 67 · 5 124"),
    pair(5, 13, u8"5 128 · 13 63"),
    pair(5, 14, u8"14 60 · 5 133"),
    pair(5, 15, u8"15 56 · 5 123"),
    pair(5, 16, u8"16 113 · 5 118"),
    pair(6, 6, u8"1st 119 · 2nd 120"),
    pair(6, 7, u8"6 115 · 7 66"),
    pair(6, 8, u8"8 64 · 6 110"),
    pair(6, 9, u8"6 109 · 9 61"),
    pair(6, 10, u8"6 113 · 10 68"),
    pair(6, 11, u8"6 118 · 11 64"),
    led(6, 12, 6, u8"6 105 · 12 66"),
    led(6, 12, 12, u8"6 105- · 12 66"),
    pair(6, 13, u8"6 104 · 13 52-"),
    pair(6, 14, u8"6 117 · 14 66"),
    pair(6, 15, u8"6 114 · 15 69"),
    pair(6, 16, u8"16 113 · 6 119"),
    pair(7, 7, u8"1st 65 · 2nd 66"),
    pair(7, 8, u8"8 69 · 7 61"),
    pair(7, 9, u8"7 67 · 9 71"),
    pair(7, 10, u8"10 53 · 7 56 · 10 54-"),
    pair(7, 11, u8"11 66- · 7 59"),
    pair(7, 12, u8"7 57 · 12 70"),
    pair(7, 13, u8"7 63 · 13 65"),
    pair(7, 14, u8"7 67 · 14 62"),
    pair(7, 15, u8"15 68 · 7 52"),
    pair(7, 16, u8"16 113 · 7 66"),
    pair(8, 8, u8"1st 67 · 2nd 68"),
    pair(8, 9, u8"9 69 · 8 71"),
    pair(8, 10, u8"8 64 · 10 71"),
    pair(8, 11, u8"8 66 · 11 65"),
    pair(8, 12, u8"12 71 · 8 70"),
    pair(8, 13, u8"8 66 · 13 68-"),
    pair(8, 14, u8"8 68 · 14 66"),
    pair(8, 15, u8"8 71 · 15 66"),
    pair(8, 16, u8"16 113 · 8 71"),
    pair(9, 9, u8"1st 81 · 2nd 92"),
    pair(9, 10, u8"10 67 · 9 58"),
    led(9, 11, 9, u8"11 67 · 9 68"),
    led(9, 11, 11, u8"11 67 · 9 68-", &introPair9And11Led11),
    // The same script under both leaders.
    led(9, 12, 9, u8"12 63/7510 · 9 103- · 9 69"),
    led(9, 12, 12, u8"12 63/7510 · 9 103- · 9 69"),
    pair(9, 13, u8"9 71/319:7570 · 13 59 · 9 65/7590"),
    pair(9, 14, u8"9 59/319:7570 · 14 59 + 9/319:7540 · 9 60/7550"),
    pair(9, 15, u8"9 71 · 15 62"),
    pair(9, 16, u8"16 113 · 9 68"),
    pair(10, 10, u8"1st 71 · 2nd 69"),
    pair(10, 11, u8"10 64 · 11 61-"),
    pair(10, 12, u8"10 56 · 12 60"),
    pair(10, 13, u8"13 56/318 · 10 61 · 13 57/7510"),
    pair(10, 14, u8"14 62 · 10 71"),
    pair(10, 15, u8"10 66 · 15 61"),
    pair(10, 16, u8"16 113 · 10 67"),
    pair(11, 11, u8"1st 61 · 2nd 61"),
    pair(11, 12, u8"12 69 · 11 65"),
    pair(11, 13, u8"13 61- · 11 63-"),
    pair(11, 14, u8"11 67- · 14 66"),
    pair(11, 15, u8"11 64 · 15 67"),
    pair(11, 16, u8"11 64- · 16 113"),
    pair(12, 12, u8"1st 71 · 2nd 65"),
    pair(12, 13, u8"13 55 · 12 65 · 13 60-"),
    pair(12, 14, u8"12 62 · 14 56"),
    pair(12, 15, u8"15 59 · 12 101"),
    pair(12, 16, u8"16 113 · 12 69"),
    pair(13, 13, u8"1st 66 · 2nd 68"),
    pair(13, 14, u8"13 58- · 14 57"),
    pair(13, 15, u8"13 65 · 15 71"),
    pair(13, 16, u8"16 113 · 13 65"),
    pair(14, 14, u8"1st 58 · 2nd 63"),
    pair(14, 15, u8"14 61 · 15 70"),
    pair(14, 16, u8"16 113 · 14 61"),
    pair(15, 15, u8"1st 71 · 2nd 67"),
    pair(15, 16, u8"16 113 · 15 71"),
    pair(16, 16, u8"1st 117 · 2nd 116"),
};

// 120 pairs of two characters and 16 of one; thirteen of them have a row per leader (9-12 the
// same text twice).
static_assert(std::size(PAIR_ROWS) == 136 + 13);

// Compares neighbours only. Once the order holds, rows of the same pair stand next to each other,
// so a clash between two of them shows up here too.
consteval bool pairRowsSorted() {
    for (std::size_t i = 1; i < std::size(PAIR_ROWS); ++i) {
        const IntroPairRow& a = PAIR_ROWS[i - 1];
        const IntroPairRow& b = PAIR_ROWS[i];
        // pairRowIndex searches with the smaller id first, so a row written as 8, 1 could never be
        // found.
        if (a.low > a.high || b.low > b.high)
            return false;
        // The larger ids are compared only when the smaller ones are equal: 3-16 may stand before
        // 4-4, but 3-16 before 3-15 fails.
        if (a.low > b.low || (a.low == b.low && a.high > b.high))
            return false;
        // Two rows of one pair: one per leader, each leader one of the two.
        if (a.low == b.low && a.high == b.high &&
            (a.leader == 0 || b.leader == 0 || a.leader == b.leader))
            return false;
    }
    return true;
}
static_assert(pairRowsSorted());

// Every speaker of a pair's row is one of the pair (1st and 2nd only in a same-character row).
consteval bool speakerInPair(const IntroSpeaker& speaker, const IntroPairRow& row) {
    // An id can't tell two fighters of the same character apart, so numbered speakers are refused
    // in rows such as 4-4. In row 1-2 only ids 1 and 2 pass.
    if (speaker.kind == IntroSpeakerKind::CHARACTER)
        return row.low != row.high && (speaker.id == row.low || speaker.id == row.high);
    // 1st and 2nd pass only in a same-character row; "other side" passes in none.
    return speaker.kind != IntroSpeakerKind::OTHER_SIDE && row.low == row.high;
}

// The second and end speakers are checked only when their flags are set. Unset, they hold the
// default id 0, which belongs to no pair and would fail every row.
consteval bool pairSpeakersInPair() {
    for (const IntroPairRow& row : PAIR_ROWS)
        for (int k = 0; k < row.script.lines.count; ++k) {
            const IntroLine& line = row.script.lines.lines[k];
            if (!speakerInPair(line.speaker, row) ||
                (line.hasSecondPose && !speakerInPair(line.secondSpeaker, row)) ||
                (line.hasEndMotion && !speakerInPair(line.endSpeaker, row)))
                return false;
        }
    return true;
}
static_assert(pairSpeakersInPair());

// The row of each ordered pair (leader, opponent), found once at compile time.
consteval std::array<std::uint8_t, 17 * 17> pairRowIndex() {
    // The side is 17 so that ids 1 to 16 index directly without subtracting one. Cells for id 0
    // stay 0, which is also the number of the 1-1 row, so a lookup must refuse id 0 beforehand.
    std::array<std::uint8_t, 17 * 17> index{};
    for (std::size_t leader = 1; leader <= 16; ++leader)
        for (std::size_t opponent = 1; opponent <= 16; ++opponent) {
            const std::size_t low = std::min(leader, opponent);
            const std::size_t high = std::max(leader, opponent);
            bool found = false;
            for (std::size_t i = 0; i < std::size(PAIR_ROWS) && !found; ++i) {
                const IntroPairRow& row = PAIR_ROWS[i];
                // With leader 12 and opponent 1, low is 1 and high is 12. The row led by 1 is
                // passed over, the one led by 12 matches, and its position 14 goes into cell 12 *
                // 17 + 1 = 205.
                if (row.low == low && row.high == high &&
                    (row.leader == 0 || row.leader == leader)) {
                    // The 149 rows have positions 0 to 148, which fit in a byte; beyond 256 rows
                    // the cast would cut the position short.
                    index[leader * 17 + opponent] = static_cast<std::uint8_t>(i);
                    found = true;
                }
            }
            // The error function is not constexpr, so reaching it ends the build. Every cell for
            // ids 1 to 16 is therefore filled, and the lookup needs no "not found" case.
            if (!found)
                intro_notation::introNotationError("an ordered pair without a row");
        }
    return index;
}
constexpr std::array<std::uint8_t, 17 * 17> PAIR_ROW_INDEX = pairRowIndex();

} // namespace

// The span views the static table, so it and pointers into it stay valid for the whole run.
std::span<const IntroPairRow> introPairRows() {
    return PAIR_ROWS;
}

// Null means an id outside 1 to 16; introUpdate then puts the fighters into the talk pose and
// reports the dialogue finished.
const IntroPairRow* introPairRow(std::int32_t leader, std::int32_t opponent) {
    if (leader < 1 || leader > 16 || opponent < 1 || opponent > 16)
        return nullptr;
    // The largest cell is 16 * 17 + 16 = 288, the last of the 289. Argument order matters:
    // swapping leader and opponent can pick the other leader's row.
    return &PAIR_ROWS[PAIR_ROW_INDEX[static_cast<std::size_t>(leader * 17 + opponent)]];
}
