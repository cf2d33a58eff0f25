// The statement tokenizer: operators (the longest spelling), identifiers and keywords,
// hexadecimal, binary and decimal numbers, and strings with their escapes.
#include <cstdint>
#include <string_view>

#include "game/script/tat_encode_stream.h"
#include "game/script/tat_lexer.h"

namespace {

// Reporting one of these stops nothing: the reader that finds the fault goes on and still leaves a
// token with the text it gathered.
constexpr std::int32_t ERROR_UNKNOWN_ESCAPE = 10;
constexpr std::int32_t ERROR_CONTROL_IN_STRING = 11;
constexpr std::int32_t ERROR_OCTAL_ESCAPE = 12;
constexpr std::int32_t ERROR_OPEN_STRING = 47;
constexpr std::int32_t ERROR_HEX_NUMBER = 49;
constexpr std::int32_t ERROR_BINARY_NUMBER = 50;
constexpr std::int32_t ERROR_FRACTION = 51;
constexpr std::int32_t ERROR_EXPONENT = 52;

// Two spellings may share a kind: "=<" and "<=" both give TOKEN_LE, "=>" and ">=" both give
// TOKEN_GE.
struct OperatorSpelling {
    std::u16string_view text;
    std::int32_t kind;
};

// Every spelling of three characters begins with one of two, and every one of two with one of
// one, so reading one character more while the spelling grows finds the longest.
constexpr OperatorSpelling OPERATORS[] = {
    {u"=", TOKEN_ASSIGN},      {u"==", TOKEN_EQ},
    {u"=<", TOKEN_LE},         {u"=>", TOKEN_GE},
    {u"!", TOKEN_EXCL},        {u"!=", TOKEN_NE},
    {u"<", TOKEN_LT},          {u"<=", TOKEN_LE},
    {u"<<", TOKEN_SHL},        {u"<<=", TOKEN_SHL_ASSIGN},
    {u">", TOKEN_GT},          {u">=", TOKEN_GE},
    {u">>", TOKEN_SHR},        {u">>=", TOKEN_SHR_ASSIGN},
    {u"&", TOKEN_AMP},         {u"&&", TOKEN_ANDAND},
    {u"&=", TOKEN_AMP_ASSIGN}, {u"|", TOKEN_BAR},
    {u"||", TOKEN_OROR},       {u"|=", TOKEN_BAR_ASSIGN},
    {u"^", TOKEN_CARET},       {u"^=", TOKEN_CARET_ASSIGN},
    {u"%", TOKEN_PERCENT},     {u"%=", TOKEN_PERCENT_ASSIGN},
    {u"*", TOKEN_STAR},        {u"*=", TOKEN_STAR_ASSIGN},
    {u"+", TOKEN_PLUS},        {u"+=", TOKEN_PLUS_ASSIGN},
    {u"-", TOKEN_MINUS},       {u"-=", TOKEN_MINUS_ASSIGN},
    {u"/", TOKEN_SLASH},       {u"/=", TOKEN_SLASH_ASSIGN},
    {u"~", TOKEN_TILDE},       {u"(", TOKEN_LPAREN},
    {u")", TOKEN_RPAREN},      {u"[", TOKEN_LBRACKET},
    {u"]", TOKEN_RBRACKET},    {u",", TOKEN_COMMA},
    {u":", TOKEN_COLON},       {u";", TOKEN_SEMICOLON},
    {u"#", TOKEN_HASH},
};

// Matches the whole text, not a prefix; the null answer is what tells readOperator that a spelling
// can grow no further.
const OperatorSpelling* findOperator(std::u16string_view text) {
    for (const OperatorSpelling& spelling : OPERATORS) {
        if (spelling.text == text)
            return &spelling;
    }
    return nullptr;
}

bool isOperatorStart(int c) {
    // The range is checked before the cast, since a code above 0xFFFF cut to 16 bits could pass
    // for an operator: 0x1003D would become "=".
    if (c < 0 || c > 0x7F)
        return false;
    const char16_t unit = static_cast<char16_t>(c);
    return findOperator(std::u16string_view(&unit, 1)) != nullptr;
}

bool isLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDecimalDigit(int c) {
    return c >= '0' && c <= '9';
}
bool isBinaryDigit(int c) {
    return c == '0' || c == '1';
}
bool isHexDigit(int c) {
    return isDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The character must already have passed isHexDigit. Setting bit 0x20 folds capitals onto small
// letters, so 'A' (0x41) becomes 'a' (0x61) and gives 10.
std::uint32_t hexValue(int c) {
    if (isDecimalDigit(c))
        return static_cast<std::uint32_t>(c - '0');
    return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
}

// Every character above U+00FF may stand in a name.
bool beginsIdentifier(int c) {
    return isLetter(c) || c == '_' || c > 0xFF;
}
// "!" and "?" may follow in a name but not begin one, so "!a" starts with an operator while "a!"
// is a single name.
bool continuesIdentifier(int c) {
    return beginsIdentifier(c) || isDecimalDigit(c) || c == '!' || c == '?';
}

} // namespace

// The first character picks the reader, and each reader puts back the one character it read too
// far, so the next call starts exactly behind this token. Blanks that are not skipped come back
// one at a time, each as its own TOKEN_BLANK.
TatLexer::Read TatLexer::readStatementToken(bool skipBlanks) {
    m_text.clear();
    int c = getChar();
    while (skipBlanks && (c == ' ' || c == '\t'))
        c = getChar();
    if (c == ' ' || c == '\t') {
        setToken(TOKEN_BLANK, c);
        return Read::TOKEN;
    }
    if (c == '\n') {
        setToken(TOKEN_NEWLINE, c);
        countLine();
        return Read::TOKEN;
    }
    if (c == TAT_END_OF_INPUT) {
        setToken(TOKEN_EOF, c);
        return Read::TOKEN;
    }
    if (c == '/') {
        const int second = getChar();
        if (second == '*' || second == '/')
            return readComment(second);
        // Not a comment, so the second character goes back and "/" falls through to readOperator,
        // which reads that character again and can still form "/=".
        ungetChar(second);
    }
    if (beginsIdentifier(c)) {
        readIdentifier(c);
    } else if (isDecimalDigit(c)) {
        readNumber(c);
    } else if (c == '"') {
        readString();
    } else if (isOperatorStart(c)) {
        readOperator(c);
    } else {
        // The character becomes the text so that the caller can report it, and the kind stays as
        // it was. "@", "." and U+00E9 end here: none begins a name, a number or an operator.
        setToken(tokenKind, c);
        return Read::UNUSABLE;
    }
    return Read::TOKEN;
}

// The first character must have passed isOperatorStart, so the spelling is never null. For "<<5"
// the text grows from "<" to "<<", then "<<5" matches nothing: the "5" is taken off, put back, and
// TOKEN_SHL stands.
void TatLexer::readOperator(int first) {
    m_text.assign(1, static_cast<char16_t>(first));
    const OperatorSpelling* spelling = findOperator(m_text);
    for (;;) {
        const int c = getChar();
        if (c < 0 || c > 0x7F) {
            ungetChar(c);
            break;
        }
        m_text.push_back(static_cast<char16_t>(c));
        const OperatorSpelling* longer = findOperator(m_text);
        if (!longer) {
            m_text.pop_back();
            ungetChar(c);
            break;
        }
        spelling = longer;
    }
    tokenKind = spelling->kind;
}

// The whole word is gathered before the lookup, so a name that merely begins with a keyword stays
// an identifier. A keyword's kind is the value stored in its table entry; while the table is
// empty, each word is an identifier.
void TatLexer::readIdentifier(int first) {
    int c = first;
    while (continuesIdentifier(c)) {
        appendChar(c);
        c = getChar();
    }
    ungetChar(c);
    const TatNameEntry* keyword = m_keywords.find(m_text);
    tokenKind = keyword ? keyword->value : TOKEN_IDENTIFIER;
}

// On return the reference holds the first character that is not a digit, already taken from the
// source; the caller must examine it or put it back.
void TatLexer::readDigits(int& c, bool (*isDigit)(int)) {
    while (isDigit(c)) {
        appendChar(c);
        c = getChar();
    }
}

// Signs are operators, never part of a number; a "+" after the exponent's E is not taken.
void TatLexer::readNumber(int first) {
    appendChar(first);
    int c = getChar();
    // Only a leading 0 opens a prefix. "0b12" gives TOKEN_BINARY with the text "0b1" and leaves
    // "2" for the next token.
    if (first == '0' && (c == 'x' || c == 'X' || c == 'b' || c == 'B')) {
        const bool hex = c == 'x' || c == 'X';
        appendChar(c);
        c = getChar();
        if (!(hex ? isHexDigit(c) : isBinaryDigit(c)))
            reportTatError(hex ? ERROR_HEX_NUMBER : ERROR_BINARY_NUMBER, this);
        readDigits(c, hex ? &isHexDigit : &isBinaryDigit);
        ungetChar(c);
        tokenKind = hex ? TOKEN_HEX : TOKEN_BINARY;
        return;
    }
    // Only the spelling is kept here, no value is computed: "007" is a TOKEN_INTEGER with all
    // three digits in its text.
    readDigits(c, &isDecimalDigit);
    tokenKind = TOKEN_INTEGER;
    if (c == '.') {
        appendChar(c);
        c = getChar();
        tokenKind = TOKEN_REAL;
        // The point is already in the text, so "12." is reported and stays a TOKEN_REAL reading
        // "12.".
        if (!isDecimalDigit(c))
            reportTatError(ERROR_FRACTION, this);
        readDigits(c, &isDecimalDigit);
    }
    // The exponent may follow the whole digits directly, so "1E-5" is a TOKEN_REAL without a
    // fraction. For "2E+3" the "+" is no digit: the error is reported, the text ends as "2E", and
    // "+" is read next.
    if (c == 'E' || c == 'e') {
        appendChar(c);
        c = getChar();
        tokenKind = TOKEN_REAL;
        if (c == '-') {
            appendChar(c);
            c = getChar();
        }
        if (!isDecimalDigit(c))
            reportTatError(ERROR_EXPONENT, this);
        readDigits(c, &isDecimalDigit);
    }
    ungetChar(c);
}

// The opening quote is read. A line feed or the end of input ends an open string, which is
// reported and kept as far as it goes.
void TatLexer::readString() {
    tokenKind = TOKEN_STRING;
    for (;;) {
        const int c = getChar();
        if (c == '"')
            return;
        if (c == '\n' || c == TAT_END_OF_INPUT) {
            reportTatError(ERROR_OPEN_STRING, this);
            // Putting the line feed back lets the next read answer TOKEN_NEWLINE and count the
            // line.
            ungetChar(c);
            return;
        }
        // The escape reader takes the character after the backslash itself, so an escaped quote
        // never reaches the closing test above.
        if (c == '\\')
            readEscape();
        else if (c < 0x20)
            reportTatError(ERROR_CONTROL_IN_STRING, this);
        else
            appendChar(c);
    }
}

// The backslash is read. Octal escapes are refused; "\x" takes any number of digits, their
// value wrapping in 32 bits and kept to its low 16. What an escape stands for counts no line.
void TatLexer::readEscape() {
    const int c = getChar();
    switch (c) {
    case TAT_END_OF_INPUT:
        // Put back so that readString meets the end itself and reports the open string.
        ungetChar(c);
        return;
    case '"':
    case '\'':
    case '?':
    case '\\':
        appendChar(c);
        return;
    case 'a':
        m_text.push_back(u'\a');
        return;
    case 'b':
        m_text.push_back(u'\b');
        return;
    case 'f':
        m_text.push_back(u'\f');
        return;
    case 'n':
        m_text.push_back(u'\n');
        return;
    case 'r':
        m_text.push_back(u'\r');
        return;
    case 't':
        m_text.push_back(u'\t');
        return;
    case 'v':
        m_text.push_back(u'\v');
        return;
    case 'x': {
        // "\x41" gives "A", while "\x12345" keeps only 0x2345. Digits are taken greedily, so
        // "\x41BC" is the one unit 0x41BC; with no digit at all the unit is 0.
        std::uint32_t value = 0;
        int digit = getChar();
        while (isHexDigit(digit)) {
            value = value * 16u + hexValue(digit);
            digit = getChar();
        }
        ungetChar(digit);
        m_text.push_back(static_cast<char16_t>(value & 0xFFFFu));
        return;
    }
    case '0': {
        m_text.push_back(u'\0');
        // Looks one character ahead only to refuse a digit; it goes back either way, so "\01" is
        // reported and yields a null unit followed by "1".
        const int following = getChar();
        if (isDecimalDigit(following))
            reportTatError(ERROR_OCTAL_ESCAPE, this);
        ungetChar(following);
        return;
    }
    default:
        break;
    }
    if (c >= '1' && c <= '7') {
        reportTatError(ERROR_OCTAL_ESCAPE, this);
    } else {
        std::u16string sequence(1, u'\\');
        sequence.push_back(static_cast<char16_t>(static_cast<std::uint32_t>(c) & 0xFFFFu));
        reportTatError(ERROR_UNKNOWN_ESCAPE, this, sequence);
    }
    // A refused escape loses its backslash but keeps its character: "\q" leaves "q" and "\8"
    // leaves "8".
    appendChar(c);
}
