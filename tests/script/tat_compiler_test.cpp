// The story-script compiler: byte-exact images of the empty source, one command and the
// [top] example; the statements of the tag syntax as a table of sources; the driver's result,
// error count and names; and the encode context's tables and limits.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/script/tat_compiler.h"
#include "game/script/tat_encode_context.h"
#include "game/script/tat_parser.h"
#include "tests/script/tat_compile.h"

namespace {

using tat_test::codeHex;
using tat_test::Compiled;
using tat_test::compileHeld;
using tat_test::errorLine;
using tat_test::HeldSources;
using tat_test::imageStrings;
using tat_test::normalHex;

// The function entry that opens the code of a script: opcode 2E and two 32-bit operands, 9 bytes
// in all. Code offsets in the tests below start from here, so the first push after it begins at 9.
constexpr char ENTER[] = "2E 00000000 00000000 ";
// The closing opcode, one byte. With ENTER it makes the 10 bytes of code that even an empty source
// has. The leading blank keeps it apart from the body it is appended to.
constexpr char RET[] = " 2D";

// Reads a little-endian word. The bytes are widened to unsigned before the shift, since shifting a
// promoted int by 24 could reach its sign bit. There is no bounds check: at + 3 must lie inside
// the vector.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// One string table entry, both numbers in bytes. The defaulted comparison lets a test compare
// whole vectors of entries at once.
struct Entry {
    std::uint32_t first;
    std::uint32_t second;
    bool operator==(const Entry&) const = default;
};

// The {offset, length} entries of the string table.
std::vector<Entry> stringEntries(const TatScriptRecord& record) {
    // The entries are read from the serialized bytes, not from decoded strings, so a wrong offset
    // or length shows even where the text would still decode.
    const std::vector<std::uint8_t> bytes = tatImageBytes(record);
    std::vector<Entry> out;
    for (std::uint32_t i = 0; i < record.header.stringCount; ++i) {
        // An entry is two words, 8 bytes, and the table starts where the header says. With the
        // table at 188, entry 2 is read from 204.
        const std::size_t at = record.header.stringTable + 8 * std::size_t(i);
        out.push_back({wordAt(bytes, at), wordAt(bytes, at + 4)});
    }
    return out;
}

// The header's eight offsets and the code length, in header order.
std::vector<std::uint32_t> offsets(const TatImageHeader& h) {
    // The order matters, because the tests compare against plain lists of nine numbers.
    return {h.stringTable, h.arrayTable, h.functionTable, h.globalTable, h.labelTable,
            h.stringPool,  h.arrayPool,  h.codeOffset,    h.codeLength};
}

// ---- byte-exact images ----

TEST(TatCompilerGolden, TheEmptySource) {
    // The held sources stand in for files and collect what the compiler prints, so the object has
    // to exist before the compile and outlive it.
    HeldSources held;
    const Compiled c = compileHeld(held, "");
    ASSERT_TRUE(c.ok) << c.printed;
    EXPECT_EQ(codeHex(*c.record), normalHex("2E 00000000 00000000 2D"));
    // String 0 is the empty string even when the source names nothing. The first string of a
    // script therefore gets index 1.
    EXPECT_EQ(imageStrings(*c.record), std::vector<std::u16string>{u""});
    EXPECT_EQ(stringEntries(*c.record), (std::vector<Entry>{{0, 0}}));
    // The gaps give the entry sizes: one string entry takes 188 to 196, and one function entry of
    // 12 bytes takes 196 to 208. The label table is empty, so the string pool also starts at 208.
    // Its single terminator takes 2 bytes, yet the next section starts at 224, a multiple of 16.
    EXPECT_EQ(offsets(c.record->header),
              (std::vector<std::uint32_t>{188, 196, 196, 208, 208, 208, 224, 224, 10}));
    // The image bytes end at 224, exactly where the code offset points. The 10 code bytes are not
    // part of them and are checked through codeHex instead.
    EXPECT_EQ(tatImageBytes(*c.record).size(), 224u);
    EXPECT_EQ(c.record->image->function(0)->codeLength, 10u);
    EXPECT_EQ(c.printed, "");
}

// The command has no arguments: the push of its name, string 1, is followed by 2B 2C and a zero
// count. The image is compared byte for byte with a golden one, so the file name given here and
// the compile time are part of the expectation.
TEST(TatCompilerGolden, OneCommandGivesTheLayoutGolden) {
    HeldSources held;
    const Compiled c = compileHeld(held, "<KW>", u"/script/kw.txt");
    ASSERT_TRUE(c.ok) << c.printed;
    EXPECT_EQ(codeHex(*c.record), normalHex("2E 00000000 00000000 0E 00000001 2B 2C 0000 2D"));
    const std::vector<std::uint8_t> bytes = tatImageBytes(*c.record);
    ASSERT_EQ(bytes.size(), 240u);
    EXPECT_EQ(bytes, tat_test::kwGoldenImage("2024.01.02 03:04"));
}

// Covers a label, a speaker with text and a command together. The label pushes its name, string 1.
// The speaker line becomes a call of NameMess with two arguments, Guard and Hello, and the command
// follows with its own two. In both calls the arguments are pushed before the name, which is why
// NameMess and SoundPlay come after their arguments in the string table.
TEST(TatCompilerGolden, TheTopExample) {
    HeldSources held;
    const Compiled c = compileHeld(held, "[top]\n【Guard】Hello<SoundPlay se01, 2>");
    ASSERT_TRUE(c.ok) << c.printed;
    EXPECT_EQ(codeHex(*c.record), normalHex("2E 00000000 00000000"
                                            "0E 00000001 0E 00000002 0E 00000003 0E 00000004"
                                            "2B 2C 02 00"
                                            "0E 00000005 0E 00000006 0E 00000007"
                                            "2B 2C 02 00 2D"));
    EXPECT_EQ(imageStrings(*c.record),
              (std::vector<std::u16string>{u"", u"top", u"Guard", u"Hello", u"NameMess", u"se01",
                                           u"2", u"SoundPlay"}));
    // Lengths are in bytes without the terminator, offsets include it. After the empty string at
    // 0, "top" starts at 2 and has 6 bytes, so "Guard" starts at 2 + 6 + 2 = 10.
    EXPECT_EQ(stringEntries(*c.record),
              (std::vector<Entry>{
                  {0, 0}, {2, 6}, {10, 10}, {22, 10}, {34, 16}, {52, 8}, {62, 2}, {66, 18}}));
    const TatImage& image = *c.record->image;
    ASSERT_EQ(image.functionCount(), 1u);
    EXPECT_EQ(image.function(0)->name, 0u);
    EXPECT_EQ(image.function(0)->codeOffset, 0u);
    // The entry takes 9 bytes, the label's push 5, the speaker's three pushes and call 15 + 4, the
    // command's the same 19, and the closing opcode 1: 53.
    EXPECT_EQ(image.function(0)->codeLength, 53u);
    ASSERT_EQ(image.labelCount(), 1u);
    EXPECT_EQ(image.label(0)->name, 1u);
    // A label marks the place after the push of its own name: 9 + 5 = 14.
    EXPECT_EQ(image.label(0)->codeOffset, 14u);
    // The label entry takes 264 to 272, so it is 8 bytes. The last string ends at 66 + 18 + 2 = 86
    // in the pool, and the next section starts 96 bytes after the pool's start, again on a
    // multiple of 16.
    EXPECT_EQ(offsets(c.record->header),
              (std::vector<std::uint32_t>{188, 252, 252, 264, 264, 272, 368, 368, 53}));
}

// ---- statements ----

struct Error {
    // One expected diagnostic. Its argument is the text put into the message, and stays empty for
    // codes that take none.
    std::int32_t line;
    std::int32_t code;
    std::u16string argument;
};

// One source with everything its compile must give. Where ok is false there is no image, so body,
// strings and labels are not compared and stay empty.
struct StatementCase {
    const char* name;
    std::string source;
    // The code between ENTER and RET.
    std::string body;
    // The whole string table in index order, beginning with the empty string. A string that should
    // not have been added fails the row as surely as a missing one.
    std::vector<std::u16string> strings;
    std::vector<Error> errors;
    // Says whether the compile gives an image, not whether it was free of errors: several rows
    // report errors and still expect true.
    bool ok = true;
    // The tag labels with their code offsets; none unless listed.
    std::vector<std::pair<std::u16string, std::uint32_t>> labels = {};
};

std::vector<std::pair<std::u16string, std::uint32_t>> imageLabels(const TatScriptRecord& record) {
    std::vector<std::pair<std::u16string, std::uint32_t>> out;
    // A failed compile leaves no image, which here means no labels instead of a null access.
    if (record.image)
        for (std::uint32_t i = 0; i < record.image->labelCount(); ++i) {
            // A label stores its name as a string index, so the text has to be looked up in the
            // same image.
            const TatLabelEntry label = *record.image->label(i);
            out.emplace_back(*record.image->string(label.name), label.codeOffset);
        }
    return out;
}

std::string expectedPrinted(const std::vector<Error>& errors) {
    std::string out;
    // The lines follow in the order the errors are reported, each ended by a line feed. The path
    // must be the one compileHeld uses when it is given none.
    for (const Error& e : errors)
        out += errorLine("/s/a.txt", e.line, e.code, e.argument) + "\n";
    return out;
}

// Each row goes through a complete compile, so diagnostics, code, string table and labels are
// checked against each other and not only one at a time.
TEST(TatCompilerStatements, SourcesCompileToTheirCode) {
    // In a body, 0E pushes a string by index and 2B 2C ends a call, followed by its argument
    // count. For "<SoundPlay a,>" the pushes are a (1) and SoundPlay (2) and the count is 1: the
    // trailing comma adds no argument. A speaker without text still counts two, with 0B in place
    // of the text's push. Ruby adds only its first argument to the text around it, so "ab<WinRubi
    // xy,z>cd" is one string, "abxycd". Empty brackets take the closing bracket itself as the
    // name.
    const std::vector<StatementCase> cases = {
        {"a trailing comma",
         "<SoundPlay a,>",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"a", u"SoundPlay"},
         {}},
        {"a second word without a comma",
         "<SoundPlay a b>",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"a", u"SoundPlay"},
         {{1, 34, u""}}},
        {"a speaker without text",
         "【A】",
         "0E 00000001 0B 0E 00000002 2B 2C 02 00",
         {u"", u"A", u"NameMess"},
         {}},
        {"text with commas, blanks and a line end",
         "a, b\nc",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"a, b\nc", u"GuideMess"},
         {}},
        {"ruby inside text",
         "ab<WinRubi xy,z>cd",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"abxycd", u"GuideMess"},
         {}},
        {"ruby without an argument",
         "a<WinRubi>b>c",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"ac", u"GuideMess"},
         {}},
        {"ruby opening a statement",
         "<WinRubi r>x",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"rx", u"GuideMess"},
         {}},
        {"empty speaker brackets",
         "【】x",
         "0E 00000001 0B 0E 00000002 2B 2C 02 00",
         {u"", u"】", u"NameMess"},
         {}},
        {"a > after text",
         "ab>",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"ab", u"GuideMess"},
         {}},
        {"a > after a tag", "<KW>>", "0E 00000001 2B 2C 00 00", {u"", u"KW"}, {{1, 34, u""}}},
        {"a label twice",
         "[a]<KW>[a]",
         "0E 00000001 0E 00000002 2B 2C 00 00 0E 00000001",
         {u"", u"a", u"KW"},
         {},
         true,
         {{u"a", 28}}},
        {"empty label brackets", "[]", "0E 00000001", {u"", u"]"}, {}, true, {{u"]", 14}}},
        {"arguments over two lines",
         "<SoundPlay a,\n b>",
         "0E 00000001 0E 00000002 0E 00000003 2B 2C 02 00",
         {u"", u"a", u"b", u"SoundPlay"},
         {}},
        {"the end after a comma", "<SoundPlay a,", "", {}, {{1, 68, u""}}, false},
        {"the end after the name", "<SoundPlay", "", {}, {{1, 68, u""}}, false},
        {"the end after a word",
         "<SoundPlay a",
         "0E 00000001 0E 00000002 2B 2C 01 00",
         {u"", u"a", u"SoundPlay"},
         {}},
        {"names are case-sensitive", "<kw>", "", {u""}, {{1, 53, u"kw"}, {1, 34, u""}}},
        // The label still marks the end of the push of its name: offset 9 + 5.
        {"no code after the first error",
         "<Foo a>\n<KW>\n[l]",
         "0E 00000001",
         {u"", u"l"},
         {{1, 53, u"Foo"}, {1, 34, u""}},
         true,
         {{u"l", 14}}},
    };
    for (const StatementCase& row : cases) {
        SCOPED_TRACE(row.name);
        HeldSources held;
        const Compiled c = compileHeld(held, row.source);
        EXPECT_EQ(c.ok, row.ok);
        // Result, diagnostics and count are compared before the early exit below, so the rows that
        // fail are held to them too.
        EXPECT_EQ(c.printed, expectedPrinted(row.errors));
        EXPECT_EQ(c.errors, std::int32_t(row.errors.size()));
        // Only the rows with error 68 get here, where the source ends after a command's name or
        // after a comma. A source ending after an argument compiles without an error.
        if (!row.ok) {
            EXPECT_FALSE(c.record->image);
            continue;
        }
        EXPECT_EQ(codeHex(*c.record), normalHex(ENTER + row.body + RET));
        EXPECT_EQ(imageStrings(*c.record), row.strings);
        EXPECT_EQ(imageLabels(*c.record), row.labels);
    }
}

// The second [a] pushes string 1 again and moves the existing label instead of adding another. Its
// offset is 9 for the entry, 5 for the first push, 5 + 4 for the command and 5 for the second
// push: 28. The closing opcode makes the length 29.
TEST(TatCompilerStatements, ALabelNamedTwiceKeepsItsLastOffset) {
    HeldSources held;
    const Compiled c = compileHeld(held, "[a]<KW>[a]");
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.record->image->labelCount(), 1u);
    EXPECT_EQ(c.record->image->label(0)->codeOffset, 28u);
    EXPECT_EQ(c.record->image->function(0)->codeLength, 29u);

    const Compiled empty = compileHeld(held, "[]");
    ASSERT_EQ(empty.record->image->labelCount(), 1u);
    EXPECT_EQ(empty.record->image->string(empty.record->image->label(0)->name),
              std::u16string_view(u"]"));
}

// Numbers the arguments so that each is a string of its own: commandWith(2) gives "<SoundPlay
// a0,a1>".
std::string commandWith(int arguments) {
    std::string source = "<SoundPlay ";
    for (int i = 0; i < arguments; ++i)
        source += (i ? ",a" : "a") + std::to_string(i);
    return source + ">";
}

TEST(TatCompilerStatements, ACommandTakesAtMost255Arguments) {
    HeldSources held;
    const Compiled most = compileHeld(held, commandWith(255));
    ASSERT_TRUE(most.ok) << most.printed;
    EXPECT_EQ(most.printed, "");
    const std::string code = codeHex(*most.record);
    // The last 14 characters are five bytes of two digits with four blanks between them: the call,
    // the count 255 as FF 00, and the closing opcode.
    EXPECT_EQ(code.substr(code.size() - 14), "2B 2C FF 00 2D");

    // Two sizes over the limit show that error 46 comes once for the command, not once for each
    // extra argument. The command then leaves no code, not even the pushes of its first 255
    // arguments, but the compile still gives an image.
    for (const int arguments : {256, 257}) {
        SCOPED_TRACE(arguments);
        const Compiled over = compileHeld(held, commandWith(arguments));
        EXPECT_TRUE(over.ok);
        EXPECT_EQ(over.printed, errorLine("/s/a.txt", 1, 46, u"255") + "\n" +
                                    errorLine("/s/a.txt", 1, 34) + "\n");
        EXPECT_EQ(codeHex(*over.record), normalHex(std::string(ENTER) + RET));
    }
}

// With a named constant the rewritten tags go back through the lexer as tokens; the code is
// the same as when they are compiled from their parts.
TEST(TatCompilerStatements, RewrittenTagsCompileAlikeEitherWay) {
    // Mixes a label, a speaker with text, empty speaker brackets, ruby inside text and a speaker
    // without text, so each kind of rewritten tag takes both ways.
    const std::string source = "[s]\n【A】b, c\n\n【】x<KW>text<WinRubi r>y\n【B】\n";
    HeldSources held;
    const Compiled direct = compileHeld(held, source);
    ASSERT_TRUE(direct.ok) << direct.printed;

    // From here the test does the compile by hand, because it has to add a constant before the
    // first statement. The order is needed: the lexer is used only after openSource, the function
    // is begun before any statement, and the first token is read before compileStatement looks at
    // it.
    TatDataBuffer code;
    TatEncodeContext context;
    context.start(code);
    ASSERT_TRUE(context.openSource(tat_test::SOURCE_PATH));
    context.lexer->installTatKeywords();
    context.lexer->installTatCommandNames();
    // The source never uses this name. Its presence in the table is enough to send the tags
    // through the lexer.
    context.constants.add(u"Other", TatConstant::integer(1));
    TatParser::beginFunction(context, *context.functionAt(context.addFunction(u"")));
    context.lexer->next(true);
    // compileStatement does the work and returns false when no statement is left, so the loop
    // needs no body.
    while (TatParser::compileStatement(context)) {
    }
    TatParser::finishScript(context);
    EXPECT_EQ(tat_test::hexOf(code.data(), code.size()), codeHex(*direct.record));
    // Equal code alone would not be enough: the pushes hold string indexes, so the tables must
    // have the same strings in the same order.
    EXPECT_EQ(context.strings, imageStrings(*direct.record));
    EXPECT_EQ(tatErrorCount(), 0);
}

// ---- the driver ----

std::string lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += line + "\n";
    return out;
}

// Pins both sides of the error limit: 99 errors still return true with an image, the 100th ends
// the compile with neither.
TEST(TatCompilerDriver, NinetyNineErrorsStillGiveAnImageAHundredDoNot) {
    HeldSources held;
    const Compiled most = compileHeld(held, lines(">", 99) + "<KW>");
    EXPECT_TRUE(most.ok);
    ASSERT_TRUE(most.record->image);
    EXPECT_EQ(most.errors, 99);
    EXPECT_EQ(most.firstErrorLine, 2);
    // The command after the errors is read but adds no code, so only the entry and the closing
    // opcode remain.
    EXPECT_EQ(codeHex(*most.record), normalHex(std::string(ENTER) + RET));

    const Compiled over = compileHeld(held, lines(">", 100));
    EXPECT_FALSE(over.ok);
    EXPECT_FALSE(over.record->image);
    // The 100th error is printed as usual, and error 0 follows it as the last line.
    const std::string last =
        errorLine("/s/a.txt", 100, 34) + "\n" + errorLine("/s/a.txt", 100, 0) + "\n";
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of giving a readable failure.
    ASSERT_GE(over.printed.size(), last.size());
    EXPECT_EQ(over.printed.substr(over.printed.size() - last.size()), last);
}

TEST(TatCompilerDriver, CompilesDoNotShareTheirCount) {
    HeldSources held;
    // Two sources with 60 errors each: a count carried over would reach 100 within the second and
    // cost it its image.
    EXPECT_TRUE(compileHeld(held, lines(">", 60)).ok);
    const Compiled second = compileHeld(held, lines(">", 60) + "<KW>");
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(second.errors, 60);
    // The first error line and the stop on code output must be reset too, or this command would
    // compile to nothing.
    const Compiled clean = compileHeld(held, "<KW>");
    EXPECT_EQ(clean.errors, 0);
    EXPECT_EQ(clean.firstErrorLine, 0);
    EXPECT_EQ(codeHex(*clean.record), normalHex("2E 00000000 00000000 0E 00000001 2B 2C 0000 2D"));
}

// The message has no file and line before it, since no source was opened. The path is still stored
// in the record, although compile returns false.
TEST(TatCompilerDriver, AMissingSourcePrintsOneLine) {
    HeldSources held;
    TatScriptRecord record;
    TatCompiler compiler;
    EXPECT_FALSE(compiler.compile(u"/x/none.txt", record));
    EXPECT_EQ(held.printed, "エラー：ファイル\"/x/none.txt\" が開けません\n");
    EXPECT_FALSE(record.image);
    EXPECT_EQ(record.sourcePath, u"/x/none.txt");
}

TEST(TatCompilerDriver, TheImageKeepsTheFileNameThePathStaysWhole) {
    HeldSources held;
    // Both slashes separate directories, so the name in the header starts after the last of either
    // kind.
    const Compiled c = compileHeld(held, "", u"/a\\b/c.txt");
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.record->header.name(), std::u16string_view(u"c.txt"));
    EXPECT_EQ(c.record->sourcePath, u"/a\\b/c.txt");

    // Exactly fills the name field: 32 units of 2 bytes from offset 88 put the last one at 88 + 62
    // = 150, and the next field starts at 152. A reader must stop at 32 units and not look for a
    // terminator.
    const std::u16string name32(32, u'n');
    const Compiled exact = compileHeld(held, "", u"d\\" + name32);
    EXPECT_EQ(exact.record->header.name(), name32);
    const std::vector<std::uint8_t> bytes = tatImageBytes(*exact.record);
    EXPECT_EQ(bytes[88 + 62], 'n'); // the last unit, with no terminator after it
    EXPECT_EQ(bytes[152], '2');     // the compile time follows at once

    // A longer name is cut to the 32 units of the field and must not run into the compile time.
    const Compiled longer = compileHeld(held, "", u"/" + std::u16string(40, u'm'));
    EXPECT_EQ(longer.record->header.name(), std::u16string(32, u'm'));
}

TEST(TatCompilerDriver, TheDefaultClockIsTheLocalTime) {
    HeldSources held;
    held.put(u"t.txt", "");
    TatScriptRecord record;
    TatCompiler compiler;
    // The header keeps no seconds, so they are cleared on both bounds before comparing. Otherwise
    // a compile at 03:04:30 would seem to lie before its own start. The time is taken by value,
    // leaving the caller's unchanged.
    const auto minute = [](DateTime t) {
        t.second = 0;
        return packDateTime(t);
    };
    // The clock is read on both sides of the compile, so the test also holds when the minute
    // changes in between.
    const DateTime before = systemLocalTime();
    ASSERT_TRUE(compiler.compile(u"t.txt", record));
    const DateTime after = systemLocalTime();
    // The length is given because the field is exactly 16 units of text, laid out like "2024.01.02
    // 03:04".
    const std::u16string text(record.header.compileTime, 16);
    // Picks one number by position and skips the separators: the year at 0, then month, day, hour
    // and minute at 5, 8, 11 and 14.
    const auto field = [&](std::size_t at, std::size_t width) {
        return std::stoi(utf16ToUtf8(text.substr(at, width)));
    };
    const DateTime compiled{
        static_cast<std::uint16_t>(field(0, 4)), static_cast<std::uint8_t>(field(5, 2)),
        static_cast<std::uint8_t>(field(8, 2)),  static_cast<std::uint8_t>(field(11, 2)),
        static_cast<std::uint8_t>(field(14, 2)), 0};
    EXPECT_LE(minute(before), packDateTime(compiled));
    EXPECT_LE(packDateTime(compiled), minute(after));
}

TEST(TatCompilerDriver, TheCountAndTheFirstErrorLineStayReadable) {
    HeldSources held;
    const Compiled c = compileHeld(held, "<Foo a>\n<KW>");
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(tatErrorCount(), 2);
    EXPECT_EQ(c.firstErrorLine, 1);
}

TEST(TatCompilerDriver, ATableAtItsLimitEndsTheCompileWithoutAnImage) {
    HeldSources held;
    held.put(u"s.txt", "<KW a,b,c>");
    TatScriptRecord record;
    TatCompiler compiler;
    // The empty string, a and b fill the table, and c would be the fourth entry. The error ends
    // the compile at once, and compile returns false instead of letting the exception out.
    compiler.limits.strings = 3;
    EXPECT_FALSE(compiler.compile(u"s.txt", record));
    EXPECT_FALSE(record.image);
    EXPECT_EQ(held.printed, errorLine("s.txt", 1, 92, u"3") + "\n");
}

// One compiler over many sources in turn, its tables kept between them, answers each exactly as
// a new compiler does: result, code, image bytes, diagnostics, count and first error line,
// also right after a compile that failed at a limit or on its 100th error.
TEST(TatCompilerDriver, AReusedCompilerCompilesAsANewOne) {
    // Needs 3000 + 40 different arguments, the command name and the empty string, 3042 strings in
    // all. The repeated t names exercise lookups of strings already stored while the table grows.
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += "<SoundPlay s" + std::to_string(i) + ",t" + std::to_string(i % 40) + ">\n";
    struct Source {
        const char* name;
        std::string bytes;
        // A row lowers this only to make its compile fail at the limit.
        std::int32_t stringLimit = 1048575;
    };
    // The order is part of the test: small sources follow the large one, and each of the two
    // failing ones is followed by a source that must compile as if nothing had happened.
    const std::vector<Source> sources = {
        {"many strings", many},
        {"the [top] example", "[top]\n【Guard】Hello<SoundPlay se01, 2>"},
        {"the string limit", "<KW a,b,c>", 3},
        {"a label and text", "[a]<KW>[a]\nab<WinRubi xy,z>cd"},
        {"100 errors", lines(">", 100)},
        {"errors, then code stops", "<Foo a>\n<KW>"},
        {"many strings again", many},
        {"the empty source", ""},
    };
    // Everything visible from outside after one compile. The defaulted comparison covers each
    // field, so a new one is compared as soon as it is added.
    struct Outcome {
        bool ok = false;
        std::string code;
        std::vector<std::uint8_t> image;
        std::string printed;
        std::int32_t errors = 0;
        std::int32_t firstErrorLine = 0;
        bool operator==(const Outcome&) const = default;
    };
    HeldSources held;
    const auto compileWith = [&](TatCompiler& compiler, const Source& source) {
        held.put(u"/s/a.txt", source.bytes);
        // The printed text accumulates over compiles, so it is emptied to leave only this one's
        // lines.
        held.printed.clear();
        compiler.clock = &tat_test::fixedCompileTime;
        // Set before each compile, or the limit of 3 from one row would stay in the reused
        // compiler. The fixed clock keeps the compile time in the image bytes equal.
        compiler.limits.strings = source.stringLimit;
        TatScriptRecord record;
        Outcome out;
        out.ok = compiler.compile(u"/s/a.txt", record);
        out.code = codeHex(record);
        out.image = tatImageBytes(record);
        out.printed = held.printed;
        // Has to be read before the next compile, because the counter is shared by all compilers
        // and starts again there.
        out.errors = tatErrorCount();
        out.firstErrorLine = compiler.firstErrorLine();
        return out;
    };
    // Lives outside the loop so that its tables carry over from row to row, while the compiler it
    // is compared with is new each time.
    TatCompiler reused;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        TatCompiler fresh;
        const Outcome expected = compileWith(fresh, source);
        EXPECT_EQ(compileWith(reused, source), expected);
    }
}

// ---- the encode context ----

class TatEncodeContextTest : public ::testing::Test {
protected:
    // The members are already constructed when this body runs. The code buffer is declared before
    // the context, so it is also destroyed after it.
    TatEncodeContextTest() { context.start(code); }
    HeldSources held;
    TatDataBuffer code;
    TatEncodeContext context;
};

TEST_F(TatEncodeContextTest, StringsAreStoredOnce) {
    // The context has its empty string from start, before a test adds anything.
    EXPECT_EQ(context.findString(u""), 0);
    // addString returns the new index, or -1 for a string already stored. A caller that needs the
    // index in either case uses stringIndex.
    EXPECT_EQ(context.addString(u""), -1);
    EXPECT_EQ(context.addString(u"a"), 1);
    EXPECT_EQ(context.addString(u"a"), -1);
    EXPECT_EQ(context.stringIndex(u"a"), 1);
    EXPECT_EQ(context.strings, (std::vector<std::u16string>{u"", u"a"}));
}

TEST_F(TatEncodeContextTest, DeclaringAForwardNameMakesItAFunction) {
    context.addForwardName(u"Go");
    // A name only announced gives a value with the top bit set. It is negative but not -1, so a
    // caller must compare with -1 to learn that a name is unknown, not test the sign.
    EXPECT_EQ(context.findFunction(u"Go"), std::int32_t(0x80000000u));
    EXPECT_TRUE(context.isKnownName(u"Go"));
    EXPECT_EQ(context.addFunction(u"Go"), 0);
    EXPECT_EQ(context.findFunction(u"Go"), 0);
    // Declaring the function removes the forward entry, so the name is found in one table only.
    // Declaring it again gives -1.
    EXPECT_EQ(context.forwardNames.count(), 0);
    EXPECT_EQ(context.addFunction(u"Go"), -1);
}

TEST_F(TatEncodeContextTest, NamesDifferByAnyUnit) {
    context.addForwardName(u"NameMess");
    EXPECT_EQ(context.findFunction(u"namemess"), -1);
    EXPECT_FALSE(context.isKnownName(u"namemess"));
    EXPECT_EQ(context.addString(u"namemess"), 1);
    EXPECT_EQ(context.addString(u"NameMess"), 2);
}

// An index equal to the count is the first invalid one. The lookups answer it with null instead of
// reading past the end, and functionAt does the same for -1.
TEST_F(TatEncodeContextTest, LookupsAtTheSizeGiveNothing) {
    EXPECT_EQ(context.addFunction(u""), 0);
    EXPECT_EQ(context.addTagLabel(u"l"), 0);
    context.constantArrays.push_back({TatConstant::integer(1)});
    EXPECT_NE(context.functionAt(0), nullptr);
    EXPECT_EQ(context.functionAt(1), nullptr);
    EXPECT_NE(context.tagLabelAt(0), nullptr);
    EXPECT_EQ(context.tagLabelAt(1), nullptr);
    EXPECT_NE(context.constantArrayAt(0), nullptr);
    EXPECT_EQ(context.constantArrayAt(1), nullptr);
    EXPECT_EQ(context.functionAt(-1), nullptr);
}

TEST_F(TatEncodeContextTest, EachTableReportsItsLimit) {
    // Only the row for locals uses the scope, but it has to be outside the table because the
    // lambda refers to it when the row runs.
    TatScope scope(&context, nullptr);
    struct Row {
        const char* table;
        // A pointer to member lets one loop lower a different limit for each row.
        std::int32_t TatEncodeContext::Limits::*limit;
        std::int32_t code;
        // Entries already there: the empty string is string 0.
        int present;
        // Adds one entry that is new to the table. The names must differ, since a name already
        // stored would not take up another place.
        std::function<void(int)> add;
    };
    const auto name = [](int i) { return std::u16string(1, char16_t(u'a' + i)); };
    const std::vector<Row> rows = {
        {"strings", &TatEncodeContext::Limits::strings, 92, 1,
         [&](int i) { context.addString(u"s" + name(i)); }},
        {"functions", &TatEncodeContext::Limits::functions, 93, 0,
         [&](int i) { context.addFunction(name(i)); }},
        {"tag labels", &TatEncodeContext::Limits::tagLabels, 98, 0,
         [&](int i) { context.addTagLabel(name(i)); }},
        {"locals", &TatEncodeContext::Limits::locals, 96, 0,
         [&](int i) { scope.addLocal(name(i)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.table);
        // Restores all limits first, so the tables filled by earlier rows do not reach a lowered
        // limit while a later row runs.
        context.limits = {};
        context.limits.*row.limit = 3;
        held.printed.clear();
        // Fills the table to exactly three entries. Strings start at 1 because the empty string
        // already takes a place. None of these may report anything; only the next one may.
        for (int i = row.present; i < 3; ++i)
            row.add(i);
        EXPECT_EQ(held.printed, "");
        EXPECT_THROW(row.add(3), tss_encode_error);
        EXPECT_EQ(held.printed, errorLine("", 1, row.code, u"3") + "\n");
    }
}

// ---- items ----

TEST_F(TatEncodeContextTest, ItemsPackAndPrintAsScriptValues) {
    // Gives "x" index 1, which the row for that string expects in its packed value.
    context.addString(u"x");
    struct Row {
        TatConstant item;
        TatValue value;
        std::u16string text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A string packs as its index above twelve low bits, so "new", the third string, gives 2 <<
    // 12. Reals are scaled by 4096: 1.5 becomes 6144. 524288 is 2^19 and would scale to 2^31, one
    // more than a 32-bit signed number holds, so it saturates. The text is made from the item and
    // not the packed value, and still shows 524288.
    const std::vector<Row> rows = {
        {TatConstant::of(ITEM_NULL), TAT_NULL_VALUE, u"null"},
        {TatConstant::of(ITEM_TRUE), TAT_TRUE_VALUE, u"true"},
        {TatConstant::of(ITEM_FALSE), TAT_FALSE_VALUE, u"false"},
        {TatConstant::string(u"x"), (1u << 12) | 0xFF9u, u"x"},
        {TatConstant::string(u"new"), (2u << 12) | 0xFF9u, u"new"},
        {TatConstant::integer(-2), tatInt(-2), u"-2"},
        {TatConstant::real(1.5), tatFixed(6144), u"1.5"},
        {TatConstant::real(-0.25), tatFixed(-1024), u"-0.25"},
        // Beyond 16.12's range the number saturates; NaN is 0.
        {TatConstant::real(524288.0), tatFixed(std::numeric_limits<std::int32_t>::max()),
         u"524288"},
        {TatConstant::real(-1e12), tatFixed(std::numeric_limits<std::int32_t>::min()), u"-1e+12"},
        {TatConstant::real(nan), TAT_FIXED_ZERO, u"nan"},
        {TatConstant::integer(3, ITEM_ARRAY), (3u << 12) | 0xFFDu, u"array"},
        {TatConstant::integer(4, ITEM_CALL), TAT_NULL_VALUE, u"4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(utf16ToUtf8(row.text));
        // Packing can change the context, since a string not yet stored is added on the way. The
        // rows therefore depend on their order.
        EXPECT_EQ(row.item.toValue(context), row.value);
        EXPECT_EQ(row.item.toText(), row.text);
    }
    EXPECT_EQ(context.strings.size(), 3u) << "packing a new string adds it";
}

} // namespace
