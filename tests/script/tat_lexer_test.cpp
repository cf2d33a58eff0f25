// The lexer: the tag tokenizer's token streams as one table of sources, the statement
// tokenizer's as another, the push-back stack, the line skips, and diagnostics with the
// source's path and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/script/tat_lexer.h"
#include "game/script/tat_value.h"
#include "tests/script/tat_sources.h"

namespace tat_lexer_test {

using tat_test::errorLine;
using tat_test::HeldSources;
using tat_test::LexedSource;
using tat_test::tokenLine;
using tat_test::warningLine;

// Expected token streams are written as lines of text and compared with what the lexer produces.
// For the tables, expectStreams opens each source in a LexedSource and compares the lines from
// readAll, where diagnostics stand among the tokens in the order they arise, with lines built by
// tok, eof, err and warningLine. The later tests drive the lexer directly through next, pushBack,
// the line skips and reset, and look at its current token and line. A HeldSources has to exist
// first, as each LexedSource is built on one.
std::string tok(std::int32_t kind, std::u16string_view text, std::int32_t line = 1) {
    return tokenLine(kind, text, line);
}
// The end token's text is the single unit U+FFFF, and its line is the one on which the input
// ended.
std::string eof(std::int32_t line = 1) {
    return tokenLine(TOKEN_EOF, u"\uFFFF", line);
}
// The path is fixed because the expected errors come from sources that go by the name /s/a.txt.
// The code is the diagnostic's number, and the argument is the offending text where the message
// has one, as in err(53, u"KW\r").
std::string err(std::int32_t code, std::u16string_view argument = {}, std::int32_t line = 1) {
    return errorLine("/s/a.txt", line, code, argument);
}

struct Case {
    const char* name;
    // The bytes handed to the lexer, in UTF-8, while the expected token texts are written in
    // UTF-16.
    std::string source;
    std::vector<std::string> stream;
};

// Every case gets a new lexer and source, so a tag left open, as in the case "<Image (a, b",
// cannot change how the next source is read.
void expectStreams(const std::vector<Case>& cases, std::uint8_t tokenizer, bool skipBlanks) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldSources held;
        LexedSource source(held, c.source, tokenizer);
        // A failed assertion returns from this function, so the cases after it are not run.
        ASSERT_TRUE(source.opened);
        EXPECT_EQ(source.readAll(skipBlanks), c.stream);
    }
}

TEST(TatLexerTags, EachSourceGivesItsTokenStream) {
    // The source bytes F0 9F 98 80 encode U+1F600. The token keeps one 16-bit unit with the low
    // bits, 0x1F600 & 0xFFFF = 0xF600, and not a surrogate pair.
    const std::u16string fffd = u"\uF600";
    const std::vector<Case> cases = {
        {"empty", "", {eof()}},
        {"a label, a speaker line and a tag",
         "[top]\n【Guard】Hello<SoundPlay se01, 2>",
         {tok(122, u"["), tok(118, u"top"), tok(123, u"]"), tok(1, u"\n", 2), tok(120, u"【", 2),
          tok(118, u"Guard", 2), tok(123, u"】", 2), tok(119, u"Hello", 2), tok(115, u"<", 2),
          tok(117, u"SoundPlay", 2), tok(2, u" ", 2), tok(118, u"se01", 2), tok(54, u",", 2),
          tok(2, u" ", 2), tok(118, u"2", 2), tok(116, u">", 2), eof(2)}},
        {"LF, CR LF and a lone CR are one line end each",
         "<KW>\r\n<KW>\n<KW>\r<KW>",
         {tok(115, u"<"), tok(117, u"KW"), tok(116, u">"), tok(1, u"\r", 2), tok(115, u"<", 2),
          tok(117, u"KW", 2), tok(116, u">", 2), tok(1, u"\n", 3), tok(115, u"<", 3),
          tok(117, u"KW", 3), tok(116, u">", 3), tok(1, u"\r", 4), tok(115, u"<", 4),
          tok(117, u"KW", 4), tok(116, u">", 4), eof(4)}},
        {"line ends inside text stay and count", "a\r\nb", {tok(119, u"a\r\nb", 2), eof(2)}},
        {"a comma in front of text", ",abc", {tok(54, u","), tok(119, u"abc"), eof()}},
        {"brackets inside text are text", "abc\n【x】[y]", {tok(119, u"abc\n【x】[y]", 2), eof(2)}},
        {"a command word keeps its carriage return",
         "<KW\r\n>",
         {tok(115, u"<"), err(53, u"KW\r"), tok(1, u"\n", 2), tok(116, u">", 2), eof(2)}},
        {"the same tag closed on its line",
         "<KW>\r\n",
         {tok(115, u"<"), tok(117, u"KW"), tok(116, u">"), tok(1, u"\r", 2), eof(2)}},
        {"parentheses protect blanks and commas",
         "<Image a,(b c),d>",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"a"), tok(54, u","),
          tok(118, u"(b c)"), tok(54, u","), tok(118, u"d"), tok(116, u">"), eof()}},
        {"parentheses do not nest",
         "<Image (a (b) c)>",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"(a (b)"), tok(2, u" "),
          tok(118, u"c)"), tok(116, u">"), eof()}},
        {"an open parenthesis runs to the end",
         "<Image (a, b",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"(a, b"), eof()}},
        {"a line comment ends text",
         "ab//cd\nef",
         {tok(119, u"ab"), tok(1, u"", 2), tok(119, u"ef", 2), eof(2)}},
        {"a single slash stays in text", "a/b", {tok(119, u"a/b"), eof()}},
        {"a block comment between words is invisible",
         "<Image a /*x*/ b>",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"a"), tok(2, u" "),
          tok(118, u"b"), tok(116, u">"), eof()}},
        {"comments are characters inside a word",
         "<Image a/*x*/b>",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"a/*x*/b"), tok(116, u">"),
          eof()}},
        {"a block comment spanning lines is one line end",
         "a/*x\ny*/b",
         {tok(119, u"a"), tok(1, u"", 2), tok(119, u"b", 2), eof(2)}},
        {"an open block comment warns and ends the input",
         "a/*x",
         {tok(119, u"a"), warningLine(1, 5), eof()}},
        {"a line comment at the end", "a//x", {tok(119, u"a"), eof()}},
        {"a closing tag's word",
         "</WinFontSize>",
         {tok(115, u"<"), tok(117, u"/WinFontSize"), tok(116, u">"), eof()}},
        {"a slash alone as an argument",
         "<Image /,x>",
         {tok(115, u"<"), tok(117, u"Image"), tok(2, u" "), tok(118, u"/"), tok(54, u","),
          tok(118, u"x"), tok(116, u">"), eof()}},
        {"a trailing slash after a tag is text, then the end",
         "<KW>/",
         {tok(115, u"<"), tok(117, u"KW"), tok(116, u">"), tok(119, u"/"), eof()}},
        {"a trailing slash after text", "a/", {tok(119, u"a/"), eof()}},
        {"a trailing slash as a command word", "</", {tok(115, u"<"), err(53, u"/"), eof()}},
        {"the character after a leading slash is taken",
         "/<KW>",
         {tok(119, u"/<KW"), tok(116, u">"), eof()}},
        {"a blank after the speaker's bracket",
         "【A B】 hi",
         {tok(120, u"【"), tok(118, u"A B"), tok(123, u"】"), tok(2, u" "), tok(119, u"hi"),
          eof()}},
        {"marks vanish and a lone BC opens a tag",
         "\xEF\xBB\xBF"
         "a\xEF\xBB\xBF\xBCKW>",
         {tok(119, u"a"), tok(115, u"<"), tok(117, u"KW"), tok(116, u">"), eof()}},
        {"a character above the basic plane", "\xF0\x9F\x98\x80", {tok(119, fffd), eof()}},
        {"an unknown command and its arguments",
         "<Nope a>",
         {tok(115, u"<"), err(53, u"Nope"), tok(2, u" "), tok(118, u"a"), tok(116, u">"), eof()}},
        {"an empty label", "[]", {tok(122, u"["), tok(123, u"]"), eof()}},
        {"line feeds inside a speaker name count",
         "【a\nb】",
         {tok(120, u"【"), tok(118, u"a\nb", 2), tok(123, u"】", 2), eof(2)}},
    };
    // Blanks are kept here, so the table also pins where they become tokens of kind 2: between a
    // tag's words and after a comma, but not inside parentheses or a speaker's name.
    expectStreams(cases, TAT_TOKENIZER_TAGS, false);
}

TEST(TatLexerTags, SkippingBlanksLeavesNoBlankTokens) {
    // Only blank tokens go away. The blank within the speaker name A B belongs to the word's text
    // and stays.
    const std::vector<Case> cases = {
        {"a tag",
         "<SoundPlay se01, 2>",
         {tok(115, u"<"), tok(117, u"SoundPlay"), tok(118, u"se01"), tok(54, u","), tok(118, u"2"),
          tok(116, u">"), eof()}},
        {"a speaker line",
         "【A B】 hi",
         {tok(120, u"【"), tok(118, u"A B"), tok(123, u"】"), tok(119, u"hi"), eof()}},
    };
    expectStreams(cases, TAT_TOKENIZER_TAGS, true);
}

TEST(TatLexerStatements, EachSourceGivesItsTokenStream) {
    // An error stands before the token in whose reading it arose, and most malformed tokens are
    // still delivered. A number ends at the first character that cannot continue it: "0b102" gives
    // 0b10 and 2, and "1E+5" gives 1E, + and 5 after error 52, while "1.5e-3" is one token. A
    // hexadecimal escape takes all its digits and keeps the low 16 bits, so \x123456789 becomes
    // U+6789, and \x without digits gives a zero unit. Expected texts holding a zero unit need an
    // explicit length, because a plain literal would end there.
    const std::vector<Case> cases = {
        {"a compound assignment", "a/=b", {tok(7, u"a"), tok(42, u"/="), tok(7, u"b"), eof()}},
        {"a plus after the exponent is not taken",
         "1E+5",
         {err(52), tok(12, u"1E"), tok(29, u"+"), tok(11, u"5"), eof()}},
        {"a binary prefix without digits", "0b", {err(50), tok(14, u"0b"), eof()}},
        {"a hexadecimal prefix without digits", "0x", {err(49), tok(13, u"0x"), eof()}},
        {"a point without digits", "1.", {err(51), tok(12, u"1."), eof()}},
        {"numbers",
         "0x1Fg 0b102 007 1.5e-3",
         {tok(13, u"0x1F"), tok(7, u"g"), tok(14, u"0b10"), tok(11, u"2"), tok(11, u"007"),
          tok(12, u"1.5e-3"), eof()}},
        {"names take ! and ?",
         "x!? _a\u00E9",
         {tok(7, u"x!?"), tok(7, u"_a"), err(53, u"\u00E9"), eof()}},
        {"characters above FF are names", "名前1", {tok(7, u"名前1"), eof()}},
        {"the longest operator", "<<=", {tok(47, u"<<="), eof()}},
        {"equals then less", "=<", {tok(18, u"=<"), eof()}},
        {"operators side by side",
         "&&=>!===|||=>>=~",
         {tok(23, u"&&"), tok(19, u"=>"), tok(17, u"!="), tok(16, u"=="), tok(24, u"||"),
          tok(44, u"|="), tok(48, u">>="), tok(28, u"~"), eof()}},
        {"single-character operators",
         "()[],:;#%*-^",
         {tok(50, u"("), tok(51, u")"), tok(52, u"["), tok(53, u"]"), tok(54, u","), tok(55, u":"),
          tok(56, u";"), tok(58, u"#"), tok(33, u"%"), tok(31, u"*"), tok(30, u"-"), tok(36, u"^"),
          eof()}},
        {"an escape", "\"a\\tb\"", {tok(4, u"a\tb"), eof()}},
        {"a string open at the line end",
         "\"a\n",
         {err(47), tok(4, u"a"), tok(1, u"\n", 2), eof(2)}},
        {"a string open at the end", "\"a", {err(47), tok(4, u"a"), eof()}},
        {"an unknown escape", "\"\\q\"", {err(10, u"\\q"), tok(4, u"q"), eof()}},
        {"an octal escape", "\"\\101\"", {err(12), tok(4, u"101"), eof()}},
        {"a zero escape followed by a digit",
         "\"\\01\"",
         {err(12),
          tok(4, std::u16string(u"\0"
                                "1",
                                2)),
          eof()}},
        {"hexadecimal escapes, one without digits",
         "\"\\x41\\x\"",
         {tok(4, std::u16string(u"A\0", 2)), eof()}},
        {"a long hexadecimal escape keeps 16 bits",
         "\"\\x1F600\\x123456789\"",
         {tok(4, u"\uF600\u6789"), eof()}},
        {"the other escapes",
         "\"\\a\\b\\f\\n\\r\\v\\\"\\'\\?\\\\\"",
         {tok(4, u"\a\b\f\n\r\v\"'?\\"), eof()}},
        {"a control character in a string", "\"a\tb\"", {err(11), tok(4, u"ab"), eof()}},
        {"an unusable character", "@", {err(53, u"@"), eof()}},
        {"a carriage return is unusable",
         "a\r\n",
         {tok(7, u"a"), err(53, u"\r"), tok(1, u"\n", 2), eof(2)}},
        {"keywords",
         "if elsif LET_MOD ON_GOTO20",
         {tok(94, u"if"), tok(97, u"elsif"), tok(114, u"LET_MOD"), tok(76, u"ON_GOTO20"), eof()}},
        {"comments",
         "a // x\nb /* y */ c /* \n */",
         {tok(7, u"a"), tok(1, u"", 2), tok(7, u"b", 2), tok(7, u"c", 2), tok(1, u"", 3), eof(3)}},
    };
    // Blanks are skipped in this table, so the streams show only the tokens, line ends and errors.
    expectStreams(cases, TAT_TOKENIZER_STATEMENTS, true);
}

TEST(TatLexerStatements, PrefixedNumbersReadBackWithTheValueReaders) {
    HeldSources held;
    // The first two numbers are bare prefixes. They raise errors 50 and 49 but are still delivered
    // as tokens, so the readers must cope with a text that has no digits and give 0.
    LexedSource source(held, "0b 0x 0b101 0x1F", TAT_TOKENIZER_STATEMENTS);
    // In source order: no digits twice, then binary 101 = 4 + 1 = 5 and hexadecimal 1F = 16 + 15 =
    // 31.
    const std::int32_t values[] = {0, 0, 5, 31};
    for (const std::int32_t value : values) {
        // Skipping blanks makes each call land on the next number, in step with the values.
        source.lexer.next(true);
        const std::u16string text = source.lexer.tokenText();
        // The token's kind picks the reader, and the text is passed on with its 0b or 0x prefix
        // still in front.
        EXPECT_EQ(source.lexer.tokenKind == TOKEN_HEX ? tatHexTextToInt(text)
                                                      : tatBinaryTextToInt(text),
                  value)
            << utf16ToUtf8(text);
    }
}

TEST(TatLexer, PushedBackTokensComeFirstAndBlanksAmongThemAreDropped) {
    HeldSources held;
    LexedSource source(held, "rest");
    // The pushed tokens form a stack, so they are pushed in reverse of the order wanted: the last
    // one, GuideMess, is read first, then ">", and after them the source itself.
    source.lexer.pushBack(u" ", TOKEN_BLANK);
    source.lexer.pushBack(u">", TOKEN_TAG_CLOSE);
    source.lexer.pushBack(u" ", TOKEN_BLANK);
    source.lexer.pushBack(u"GuideMess", TOKEN_COMMAND);
    // Passing false asks for blanks to be kept, so their absence comes from the push-back stack
    // and not from the reading mode. The source's own "rest" still reads as text (119): a
    // pushed-back command does not put the lexer inside a tag.
    EXPECT_EQ(source.readAll(false),
              (std::vector<std::string>{tok(117, u"GuideMess"), tok(116, u">"), tok(119, u"rest"),
                                        eof()}));
}

TEST(TatLexer, TheLineSkipsStopWhereTheyShould) {
    HeldSources held;
    // Three line feeds follow the tag, so the lines go from 1 to 2 at the first and reach 4 at
    // "next".
    LexedSource source(held, "<Image a b>\n\n\nnext");
    source.lexer.next(true);
    // Starts at "<" and passes over the rest of the tag. It stops on the first line end without
    // reading beyond it, which is why the line is 2 and not 4.
    source.lexer.skipToLineEnd();
    EXPECT_EQ(source.lexer.tokenKind, TOKEN_NEWLINE);
    EXPECT_EQ(source.lexer.line, 2);
    source.lexer.skipToLineEnd();
    EXPECT_EQ(source.lexer.line, 2) << "nothing is read on a line end";
    // Reads on over the two line ends that are left and stops with the first other token as the
    // current one, so a caller must use that token and not read another first.
    source.lexer.skipLineEnds();
    EXPECT_EQ(source.lexer.tokenKind, TOKEN_TEXT);
    EXPECT_EQ(source.lexer.tokenText(), u"next");
    EXPECT_EQ(source.lexer.line, 4);
    source.lexer.skipLineEnds();
    EXPECT_EQ(source.lexer.tokenText(), u"next") << "nothing is read on other tokens";
}

TEST(TatLexer, ResetDetachesTheSourceDropsPushedTokensAndStartsOutsideATag) {
    HeldSources held;
    LexedSource source(held, "<Image a");
    // Four reads give "<", Image, the blank and a. The blank counts as a token here, and with
    // fewer reads the lexer would not yet have taken the argument.
    for (int i = 0; i < 4; ++i)
        source.lexer.next(false);
    EXPECT_EQ(source.lexer.tagMode(), TAGMODE_ARGUMENT);
    EXPECT_EQ(source.lexer.sourceName(), u"/s/a.txt");
    // The line and the pushed-back token are set to values that differ from a fresh lexer's, so
    // that the checks after reset can tell whether they were cleared.
    source.lexer.line = 9;
    source.lexer.pushBack(u"left", TOKEN_TEXT);
    source.lexer.reset();
    EXPECT_EQ(source.lexer.source, nullptr);
    EXPECT_EQ(source.lexer.sourceName(), u"");
    EXPECT_EQ(source.lexer.line, 1);
    EXPECT_EQ(source.lexer.tokenKind, TOKEN_EOF);
    EXPECT_EQ(source.lexer.tokenText(), u"");
    EXPECT_EQ(source.lexer.tagMode(), TAGMODE_TEXT);
    // Pushed-back tokens come before the source, so a surviving "left" would appear here in place
    // of the end.
    source.lexer.next(false);
    EXPECT_EQ(source.lexer.tokenKind, TOKEN_EOF)
        << "without a source the input has ended, and no pushed-back token is left";
}

TEST(TatLexer, ErrorsNameTheSourceAndTheLineOfTheToken) {
    HeldSources held;
    LexedSource source(held, "\n\n<KW\r\n>");
    // With two line ends and "<" in front, the entries are line end, line end, "<" and then the
    // error, which puts the error at index 3.
    const std::vector<std::string> stream = source.readAll(true);
    // Guards the index below; a shorter stream ends the test here.
    ASSERT_GE(stream.size(), 4u);
    EXPECT_EQ(stream[3], "/s/a.txt(3) エラー：扱えない文字 'KW\r' が使われています");
    EXPECT_EQ(tatErrorCount(), 1);
}

TEST(TatLexer, TheLineNumberStopsAtTheLargestValue) {
    HeldSources held;
    LexedSource source(held, "\n\na\nb");
    // Set by hand, as no test source could hold that many lines. The first line feed brings the
    // count to 2147483647, the largest 32-bit signed value; the two after it must leave it there,
    // because adding to it would overflow.
    source.lexer.line = 2147483646;
    EXPECT_EQ(source.readAll(true).back(), eof(2147483647));
}

} // namespace tat_lexer_test
