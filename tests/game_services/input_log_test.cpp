// The training input display's lines: the glyph order of the held buttons and directions, the
// two log modes, and which fighters hand a line on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/battle/character.h"
#include "game/fighter/input_log.h"

// The first test feeds held bits and a mode to formatInputLogLine() and compares the text. The
// second follows a line from a fighter's held buttons through appendInputLog() to the installed
// sink. Taken together, the cases give the button order as bits 1, 7, 3, 5, 0, 4, 2, 6, with
// directions behind them. Mode 1 fills a line that is not empty up to five glyphs with U+3000 and
// does not cut longer ones.
TEST(InputLogLine, WritesOneGlyphPerHeldBitInTheDisplayOrder) {
    struct Case {
        const char* name;
        std::uint8_t buttons;
        std::uint8_t directions;
        std::uint8_t mode;
        std::u16string line;
    };
    const Case cases[] = {
        {"nothing held", 0, 0, 0, u""},
        {"nothing held, padded mode", 0, 0, 1, u""},
        {"every button", 0xFF, 0, 0, u"\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC"},
        {"every direction", 0, 0x0F, 0, u"\u03BD\u03BE\u03BF\u03C0"},
        {"direction bits above 3 show nothing", 0, 0xF0, 0, u""},
        {"button bit 0 comes after bit 5", 0x21, 0, 0, u"\u03B8\u03B9"},
        {"buttons before directions", 0x04, 0x08, 0, u"\u03BB\u03C0"},
        {"one button padded", 0x02, 0, 1, u"\u03B5\u3000\u3000\u3000\u3000"},
        {"five glyphs need no padding", 0x0F, 0x01, 1, u"\u03B5\u03B7\u03B9\u03BB\u03BD"},
        {"six glyphs stay six", 0x3F, 0, 1, u"\u03B5\u03B7\u03B8\u03B9\u03BA\u03BB"},
        {"mode 2 logs nothing", 0x02, 0, 2, u""},
        {"mode 255 logs nothing", 0x02, 0x01, 255, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatInputLogLine(c.buttons, c.directions, c.mode), c.line) << c.name;
}

namespace {

std::vector<std::pair<std::int32_t, std::u16string>> g_sentInputLogLines;

// The line arrives as a view, so its text is copied into an owned string that stays valid after
// the call.
void keepInputLogLine(std::int32_t side, std::u16string_view line) {
    g_sentInputLogLines.emplace_back(side, line);
}

} // namespace

TEST(InputLogLine, AFighterHandsItsLineToItsSide) {
    // The list is a global and would keep lines from an earlier run of this test in the same
    // process.
    g_sentInputLogLines.clear();
    setInputLogSink(&keepInputLogLine);
    LCharacter fighter;
    fighter.commandInput.held = 0x80;
    fighter.inputLogMode = INPUT_LOG_PLAIN;
    // Side 2 is tried as well, but the expected list has lines for sides 0 and 1 only.
    for (const std::uint8_t side : {0, 1, 2}) {
        fighter.side = side;
        fighter.appendInputLog();
    }
    // Nothing held: no line at all, not an empty one.
    fighter.commandInput.held = 0;
    fighter.side = 0;
    fighter.appendInputLog();
    setInputLogSink(nullptr);
    // A button is held again, so only the removed sink can explain why no third line arrives.
    fighter.commandInput.held = 0x80;
    fighter.appendInputLog();

    const std::vector<std::pair<std::int32_t, std::u16string>> expected = {{0, u"\u03B6"},
                                                                           {1, u"\u03B6"}};
    EXPECT_EQ(g_sentInputLogLines, expected);
}
