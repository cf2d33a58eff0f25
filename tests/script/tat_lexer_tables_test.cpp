// The lexer's tables: every keyword with its kind (written here from the language's keyword
// table, not from the lexer's rows), the command names, the text macros, installing twice, and
// sources that would need deep recursion if comments and dropped words read on by recursion.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "game/script/tat_lexer.h"
#include "tests/script/tat_sources.h"

namespace tat_lexer_tables_test {

// The tests install a lexer's tables and query them with find, count and forEach against values
// listed here. Lookups need the install calls first: installTatKeywords fills both the keywords
// and the text macros, installTatCommandNames the command names. The deep-input test puts a source
// in a DeepRun, has lexToTheEnd read it on a thread with a small stack, and checks the counts once
// that thread has ended.
struct KindNames {
    std::int32_t kind;
    std::vector<const char16_t*> names;
};

// Spellings in one row share a kind, as GOSUB to GOSUB5 all give 74. The rows hold 78 names in
// all, a sum the first test checks, so a keyword added to the lexer needs an entry here and a new
// total there.
const std::vector<KindNames> keywordKinds = {
    {3, {u"include"}},
    {8, {u"null"}},
    {9, {u"true"}},
    {10, {u"false"}},
    {25, {u"not"}},
    {26, {u"and"}},
    {27, {u"or"}},
    {60, {u"return", u"RETURN"}},
    {61, {u"break"}},
    {62, {u"continue"}},
    {64, {u"end"}},
    {65, {u"local"}},
    {66, {u"global"}},
    {67, {u"const"}},
    {68, {u"enum"}},
    {69, {u"function"}},
    {70, {u"SUB_START", u"MAIN_START"}},
    {71, {u"SUB_END", u"MAIN_END"}},
    {72, {u"EXTERN_SUB"}},
    {73, {u"LABEL"}},
    {74, {u"GOSUB", u"GOSUB1", u"GOSUB2", u"GOSUB3", u"GOSUB4", u"GOSUB5"}},
    {75, {u"GOTO"}},
    {76, {u"ON_GOTO",   u"ON_GOTO1",  u"ON_GOTO2",  u"ON_GOTO3",  u"ON_GOTO4",  u"ON_GOTO5",
          u"ON_GOTO6",  u"ON_GOTO7",  u"ON_GOTO8",  u"ON_GOTO9",  u"ON_GOTO10", u"ON_GOTO11",
          u"ON_GOTO12", u"ON_GOTO13", u"ON_GOTO14", u"ON_GOTO15", u"ON_GOTO16", u"ON_GOTO17",
          u"ON_GOTO18", u"ON_GOTO19", u"ON_GOTO20"}},
    {77, {u"LET"}},
    {79, {u"IF_EQ"}},
    {80, {u"IF_NE"}},
    {81, {u"IF_GT"}},
    {82, {u"IF_GE"}},
    {83, {u"IF_LT"}},
    {84, {u"IF_LE"}},
    {85, {u"IF_TRUE"}},
    {86, {u"IF_FALSE"}},
    {87, {u"IF_EXIST"}},
    {88, {u"IF_NOTEXIST"}},
    {89, {u"IF_PARENT"}},
    {90, {u"IF_BGM_PLAYING"}},
    {91, {u"IF_VOICE_PLAYING"}},
    {93, {u"goto"}},
    {94, {u"if"}},
    {95, {u"then"}},
    {96, {u"else"}},
    {97, {u"elseif", u"elsif", u"elif"}},
    {98, {u"while"}},
    {114, {u"LET_ADD", u"LET_SUB", u"LET_MUL", u"LET_DIV", u"LET_MOD"}},
};

TEST(TatLexerTables, EveryKeywordHasItsKind) {
    TatLexer lexer;
    lexer.installTatKeywords();
    std::int32_t names = 0;
    for (const KindNames& row : keywordKinds) {
        for (const char16_t* name : row.names) {
            SCOPED_TRACE(utf16ToUtf8(name));
            const TatNameEntry* entry = lexer.keywords().find(name);
            // Ends the test before a null entry is dereferenced; the trace above tells which
            // keyword was being looked up.
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->value, row.kind);
            ++names;
        }
    }
    EXPECT_EQ(names, 78);
    // Finding 78 names shows that none is lacking; the equal count shows that the table holds no
    // entry beyond them.
    EXPECT_EQ(lexer.keywords().count(), 78);
    EXPECT_FALSE(lexer.keywords().find(u"If")) << "names are case-sensitive";
    // The numbered forms end at ON_GOTO20, and a longer name must not match by its prefix.
    EXPECT_FALSE(lexer.keywords().find(u"ON_GOTO21"));
}

TEST(TatLexerTables, TheCommandNamesAreAllCommandsAndLookupsAreExact) {
    TatLexer lexer;
    lexer.installTatCommandNames();
    EXPECT_EQ(lexer.commandNames().count(), 124);
    for (const char16_t* name :
         {u"ImageInit", u"Image", u"KW", u"GuideMess", u"NameMess", u"WinRubi", u"WinFontColor",
          u"/WinFontColor", u"WinFontSize", u"/WinFontSize", u"SoundPlay", u"ImageBlend"}) {
        SCOPED_TRACE(utf16ToUtf8(name));
        const TatNameEntry* entry = lexer.commandNames().find(name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->value, TOKEN_COMMAND);
    }
    // Reaches the entries that the list above leaves out, as it samples 12 of the 124.
    lexer.commandNames().forEach(
        [](const TatNameEntry& entry) { EXPECT_EQ(entry.value, TOKEN_COMMAND); });
    // A closing form is a name of its own, so Image being present does not bring in /Image. KW
    // with a carriage return must miss too: the tag tokenizer keeps that character in the word and
    // reports the word as unknown.
    for (const char16_t* unknown : {u"kw", u"guidemess", u"/Image", u"KW\r", u""})
        EXPECT_FALSE(lexer.commandNames().find(unknown)) << utf16ToUtf8(unknown);
}

TEST(TatLexerTables, TheTextMacros) {
    TatLexer lexer;
    lexer.installTatKeywords();
    EXPECT_EQ(lexer.macros().count(), 86);
    struct Case {
        const char16_t* name;
        const char16_t* replacement;
    };
    // The first element spells out Case so that the element type of the braced list can be
    // deduced; the others then follow it.
    for (const Case& c : {Case{u"DSP_EVERY", u"@00"},
                          {u"SET_SPEED", u"@07"},
                          {u"MES_TOP", u"@46"},
                          {u"HEAD", u"@8"},
                          {u"CR", u"@9"},
                          {u"NO_HEAD", u""},
                          {u"LEFT_PRESS", u"2"},
                          {u"WHITE", u"00"},
                          {u"BGREEN", u"15"},
                          {u"E_WHITE", u"20"},
                          {u"E_FRED", u"31"},
                          {u"E_BGREEN", u"35"}}) {
        SCOPED_TRACE(utf16ToUtf8(c.name));
        const std::u16string* replacement = lexer.macros().find(c.name);
        // NO_HEAD has an empty replacement, so presence shows in the pointer and not in the length
        // of the text.
        ASSERT_TRUE(replacement);
        EXPECT_EQ(*replacement, c.replacement);
    }
    EXPECT_FALSE(lexer.macros().find(u"DSP_NONE"));

    lexer.addMacro(u"MINE", u"x");
    lexer.addMacro(u"MINE", u"y");
    lexer.addMacro(u"HEAD", u"changed");
    EXPECT_EQ(*lexer.macros().find(u"MINE"), u"x") << "a present name is kept";
    EXPECT_EQ(*lexer.macros().find(u"HEAD"), u"@8");
    // The 86 installed macros plus MINE; the second MINE and the repeated HEAD add no entry.
    EXPECT_EQ(lexer.macros().count(), 87);
}

TEST(TatLexerTables, InstallingTwiceChangesNoCount) {
    TatLexer lexer;
    // If the second pass stored every name again, the counts would be 156 keywords, 248 commands
    // and 172 macros.
    for (int i = 0; i < 2; ++i) {
        lexer.installTatKeywords();
        lexer.installTatCommandNames();
    }
    EXPECT_EQ(lexer.keywords().count(), 78);
    EXPECT_EQ(lexer.commandNames().count(), 124);
    EXPECT_EQ(lexer.macros().count(), 86);
}

TEST(TatLexerTables, AMacroNameInAScriptStaysText) {
    tat_test::HeldSources held;
    // Macros are not expanded while reading: HEAD comes out as written, not as @8, and E_FRED not
    // as 31. Passing true leaves out the blank after WinRubi.
    tat_test::LexedSource source(held, "HEAD<WinRubi E_FRED>");
    EXPECT_EQ(source.readAll(true),
              (std::vector<std::string>{tat_test::tokenLine(TOKEN_TEXT, u"HEAD", 1),
                                        tat_test::tokenLine(TOKEN_TAG_OPEN, u"<", 1),
                                        tat_test::tokenLine(TOKEN_COMMAND, u"WinRubi", 1),
                                        tat_test::tokenLine(TOKEN_WORD, u"E_FRED", 1),
                                        tat_test::tokenLine(TOKEN_TAG_CLOSE, u">", 1),
                                        tat_test::tokenLine(TOKEN_EOF, u"\uFFFF", 1)}));
}

// Runs body on a thread with a 256 KB stack and waits for it.
void onSmallStack(void (*body)(void*), void* argument) {
    // A thread's start routine takes a single pointer, so the function and its argument travel
    // together in one struct.
    struct Call {
        void (*body)(void*);
        void* argument;
    } call{body, argument};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* p) -> void* {
                      const Call* c = static_cast<const Call*>(p);
                      c->body(c->argument);
                      return nullptr;
                  },
                  &call),
              0);
    // The join must come before the return: the thread reads call from this stack frame, and the
    // caller goes on to read the results that the thread wrote.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

struct DeepRun {
    std::string source;
    std::int32_t tokens = 0;
    std::int32_t errors = 0;
};

// Lexes to the end; the hundredth error's fatal report is what a compile stops at, and the
// lexer reads on after it.
void lexToTheEnd(void* p) {
    DeepRun& run = *static_cast<DeepRun*>(p);
    tat_test::HeldSources held;
    tat_test::LexedSource source(held, run.source);
    // Drops the message texts, since only the number of errors is checked.
    setTatDiagnosticSink([](std::string_view) {});
    for (;;) {
        try {
            source.lexer.next(false);
        } catch (const tss_fatal_parse_error&) {
            // A call that throws gives no token and is not counted; the next call goes on with the
            // rest of the source.
            continue;
        }
        ++run.tokens;
        if (source.lexer.tokenKind == TOKEN_EOF)
            break;
    }
    run.errors = tatErrorCount();
}

TEST(TatLexerDeepInput, AMillionCommentsAndAHundredThousandUnknownWordsNeedNoDeepStack) {
    DeepRun comments;
    // With one call level for each comment, a million levels would have to share 262144 bytes,
    // about a quarter of a byte each.
    for (int i = 0; i < 1000000; ++i)
        comments.source += "/**/";
    comments.source += "x";
    onSmallStack(&lexToTheEnd, &comments);
    EXPECT_EQ(comments.tokens, 2) << "the text x and the end";

    DeepRun words;
    for (int i = 0; i < 100000; ++i)
        words.source += "<Nope>";
    onSmallStack(&lexToTheEnd, &words);
    // Two brackets for each of the 100000 tags plus the end token: an unknown word gives an error
    // but no token.
    EXPECT_EQ(words.tokens, 200001) << "each tag's brackets and the end";
    EXPECT_EQ(words.errors, 100001) << "every word and the limit's own error";
}

} // namespace tat_lexer_tables_test
