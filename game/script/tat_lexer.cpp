// The lexer's reading loop, the tag tokenizer and the comments both tokenizers share; the
// statement tokenizer is in tat_lexer_statements.cpp and the tables in tat_lexer_tables.cpp.
#include "game/script/tat_lexer.h"

#include <limits>

#include "game/script/tat_encode_stream.h"

namespace {

constexpr int SPEAKER_OPEN = 0x3010;  // 【
constexpr int SPEAKER_CLOSE = 0x3011; // 】
constexpr char16_t END_OF_INPUT_TEXT = 0xFFFF;
constexpr std::int32_t ERROR_UNUSABLE = 53;
constexpr std::int32_t WARNING_OPEN_COMMENT = 5;

bool isBlank(int c) {
    return c == ' ' || c == '\t';
}

// What ends a command word and moves on to its arguments.
bool endsCommandForArguments(int c) {
    return isBlank(c) || c == '\n' || c == ',';
}

bool endsArgument(int c) {
    return endsCommandForArguments(c) || c == '<' || c == '>';
}

} // namespace

bool TatMacroTable::add(std::u16string_view name, std::u16string_view replacement) {
    bool inserted = false;
    m_names.findOrInsert(name, static_cast<std::int32_t>(m_replacements.size()), inserted);
    if (inserted)
        m_replacements.emplace_back(replacement);
    return inserted;
}

const std::u16string* TatMacroTable::find(std::u16string_view name) const {
    const TatNameEntry* entry = m_names.find(name);
    return entry ? &m_replacements[static_cast<std::size_t>(entry->value)] : nullptr;
}

void TatMacroTable::clear() {
    m_names.clear();
    m_replacements.clear();
}

TatLexer::~TatLexer() {
    m_keywords.clear();
    m_commandNames.clear();
    m_macros.clear();
    m_pushedBack.clear();
}

void TatLexer::reset() {
    source = nullptr;
    line = 1;
    tokenKind = TOKEN_EOF;
    m_text.clear();
    m_pushedBack.clear();
    m_tagMode = TAGMODE_TEXT;
}

// Comments that close on their line and dropped characters read on in this loop, not by
// calling next again: a source of a million "/**/" must not need a million frames.
void TatLexer::next(bool skipBlanks) {
    while (!m_pushedBack.empty()) {
        std::pair<std::u16string, std::int32_t> entry = std::move(m_pushedBack.back());
        m_pushedBack.pop_back();
        m_text = std::move(entry.first);
        tokenKind = entry.second;
        if (tokenKind != TOKEN_BLANK)
            return;
    }
    for (;;) {
        const Read read = tokenizerKind == TAT_TOKENIZER_STATEMENTS ? readStatementToken(skipBlanks)
                                                                    : readTagToken(skipBlanks);
        if (read == Read::TOKEN)
            return;
        if (read == Read::UNUSABLE)
            reportTatError(ERROR_UNUSABLE, this, m_text);
        else
            skipBlanks = true;
    }
}

void TatLexer::pushBack(std::u16string text, std::int32_t kind) {
    m_pushedBack.emplace_back(std::move(text), kind);
}

void TatLexer::skipToLineEnd() {
    while (tokenKind != TOKEN_NEWLINE && tokenKind != TOKEN_EOF)
        next(true);
}

void TatLexer::skipLineEnds() {
    while (tokenKind == TOKEN_NEWLINE)
        next(true);
}

std::u16string_view TatLexer::sourceName() const {
    return source ? std::u16string_view(source->path()) : std::u16string_view();
}

void TatLexer::installTatKeywords() {
    // A second install would change nothing: a lexer kept from one compile to the next skips it.
    if (m_keywordsInstalled)
        return;
    m_keywordsInstalled = true;
    bool inserted = false;
    for (const TatKeywordRow& row : tatKeywordRows)
        m_keywords.findOrInsert(row.name, row.kind, inserted);
    for (const TatMacroRow& row : tatMacroRows)
        addMacro(row.name, row.replacement);
}

void TatLexer::installTatCommandNames() {
    if (m_commandNamesInstalled)
        return;
    m_commandNamesInstalled = true;
    bool inserted = false;
    for (const char16_t* name : tatCommandNameRows)
        m_commandNames.findOrInsert(name, TOKEN_COMMAND, inserted);
}

void TatLexer::addMacro(std::u16string_view name, std::u16string_view replacement) {
    m_macros.add(name, replacement);
}

int TatLexer::getChar() {
    return source ? source->getChar() : TAT_END_OF_INPUT;
}

void TatLexer::ungetChar(int character) {
    if (source)
        source->ungetChar(character);
}

// Token texts keep the low 16 bits of a character.
void TatLexer::appendChar(int character) {
    m_text.push_back(static_cast<char16_t>(static_cast<std::uint32_t>(character) & 0xFFFFu));
    if (character == '\n')
        countLine();
}

void TatLexer::countLine() {
    if (line < std::numeric_limits<std::int32_t>::max())
        ++line;
}

void TatLexer::setToken(std::int32_t kind, int character) {
    tokenKind = kind;
    m_text.assign(1, character == TAT_END_OF_INPUT
                         ? END_OF_INPUT_TEXT
                         : static_cast<char16_t>(static_cast<std::uint32_t>(character) & 0xFFFFu));
}

// The first character decides, whatever the mode; only a word reads by the mode's rules.
TatLexer::Read TatLexer::readTagToken(bool skipBlanks) {
    m_text.clear();
    int c = getChar();
    while (skipBlanks && isBlank(c))
        c = getChar();
    switch (c) {
    case ' ':
    case '\t':
        setToken(TOKEN_BLANK, c);
        return Read::TOKEN;
    case '\n':
        setToken(TOKEN_NEWLINE, c);
        countLine();
        return Read::TOKEN;
    case '\r': {
        setToken(TOKEN_NEWLINE, c);
        countLine();
        const int following = getChar();
        if (following != '\n')
            ungetChar(following);
        return Read::TOKEN;
    }
    case ',':
        setToken(TOKEN_COMMA, c);
        return Read::TOKEN;
    case '/': {
        const int second = getChar();
        if (second == '*' || second == '/')
            return readComment(second);
        m_text.push_back(u'/');
        return readTagWord(second, true);
    }
    case '<':
        setToken(TOKEN_TAG_OPEN, c);
        m_tagMode = TAGMODE_COMMAND;
        return Read::TOKEN;
    case '>':
        setToken(TOKEN_TAG_CLOSE, c);
        m_tagMode = TAGMODE_TEXT;
        return Read::TOKEN;
    case '[':
        setToken(TOKEN_LABEL_OPEN, c);
        m_tagMode = TAGMODE_LABEL;
        return Read::TOKEN;
    case ']':
    case SPEAKER_CLOSE:
        setToken(TOKEN_CLOSE, c);
        m_tagMode = TAGMODE_TEXT;
        return Read::TOKEN;
    case SPEAKER_OPEN:
        setToken(TOKEN_NAME_OPEN, c);
        m_tagMode = TAGMODE_SPEAKER;
        return Read::TOKEN;
    case TAT_END_OF_INPUT:
        setToken(TOKEN_EOF, c);
        return Read::TOKEN;
    default:
        return readTagWord(c, false);
    }
}

// A word of the current mode from its first character on. After a "/" that begins no comment
// (already in the text), the character after it is taken whatever it is, except in arguments,
// where it is read by the argument's rules, and at the end of input, which is never taken.
TatLexer::Read TatLexer::readTagWord(int first, bool afterSlash) {
    int c = first;
    if (afterSlash && m_tagMode != TAGMODE_ARGUMENT && c != TAT_END_OF_INPUT) {
        appendChar(c);
        c = getChar();
    }
    switch (m_tagMode) {
    case TAGMODE_COMMAND:
        return readCommandWord(c);
    case TAGMODE_ARGUMENT:
        readArgumentWord(c);
        return Read::TOKEN;
    case TAGMODE_SPEAKER:
        readNameWord(c, SPEAKER_OPEN, SPEAKER_CLOSE);
        return Read::TOKEN;
    case TAGMODE_LABEL:
        readNameWord(c, '[', ']');
        return Read::TOKEN;
    default:
        readTextWord(c);
        return Read::TOKEN;
    }
}

// Message text keeps blanks, line ends, commas, brackets and 【】; it stops at a tag, a
// comment or the end of input.
void TatLexer::readTextWord(int c) {
    while (c != '<' && c != '>' && c != TAT_END_OF_INPUT) {
        if (c == '/') {
            const int second = getChar();
            if (second == '*' || second == '/') {
                ungetChar(second);
                break;
            }
            appendChar(c);
            c = second;
            continue;
        }
        appendChar(c);
        c = getChar();
    }
    ungetChar(c);
    tokenKind = TOKEN_TEXT;
}

// A carriage return is part of a command word, so a tag broken after its word with CR LF names
// an unknown command.
TatLexer::Read TatLexer::readCommandWord(int c) {
    for (;;) {
        if (endsCommandForArguments(c)) {
            m_tagMode = TAGMODE_ARGUMENT;
            break;
        }
        if (c == '<' || c == '>' || c == TAT_END_OF_INPUT)
            break;
        appendChar(c);
        c = getChar();
    }
    ungetChar(c);
    if (!m_commandNames.find(m_text))
        return Read::UNUSABLE;
    tokenKind = TOKEN_COMMAND;
    return Read::TOKEN;
}

// From a "(" to the first ")" (no nesting) blanks, line feeds, commas and angle brackets are
// part of the word; the end of input always ends it.
void TatLexer::readArgumentWord(int c) {
    bool inParentheses = false;
    while (c != TAT_END_OF_INPUT) {
        if (inParentheses) {
            if (c == ')')
                inParentheses = false;
        } else if (endsArgument(c)) {
            break;
        } else if (c == '(') {
            inParentheses = true;
        }
        appendChar(c);
        c = getChar();
    }
    ungetChar(c);
    tokenKind = TOKEN_WORD;
}

// A speaker name or a label name: everything up to its bracket pair or the end of input.
void TatLexer::readNameWord(int c, int stop1, int stop2) {
    while (c != stop1 && c != stop2 && c != TAT_END_OF_INPUT) {
        appendChar(c);
        c = getChar();
    }
    ungetChar(c);
    tokenKind = TOKEN_WORD;
}

// The "/" and the second character are read. A line comment is a line end; a block comment is
// invisible when it closes on its line and one line end when it spans lines.
TatLexer::Read TatLexer::readComment(int second) {
    if (second == '/') {
        int c = getChar();
        while (c != '\n' && c != TAT_END_OF_INPUT)
            c = getChar();
        if (c == TAT_END_OF_INPUT) {
            setToken(TOKEN_EOF, c);
            return Read::TOKEN;
        }
        countLine();
        tokenKind = TOKEN_NEWLINE;
        m_text.clear();
        return Read::TOKEN;
    }
    bool spansLines = false;
    int c = getChar();
    for (;;) {
        if (c == TAT_END_OF_INPUT) {
            reportTatWarning(WARNING_OPEN_COMMENT, line);
            setToken(TOKEN_EOF, c);
            return Read::TOKEN;
        }
        if (c == '\n') {
            countLine();
            spansLines = true;
        }
        if (c == '*') {
            c = getChar();
            if (c == '/')
                break;
            continue;
        }
        c = getChar();
    }
    if (!spansLines)
        return Read::INVISIBLE;
    tokenKind = TOKEN_NEWLINE;
    m_text.clear();
    return Read::TOKEN;
}
