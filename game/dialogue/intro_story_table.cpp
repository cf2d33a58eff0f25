// The story-stage rows: for each leader the arcade stages with a rule of their own, the opening
// motions of a person's fighter and of the other, the opponent the stage's script requires (0:
// none, the ordinary script runs) and the script. Also the bank lines both tables say.
#include <algorithm>
#include <iterator>

#include "game/dialogue/intro_machine.h"
#include "game/dialogue/intro_tables.h"

namespace {

// Holds the stage rules as a table built wholly at compile time and answers lookups and voice-bank
// questions from it. The consteval helpers turn the script notation into lines during the build,
// and storyRowsSorted then checks the order and consistency of the finished rows. At run time
// nothing here is written: introStoryRow scans the rows, while the two bank queries walk these
// rows and those of introPairRows through one shared visitor, so both judge the same set of lines.
constexpr std::uint16_t STAND = 110;
constexpr std::uint16_t STANCE = 6010;
// Used by a single row, leader 9 on stage 8; the other rows open in one of the two motions above.
constexpr std::uint16_t PIMSY_OPENING = 7530;

consteval IntroStoryRow story(std::uint8_t leader, std::uint8_t stage, std::uint16_t person,
                              std::uint16_t other, std::uint8_t opponent,
                              const IntroPairScript& script) {
    // Filled by position, so the order must follow the struct's fields. Leader and stage share one
    // type, as do the two motions, and swapping either pair would still compile.
    return IntroStoryRow{leader, stage, person, other, opponent, script};
}

// Being consteval, it has introScript read the text during the build, so a text that can't be
// evaluated as a constant stops compilation instead of failing in a match.
consteval IntroPairScript scriptOf(std::u8string_view text, IntroSpecialSteps special = nullptr) {
    return IntroPairScript{introScript(text), special};
}

// A stage with opening motions of its own and no script.
consteval IntroStoryRow opening(std::uint8_t leader, std::uint8_t stage, std::uint16_t person,
                                std::uint16_t other) {
    return IntroStoryRow{leader, stage, person, other, 0, IntroPairScript{}};
}

// The three scripts that serve two leaders each.
constexpr IntroPairScript TOVAN_BELRIC_STAGE_6 = scriptOf(u8"1 51 · 2 52");
// Serves rows (2, 4) and (8, 4), where each leader requires the other as opponent, so one text
// fits whichever of the two leads.
constexpr IntroPairScript VASKOR_BELRIC_STAGE_4 = scriptOf(u8"8 55 · 2 53");
// Shared across different stages: leader 5 uses it on stage 4 against 6, leader 6 on stage 6
// against 5.
constexpr IntroPairScript QUELLIN_OSWEN = scriptOf(u8"6 112 · 5 126");

// A new row must go in by leader and then stage, or the build stops. In the stage 9 rows of
// leaders 1 to 15 the opponent is the leader's own character, so their lines name a side: an id
// would fit both fighters.
constexpr IntroStoryRow STORY_ROWS[] = {
    story(1, 4, STAND, STANCE, 8, scriptOf(u8"8 54")),
    story(1, 6, STANCE, STANCE, 2, TOVAN_BELRIC_STAGE_6),
    story(1, 7, STAND, STANCE, 2, scriptOf(u8"2 110- · 1 52-", &introStory1On7)),
    story(1, 8, STANCE, STANCE, 12, scriptOf(u8"12 69 · 1 53")),
    story(1, 9, STAND, STANCE, 1, scriptOf(u8"other side 54")),
    story(2, 4, STANCE, STANCE, 8, VASKOR_BELRIC_STAGE_4),
    story(2, 6, STANCE, STANCE, 1, TOVAN_BELRIC_STAGE_6),
    story(2, 7, STANCE, STAND, 1, scriptOf(u8"1 110/7510 · 2 111")),
    story(2, 8, STANCE, STANCE, 12, scriptOf(u8"12 69 · 2 112")),
    story(2, 9, STAND, STANCE, 2, scriptOf(u8"other side 54")),
    story(3, 4, STANCE, STANCE, 4, scriptOf(u8"4 143 · 3 142")),
    story(3, 6, STANCE, STANCE, 11, scriptOf(u8"3 143 · 11 56")),
    story(3, 8, STANCE, STANCE, 12, scriptOf(u8"3 144 · 12 52")),
    story(3, 9, STAND, STANCE, 3, scriptOf(u8"other side 145")),
    story(4, 4, STANCE, STANCE, 3, scriptOf(u8"4 140 · 3 141")),
    story(4, 6, STANCE, STANCE, 11, scriptOf(u8"11 97 · 4 141")),
    story(4, 8, STANCE, STANCE, 12, scriptOf(u8"4 192 · 12 100")),
    story(4, 9, STAND, STANCE, 4, scriptOf(u8"other side 142")),
    story(5, 4, STANCE, STANCE, 6, QUELLIN_OSWEN),
    opening(5, 6, STANCE, STANCE),
    story(5, 8, STANCE, STAND, 9, scriptOf(u8"5 120 · 9 52=7510; 9/7520")),
    story(5, 9, STAND, STAND, 5, scriptOf(u8"other side 121-")),
    story(6, 4, STANCE, STANCE, 10, scriptOf(u8"10 68 · 6 112")),
    story(6, 6, STANCE, STANCE, 5, QUELLIN_OSWEN),
    opening(6, 8, STANCE, STANCE),
    story(6, 9, STAND, STANCE, 6, scriptOf(u8"other side 102")),
    story(7, 4, STANCE, STANCE, 2, scriptOf(u8"7 62 · 2 62")),
    story(7, 6, STANCE, STANCE, 1, scriptOf(u8"1 55 · 7 52")),
    story(7, 8, STANCE, STANCE, 3, scriptOf(u8"3 147 · 7 53")),
    story(7, 9, STAND, STANCE, 7, scriptOf(u8"other side 54")),
    story(8, 4, STANCE, STANCE, 2, VASKOR_BELRIC_STAGE_4),
    story(8, 7, STANCE, STAND, 1, scriptOf(u8"8 54-", &introStory8On7)),
    story(8, 8, STANCE, STANCE, 12, scriptOf(u8"8 56 · 12 69")),
    story(8, 9, STAND, STANCE, 8, scriptOf(u8"other side 57")),
    story(9, 4, STAND, STANCE, 1, scriptOf(u8"9 53-; 9/7520 · 1 56")),
    story(9, 6, STAND, STANCE, 6, scriptOf(u8"6 115 · 9 54/7550")),
    story(9, 8, PIMSY_OPENING, STANCE, 5, scriptOf(u8"5 122 · 9 55/7550")),
    story(9, 9, STAND, STANCE, 9, scriptOf(u8"other side 56")),
    story(10, 4, STANCE, STANCE, 1, scriptOf(u8"1 65 · 10 70")),
    story(10, 6, STANCE, STANCE, 4, scriptOf(u8"4 144 · 10 69")),
    story(10, 8, STANCE, STANCE, 12, scriptOf(u8"10 55 · 12 59")),
    story(10, 9, STAND, STANCE, 10, scriptOf(u8"other side 51")),
    opening(11, 4, STAND, STANCE),
    story(11, 6, STAND, STANCE, 3, scriptOf(u8"11 61 · 3 146-")),
    story(11, 8, STAND, STANCE, 12, scriptOf(u8"12 53 · 11 57")),
    story(11, 9, STAND, STANCE, 11, scriptOf(u8"other side 58")),
    story(12, 4, STANCE, STANCE, 10, scriptOf(u8"10 50 · 12 50")),
    opening(12, 6, STANCE, STANCE),
    story(12, 8, STANCE, STANCE, 4, scriptOf(u8"4 191 · 12 69")),
    story(12, 9, STAND, STANCE, 12, scriptOf(u8"other side 51")),
    story(13, 4, STANCE, STANCE, 3, scriptOf(u8"3 159 · 13 51")),
    opening(13, 6, STAND, STANCE),
    story(13, 8, STANCE, STANCE, 14, scriptOf(u8"14 60 · 13 53-")),
    story(13, 9, STAND, STANCE, 13, scriptOf(u8"other side 54")),
    story(14, 4, STAND, STAND, 9, scriptOf(u8"9 68/319:7570 · 14 60", &introStory14On4)),
    story(14, 6, STAND, STANCE, 3, scriptOf(u8"14 53 · 3 200- · 3 150")),
    story(14, 7, STAND, STANCE, 13, scriptOf(u8"14 60 · 13 59")),
    story(14, 8, STAND, STANCE, 12, scriptOf(u8"12 54 · 14 54")),
    story(14, 9, STAND, STAND, 14, scriptOf(u8"other side 55")),
    story(15, 4, STANCE, STANCE, 7, scriptOf(u8"15 100 · 7 55")),
    opening(15, 6, STANCE, STANCE),
    story(15, 8, STANCE, STANCE, 10, scriptOf(u8"15 57 · 10 52")),
    story(15, 9, STAND, STANCE, 15, scriptOf(u8"other side 58")),
    opening(16, 9, STAND, STANCE),
};

// 64 stage rules; 57 of them with a script, three scripts serving two leaders each.
static_assert(std::size(STORY_ROWS) == 64);

consteval bool storyRowsSorted() {
    for (std::size_t i = 1; i < std::size(STORY_ROWS); ++i) {
        const IntroStoryRow& a = STORY_ROWS[i - 1];
        const IntroStoryRow& b = STORY_ROWS[i];
        // Stages must rise strictly within a leader, which also rules out duplicates. (1, 9)
        // before (2, 4) passes because the leader grew; a second (2, 4) after it would fail on the
        // equal stage.
        if (a.leader > b.leader || (a.leader == b.leader && a.stage >= b.stage))
            return false;
    }
    // Opponent 0 is the mark for a row without a story script, so it must agree with the line
    // count; a row with only one of the two set fails the build.
    for (const IntroStoryRow& row : STORY_ROWS)
        if ((row.opponent == 0) != (row.script.lines.count == 0))
            return false;
    return true;
}
static_assert(storyRowsSorted());

// The bank of a line's speaker: the id it names; for the speakers chosen by entry or by side,
// the character both fighters share (a same-character pair, a mirror story stage).
std::int32_t speakerBank(const IntroSpeaker& speaker, std::int32_t shared) {
    // In row (1, 8) the line named for 12 belongs to bank 12; in row (3, 9) the line of the other
    // side belongs to bank 3, the leader's.
    return speaker.kind == IntroSpeakerKind::CHARACTER ? speaker.id : shared;
}

// Visits only the lines listed in the scripts, pair rows first; a special step function is not
// consulted. A line found in several rows, or in a script two rows share, is visited again, which
// a maximum and a yes-or-no search both tolerate.
template <class Visit> void forEachSaidLine(Visit visit) {
    for (const IntroPairRow& row : introPairRows())
        for (int k = 0; k < row.script.lines.count; ++k) {
            const IntroLine& line = row.script.lines.lines[k];
            // The low id can stand for both fighters only where low and high are equal.
            visit(speakerBank(line.speaker, row.low), line.bankLine);
        }
    for (const IntroStoryRow& row : STORY_ROWS)
        for (int k = 0; k < row.script.lines.count; ++k) {
            const IntroLine& line = row.script.lines.lines[k];
            // The leader is the right shared id because the rows with a side speaker have the
            // leader's character as opponent too.
            visit(speakerBank(line.speaker, row.leader), line.bankLine);
        }
}

} // namespace

std::span<const IntroStoryRow> introStoryRows() {
    // The view points at a constant with static lifetime, so it stays valid for the whole run.
    return STORY_ROWS;
}

// The rows hold each leader and stage once, so the first match is the only one. The comparison is
// made in the wider type: a leader of 260 finds nothing instead of wrapping to 4.
const IntroStoryRow* introStoryRow(std::int32_t leader, std::int32_t stage) {
    for (const IntroStoryRow& row : STORY_ROWS)
        if (row.leader == leader && row.stage == stage)
            return &row;
    return nullptr;
}

std::uint16_t introHighestLine(std::int32_t bank) {
    std::uint16_t highest = 0;
    forEachSaidLine([&](std::int32_t b, std::uint16_t line) {
        if (b == bank)
            highest = std::max(highest, line);
    });
    return highest;
}

bool introSaysLine(std::int32_t bank, std::int32_t line) {
    bool found = false;
    // The visitor can't be stopped early, so the result is gathered with |= and a later line that
    // doesn't match leaves an earlier hit standing.
    forEachSaidLine([&](std::int32_t b, std::uint16_t l) { found |= b == bank && l == line; });
    return found;
}
