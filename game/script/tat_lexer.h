// The story-script lexer: the tag tokenizer every script is read with (message text, tags,
// speaker names and labels), the statement tokenizer of the expression syntax, and the tables
// it looks words up in (keywords, story command names, text macros).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/script/tat_diagnostics.h"
#include "game/script/tat_name_table.h"
#include "game/script/tat_tokens.h"

class TatEncodeStream;

// Text macros: a name table from the name to an index into the replacement texts.
class TatMacroTable {
public:
    // False, and nothing changes, when the name is present.
    bool add(std::u16string_view name, std::u16string_view replacement);
    // The replacement, or null.
    const std::u16string* find(std::u16string_view name) const;
    std::int32_t count() const { return m_names.count(); }
    void clear();

private:
    TatNameTable m_names;
    std::vector<std::u16string> m_replacements;
};

class TatLexer : public TatDiagnosticSource {
public:
    TatLexer() = default;
    ~TatLexer() override;
    TatLexer(const TatLexer&) = delete;
    TatLexer& operator=(const TatLexer&) = delete;

    // No source, line 1, the current token TOKEN_EOF with empty text, no pushed-back tokens,
    // outside a tag. The tables stay as they are.
    void reset();
    // Reads the next token into the current one: the pushed-back tokens first (blank ones
    // dropped), then the tokenizer of the lexer's kind. With skipBlanks, blanks and tabs in
    // front of the token are skipped. Unusable characters and unknown command words are
    // reported (error 53) and dropped; the answer is always a token, TOKEN_EOF at the end.
    void next(bool skipBlanks);
    // The next next answers this token; pushed tokens come back last in, first out.
    void pushBack(std::u16string text, std::int32_t kind);
    // Reads until the current token is a line end or the end of input.
    void skipToLineEnd();
    // Reads while the current token is a line end.
    void skipLineEnds();
    std::u16string tokenText() const { return m_text; }
    // The current token's text moved out, for a reader that keeps it: the token keeps its kind
    // and has empty text until the next read.
    std::u16string takeTokenText() {
        std::u16string text = std::move(m_text);
        m_text.clear();
        return text;
    }
    const std::u16string& tokenTextView() const { return m_text; }
    std::uint8_t tagMode() const { return m_tagMode; }

    // The path of the current source; empty without one.
    std::u16string_view sourceName() const override;
    std::int32_t currentLine() const override { return line; }

    // Fill the tables; a name already present keeps its entry, so a second install changes
    // nothing. installTatKeywords fills the text macros too.
    void installTatKeywords();
    void installTatCommandNames();
    void addMacro(std::u16string_view name, std::u16string_view replacement);

    const TatNameTable& keywords() const { return m_keywords; }
    const TatNameTable& commandNames() const { return m_commandNames; }
    const TatMacroTable& macros() const { return m_macros; }

    // Read and written by the encode context and the parser: the stream being read (not
    // owned), the tokenizer kind (TAT_TOKENIZER_*), the 1-based line in the current source and
    // the current token's kind.
    TatEncodeStream* source = nullptr;
    std::uint8_t tokenizerKind = TAT_TOKENIZER_TAGS;
    std::int32_t line = 1;
    std::int32_t tokenKind = TOKEN_EOF;

private:
    // What a tokenizer produced.
    enum class Read {
        TOKEN,     // the current token is set
        UNUSABLE,  // the text is a character or word to report and drop
        INVISIBLE, // a comment closed on its own line: read on with blanks skipped
    };
    Read readTagToken(bool skipBlanks);
    Read readStatementToken(bool skipBlanks);
    Read readTagWord(int first, bool afterSlash);
    void readTextWord(int character);
    Read readCommandWord(int character);
    void readArgumentWord(int character);
    void readNameWord(int character, int stop1, int stop2);
    Read readComment(int second);
    void readNumber(int first);
    void readDigits(int& character, bool (*isDigit)(int));
    void readString();
    void readEscape();
    void readIdentifier(int first);
    void readOperator(int first);

    int getChar();
    void ungetChar(int character);
    void appendChar(int character);
    void countLine();
    void setToken(std::int32_t kind, int character);

    std::u16string m_text;
    std::vector<std::pair<std::u16string, std::int32_t>> m_pushedBack;
    TatNameTable m_keywords;
    TatNameTable m_commandNames;
    TatMacroTable m_macros;
    bool m_keywordsInstalled = false;
    bool m_commandNamesInstalled = false;
    std::uint8_t m_tagMode = TAGMODE_TEXT;
};

// The tables' rows, in the order they are installed.
struct TatKeywordRow {
    const char16_t* name;
    std::int32_t kind;
};
struct TatMacroRow {
    const char16_t* name;
    const char16_t* replacement;
};
extern const std::vector<TatKeywordRow> tatKeywordRows;
extern const std::vector<const char16_t*> tatCommandNameRows;
extern const std::vector<TatMacroRow> tatMacroRows;
