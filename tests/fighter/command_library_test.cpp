// The whole command library and the common commands: every table's shape, an input script built
// from its rows matches it, the mirrored script matches its mirror family and not itself, and
// the per-character state layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fighter/motion_command.h"
#include "game/fighter/motion_command_library.h"
#include "tests/fighter/motion_script_fixture.h"

namespace library_tests {

// These twelve commands are listed by hand so that the tests can walk them together with
// MOTION_LIBRARY. Each name repeats its table's identifier, because the mirror lookup works on
// names alone.
const MotionLibraryEntry LIBRARY_COMMON[] = {
    {"MOTION_DASH_L", MOTION_DASH_L},       {"MOTION_DASH_R", MOTION_DASH_R},
    {"MOTION_DASH_UL_L", MOTION_DASH_UL_L}, {"MOTION_DASH_UR_R", MOTION_DASH_UR_R},
    {"MOTION_HIGH_JUMP", MOTION_HIGH_JUMP}, {"MOTION_TECH_N", MOTION_TECH_N},
    {"MOTION_TECH_DL", MOTION_TECH_DL},     {"MOTION_TECH_D", MOTION_TECH_D},
    {"MOTION_TECH_DR", MOTION_TECH_DR},     {"MOTION_TECH_L", MOTION_TECH_L},
    {"MOTION_TECH_R", MOTION_TECH_R},       {"MOTION_SUPER", MOTION_SUPER},
};

// Builds a new vector on each call, the common entries first. The copies carry only the name and
// the table pointer, so a table found through one outlives the vector.
std::vector<MotionLibraryEntry> libraryAllTables() {
    std::vector<MotionLibraryEntry> all(std::begin(LIBRARY_COMMON), std::end(LIBRARY_COMMON));
    all.insert(all.end(), std::begin(MOTION_LIBRARY), std::end(MOTION_LIBRARY));
    return all;
}

// Compares by content, not by pointer, and gives nullptr for an unknown name, which callers must
// assert on before walking the rows.
const MotionCommandStep* libraryFind(const std::string& name) {
    for (const MotionLibraryEntry& entry : libraryAllTables())
        if (name == entry.name)
            return entry.table;
    return nullptr;
}

// The name of the left-right mirror of a command.
std::string libraryMirrorName(const std::string& name) {
    // Swaps whole tokens between underscores, so an L or R inside a word such as CHARGE stays.
    // MOTION_DASH_UL_L becomes MOTION_DASH_UR_R, while MOTION_D_N_D_1 has no side and comes back
    // unchanged.
    std::string out;
    std::size_t at = 0;
    // The last token has no underscore after it: find gives npos, min turns that into the size,
    // and the position then moves to size + 1, which ends the loop.
    while (at <= name.size()) {
        const std::size_t end = std::min(name.find('_', at), name.size());
        std::string token = name.substr(at, end - at);
        if (token == "L")
            token = "R";
        else if (token == "R")
            token = "L";
        else if (token == "DL")
            token = "DR";
        else if (token == "DR")
            token = "DL";
        else if (token == "UL")
            token = "UR";
        else if (token == "UR")
            token = "UL";
        out += token;
        if (end < name.size())
            out += '_';
        at = end + 1;
    }
    return out;
}

// Turns a direction code into its numeric keypad digit, with 5 as neutral. The whole value is
// compared, so two codes combined in one row fall through to '?'.
char libraryDigitOfCode(std::uint32_t code) {
    switch (code) {
    case MOTION_CODE_LEFT:
        return '4';
    case MOTION_CODE_RIGHT:
        return '6';
    case MOTION_CODE_UP:
        return '8';
    case MOTION_CODE_DOWN:
        return '2';
    case MOTION_CODE_UP_LEFT:
        return '7';
    case MOTION_CODE_DOWN_LEFT:
        return '1';
    case MOTION_CODE_UP_RIGHT:
        return '9';
    case MOTION_CODE_DOWN_RIGHT:
        return '3';
    default:
        return '?';
    }
}

// The same digits for the plain direction bits. There are no diagonals here, since a row carries
// at most one of these bits, as the shape test checks.
char libraryDigitOfBit(std::uint32_t bits) {
    switch (bits) {
    case MOTION_BIT_LEFT:
        return '4';
    case MOTION_BIT_RIGHT:
        return '6';
    case MOTION_BIT_UP:
        return '8';
    case MOTION_BIT_DOWN:
        return '2';
    default:
        return '?';
    }
}

// A script that meets every row in turn on the nearest allowed step: one step per row (two
// after a charge, whose release step cannot serve the next row), the buttons on a step that
// keeps the previous direction.
std::string libraryScriptOf(const MotionCommandStep* table) {
    std::string script;
    // Starts at neutral, so a table that opened with a buttons row would press them with no
    // direction held.
    char previous = '5';
    bool afterCharge = false;
    for (const MotionCommandStep* row = table; row->kind != MOTION_KIND_END; ++row) {
        const std::uint32_t codes = row->condition & MOTION_CODE_MASK;
        const std::uint32_t dirs = row->condition & 0xf000;
        // Shifted down so that bit 0 becomes letter a and bit 3 letter d: a condition of 0x60000
        // gives 6, which appends "bc" to the digit.
        const std::uint32_t buttons = (row->condition >> 16) & 0xf;
        // A row with buttons only keeps the digit of the row before it, so the press adds no
        // direction change of its own.
        char digit = previous;
        if (row->condition & MOTION_NEUTRAL)
            digit = '5';
        else if (codes)
            digit = libraryDigitOfCode(codes);
        else if (dirs)
            digit = libraryDigitOfBit(dirs);
        std::string token(1, digit);
        for (int b = 0; b < 4; ++b)
            if (buttons & (1u << b))
                token += static_cast<char>('a' + b);
        if (row->kind == MOTION_KIND_CHARGE) {
            // The count is one below the row's window: a left charge with a window of 30 would be
            // written as "4x29".
            script += token + "x" + std::to_string(row->window - 1) + " ";
            afterCharge = true;
        } else {
            // The extra step carries the direction without buttons and takes up the charge's
            // release. A left charge followed by a right row therefore reads "4x29 6 6", the
            // second 6 serving the right row.
            if (afterCharge)
                script += std::string(1, digit) + " ";
            afterCharge = false;
            script += token + " ";
        }
        previous = digit;
    }
    return script;
}

TEST(CommandLibrary, EveryTableHasTheSharedShape) {
    const std::vector<MotionLibraryEntry> all = libraryAllTables();
    // Twelve common entries plus the library's own 92. Adding or removing a command means changing
    // this number.
    EXPECT_EQ(all.size(), 104u);
    for (const MotionLibraryEntry& entry : all) {
        SCOPED_TRACE(entry.name);
        const std::string name = entry.name;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        const bool tech = name.rfind("MOTION_TECH_", 0) == 0;
        const bool charge = entry.table[0].kind == MOTION_KIND_CHARGE;
        const MotionCommandStep* row = entry.table;
        for (; row->kind != MOTION_KIND_END; ++row) {
            EXPECT_EQ(row->reserved, 0);
            EXPECT_EQ(row->condition & MOTION_RELEASE, 0u);
            EXPECT_NE(row->kind, MOTION_KIND_RELEASED);
            EXPECT_NE(row->kind, MOTION_KIND_NOT_HELD);
            // A pressed row is allowed only as the last event row of a tech table, and there it is
            // required. Reading row[1] stays inside the table because the current row is not the
            // end row.
            EXPECT_EQ(row->kind == MOTION_KIND_PRESSED, tech && row[1].kind == MOTION_KIND_END);
            EXPECT_EQ(row->kind == MOTION_KIND_CHARGE, charge && row == entry.table);
            // One kind of condition per row: neutral, one code, one direction bit or buttons.
            const std::uint32_t codes = row->condition & MOTION_CODE_MASK;
            const std::uint32_t dirs = row->condition & 0xf000;
            const std::uint32_t buttons = row->condition & 0xf0000;
            // Each comparison counts as 0 or 1, so a row that asked for a direction and a button
            // together would give 2 and fail.
            const int parts = ((row->condition & MOTION_NEUTRAL) != 0) + (codes != 0) +
                              (dirs != 0) + (buttons != 0);
            EXPECT_EQ(parts, 1);
            // Clearing the lowest set bit leaves zero when at most one bit was set. For codes of 0
            // the unsigned subtraction wraps, and the result is still 0.
            EXPECT_EQ(codes & (codes - 1), 0u);
            EXPECT_EQ(dirs & (dirs - 1), 0u);
        }
        // The loop has stopped on the end row, so this checks the window stored in the terminator
        // itself.
        EXPECT_EQ(row->window, 5);
        // In the library the last event row holds the buttons and a backward table's first
        // window, never used, is 1.
        if (findMotionLibraryTable(entry.name)) {
            EXPECT_NE(row[-1].condition & 0xf0000, 0u);
            // A charge table is exempt because its first window is in use: it sets the hold length
            // that libraryScriptOf writes.
            if (!charge) {
                EXPECT_EQ(entry.table[0].window, 1);
            }
        }
        const bool dash = name.rfind("MOTION_DASH_", 0) == 0;
        // The range includes the end row, so a dash table must carry the absolute flag on its
        // terminator too, and other tables on no row at all.
        for (const MotionCommandStep* r = entry.table; r <= row; ++r)
            EXPECT_EQ((r->condition & MOTION_ABSOLUTE) != 0, dash);
    }
}

TEST(CommandLibrary, ScriptsFromTheRowsMatchAndTheirMirrorsMatchTheMirrorFamily) {
    for (const MotionLibraryEntry& entry : libraryAllTables()) {
        SCOPED_TRACE(entry.name);
        const std::string script = libraryScriptOf(entry.table);
        SCOPED_TRACE(script);
        // Only the last result is tested, as the command has to be complete on the script's final
        // step.
        EXPECT_TRUE(motion_script::runScript(entry.table, script).back());
        // Entered facing left and read facing left, nothing is mirrored.
        EXPECT_TRUE(motion_script::runScript(entry.table, script, true).back());

        const std::string mirrorName = libraryMirrorName(entry.name);
        const MotionCommandStep* mirror = libraryFind(mirrorName);
        // Stops the test when a command has no partner under its mirrored name, before the null
        // table could be run.
        ASSERT_NE(mirror, nullptr) << mirrorName;
        const std::string mirrored = motion_script::mirrorScript(script);
        EXPECT_TRUE(motion_script::runScript(mirror, mirrored).back()) << mirrorName;
        // A command without a side, such as MOTION_SUPER, is its own mirror and has just been
        // required to match, so the negative check applies only to true left-right pairs.
        if (mirror != entry.table) {
            EXPECT_FALSE(motion_script::runScript(entry.table, mirrored).back());
        }
    }
}

// The variants differ in the last event row's buttons only.
TEST(CommandLibrary, VariantsDifferOnlyInTheirButtons) {
    struct Variant {
        const char* suffix;
        std::uint32_t buttons;
    };
    const Variant variants[] = {{"_1", MOTION_BUTTON_1},
                                {"_2", MOTION_BUTTON_2},
                                {"_3", MOTION_BUTTON_3},
                                {"_23", MOTION_BUTTON_2 | MOTION_BUTTON_3},
                                {"_13", MOTION_BUTTON_1 | MOTION_BUTTON_3}};
    for (const MotionLibraryEntry& entry : MOTION_LIBRARY) {
        const std::string name = entry.name;
        SCOPED_TRACE(name);
        // The cut keeps the underscore with the suffix: MOTION_D_DR_R_23 splits into
        // "MOTION_D_DR_R" and "_23", so "_23" cannot be taken for "_3".
        const std::size_t cut = name.rfind('_');
        const std::string suffix = name.substr(cut);
        std::uint32_t expected = 0;
        for (const Variant& v : variants)
            if (suffix == v.suffix)
                expected = v.buttons;
        // Zero means the suffix is not in the list above, so a new button variant has to be added
        // there first.
        ASSERT_NE(expected, 0u);
        // The "_3" variant is the reference, so every family needs one. That variant is compared
        // with itself, which still checks its own buttons.
        const MotionCommandStep* base = libraryFind(name.substr(0, cut) + "_3");
        ASSERT_NE(base, nullptr);
        const MotionCommandStep* row = entry.table;
        for (; row->kind != MOTION_KIND_END; ++row, ++base) {
            const bool last = row[1].kind == MOTION_KIND_END;
            EXPECT_EQ(row->kind, base->kind);
            EXPECT_EQ(row->window, base->window);
            EXPECT_EQ(row->abort, base->abort);
            EXPECT_EQ(row->penalty, base->penalty);
            // The last event row must equal the expected buttons exactly, with no other flag set;
            // earlier rows must equal the reference.
            EXPECT_EQ(row->condition, last ? expected : base->condition);
        }
        // Both pointers moved in step, so the reference must end here too, which proves the two
        // tables have equal length.
        EXPECT_EQ(base->kind, MOTION_KIND_END);
    }
    EXPECT_EQ(findMotionLibraryTable("MOTION_D_DR_R_23"), MOTION_D_DR_R_23);
    // The 13 combination does not exist for every family; a name without a table gives nullptr, as
    // does a null name.
    EXPECT_EQ(findMotionLibraryTable("MOTION_D_DR_R_13"), nullptr);
    EXPECT_EQ(findMotionLibraryTable(nullptr), nullptr);
}

TEST(CommandLibrary, PerCharacterStatesFollowTheLayout) {
    struct LayoutCase {
        int state;
        const MotionCommandStep* table;
    };
    // Samples around the block borders: 48 and 51 lie in a gap without commands, 91 is the last
    // state before the super, and 200 shows that states far beyond 92 still give MOTION_SUPER.
    const LayoutCase cases[] = {
        {0, MOTION_D_N_D_1},
        {7, MOTION_D_N_D_FAST_23},
        {8, MOTION_D_DR_R_1},
        {16, MOTION_D_DL_L_1},
        {27, MOTION_R_DR_D_23},
        {40, MOTION_R_D_DR_1},
        {47, MOTION_L_D_DL_23},
        {48, nullptr},
        {51, nullptr},
        {52, MOTION_CHARGE_L_R_1},
        {57, MOTION_CHARGE_R_L_2},
        {63, MOTION_CHARGE_D_U_23},
        {64, MOTION_R_D_L_1},
        {71, MOTION_L_D_R_23},
        {72, MOTION_LONGCHARGE_L_R_1},
        {79, MOTION_LONGCHARGE_R_L_23},
        {80, MOTION_R_D_L_R_D_L_3},
        {83, MOTION_L_DL_D_R_L_3},
        {86, MOTION_D_DL_L_D_DR_R_3},
        {89, MOTION_D_DR_R_D_R_23},
        {91, MOTION_D_DL_L_D_L_23},
        {92, MOTION_SUPER},
        {200, MOTION_SUPER},
        {-1, nullptr},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(motionLibraryTableForState(c.state), c.table) << c.state;
}

} // namespace library_tests
