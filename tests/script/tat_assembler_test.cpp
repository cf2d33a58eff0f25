// The hand assembler and its listing reader: every opcode through the disassembly and back,
// the compiled form of a story line, and bad lines named by their number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/tat_disassembler.h"
#include "game/script/tat_opcodes.h"
#include "tools/writers/tat_assembler.h"

namespace tat_assembler_test {

// Copies just the code bytes, without the strings, arrays and names of the image, so that two
// records can be compared by their instructions.
std::vector<std::uint8_t> codeOf(const TatScriptRecord& record) {
    return {record.code.data(), record.code.data() + record.code.size()};
}

// Besides the opcodes, the listing covers the forms an operand can take: names used before they
// are defined (ahead, helper), a jump to a plain number, a switch with several targets, escapes
// inside a string, and raw bytes. An opcode added to the table needs a line here, or the loop over
// the names in the first test fails.
const char* const EVERY_OPCODE = R"(# every defined opcode once
.global g
.array a 1 2.5 "s" null true false
.function main 1 2
top:
NOP
POPN 3
POP
DUP
PUSH_NULL
PUSH_FALSE
PUSH_TRUE
PUSH_INT0
PUSH_INT1
PUSH_FIXED0
PUSH_FIXED1
PUSH_EMPTY_STRING
PUSH_INT -123456
PUSH_FIXED 1.5
PUSH_STRING "line\n\"quoted\""
PUSH_FUNCTION helper
PUSH_ARRAY a
PUSH_SELF
LOAD_LOCAL 1
LOAD_GLOBAL g
STORE_LOCAL 0
STORE_GLOBAL g
ADD
SUB
MUL
DIV
MOD
BNOT
BAND
BOR
BXOR
SHL
SHR
EQ
NE
GT
GE
LT
LE
NOT
INDEX
RESOLVE
CALL 2 1
.label tag
JMP ahead
JT top
JF 0x10
SWITCH top ahead top
ahead: TO_BOOL
RET
.function helper 0 0
.byte 0x12 0xFF
RET
)";

TEST(TatAssembler, EveryOpcodeAssemblesDisassemblesAndReassemblesToTheSameBytes) {
    TatScriptRecord first;
    const TatListingResult a = assembleTatListing(EVERY_OPCODE, first, u"every.txt");
    ASSERT_TRUE(a.ok) << a.error;
    const std::string listing = disassembleTat(first);
    // Numbers without a defined opcode have a null name and are skipped. The ": " in front ties
    // the match to the start of an instruction, so that NOT is not found inside BNOT.
    for (std::size_t op = 0; op < TAT_OPCODE_COUNT; ++op) {
        const char* name = tatOpcodeInfo(static_cast<std::uint8_t>(op)).name;
        if (name) {
            EXPECT_NE(listing.find(std::string(": ") + name), std::string::npos) << name;
        }
    }
    // The operand is the index of the string; its text stands in a trailing comment, where the
    // newline and the quotes must be escaped again to stay on one line.
    EXPECT_NE(listing.find("PUSH_STRING 3  # \"line\\n\\\"quoted\\\"\""), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("# function 1 \"helper\""), std::string::npos);
    EXPECT_NE(listing.find(".byte 0x12"), std::string::npos);

    // The disassembler's own output is fed back in, so whatever it prints, comments included, must
    // be a listing the assembler accepts.
    TatScriptRecord second;
    const TatListingResult b = assembleTatListing(listing, second, u"again.txt");
    ASSERT_TRUE(b.ok) << b.error << "\n" << listing;
    EXPECT_EQ(codeOf(second), codeOf(first));

    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->functionCount(), 2u);
    // The first function keeps an empty name in the image although the listing calls it main;
    // helper keeps its own.
    EXPECT_EQ(first.image->functionName(0), std::u16string_view(u""));
    EXPECT_EQ(first.image->functionName(1), std::u16string_view(u"helper"));
    EXPECT_EQ(first.image->globalCount(), 1u);
    // One label is counted, the one given by .label; the jump targets top and ahead do not enter
    // the image's table.
    EXPECT_EQ(first.image->labelCount(), 1u);
    EXPECT_EQ(first.image->arrayCount(0), 6u);
    // Element 1 is the 2.5 of the listing: 2.5 * 4096 = 10240, as fixed-point numbers have 12
    // fraction bits.
    EXPECT_EQ(first.image->arrayElement(0, 1), tatFixed(10240));
}

// Builds the same script twice, once from a listing and once from code and sections laid out by
// hand, and compares the whole images. Path and time are the same on both sides, so that a
// difference can come just from the assembler.
TEST(TatAssembler, TheKwScriptIsTheCompiledImage) {
    const DateTime at{2024, 5, 6, 7, 8, 59};
    TatScriptRecord assembled;
    assembled.sourcePath = u"/script/kw.txt";
    const TatListingResult result =
        assembleTatListing(".function main 0 0\nPUSH_STRING \"KW\"\nRESOLVE\nCALL 0 0\nRET\n",
                           assembled, assembled.sourcePath, at);
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<std::uint8_t> code = {0x2E, 0, 0, 0, 0,    0,    0, 0, 0,   0x0E,
                                            0,    0, 0, 1, 0x2B, 0x2C, 0, 0, 0x2D};
    EXPECT_EQ(codeOf(assembled), code);

    TatScriptRecord compiled;
    compiled.code.writeBytes(code.data(), code.size());
    TatImageSections sections;
    // Index 0 is the empty string, so "KW" gets index 1. The function's 19 is the length of the
    // code above and must change with it.
    sections.strings = {u"", u"KW"};
    sections.functions = {{0, 0, 19}};
    ASSERT_TRUE(layoutTatImage(compiled, sections, u"/script/kw.txt", at));
    const std::vector<std::uint8_t> golden = tatImageBytes(compiled);
    ASSERT_EQ(golden.size(), 240u);
    EXPECT_EQ(tatImageBytes(assembled), golden);
}

TEST(TatAssembler, ABadLineIsReportedWithItsNumber) {
    struct Case {
        std::string listing;
        std::int32_t line;
        const char* says;
    };
    const Case cases[] = {
        {"NOP\nPUSH_STRNG \"x\"\n", 2, "unknown instruction PUSH_STRNG"},
        {"NOP\n\n# comment\nCALL 1\n", 4, "CALL takes 2 operands"},
        {"CALL 256 0\n", 1, "bad operand 256"},
        {"PUSH_STRING \"open\n", 1, "unclosed string"},
        {".function f x 0\n", 1, "bad operand x"},
        {".bogus\n", 1, "unknown directive .bogus"},
        {"PUSH_ARRAY nothing\n", 1, "undefined array nothing"},
        {"a:\na:\n", 2, "label a defined twice"},
        {"PUSH_INT 12abc\n", 1, "bad number 12abc"},
        {"PUSH_FIXED 1e70.5\n", 1, "bad number 1e70.5"},
        {".array a 40000.0\n", 1, "bad number 40000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        TatScriptRecord record;
        const TatListingResult r = assembleTatListing(c.listing, record, u"bad.txt");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, c.line);
        EXPECT_NE(r.error.find("line " + std::to_string(c.line) + ": "), std::string::npos)
            << r.error;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    // An undefined jump target is tried apart from the table: the message must name the label, and
    // the line is left unchecked.
    TatScriptRecord record;
    const TatListingResult r = assembleTatListing("JMP nowhere\n", record, u"bad.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("undefined label nowhere"), std::string::npos) << r.error;
}

} // namespace tat_assembler_test
