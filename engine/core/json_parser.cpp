// The relaxed JSON reader: comments, trailing commas, "$binary" tables, line-numbered messages.
// Where the text is UTF-8 the hot loops (blanks, strings, numbers, words) scan bytes directly;
// everything else goes through the source one code point at a time.
#include "engine/core/json_parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "engine/core/base64.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/number_scan.h"
#include "engine/core/rz_block.h"
#include "engine/core/variant_record_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Every message starts with the line number (%d); %ls receives a character or word as text.
constexpr const char16_t* NO_ROOT = u"%d行目 : 内容がテーブルでも配列でもありません";
constexpr const char16_t* UNKNOWN_CHARACTER = u"%d行目 : '%ls' が分かりません";
constexpr const char16_t* UNKNOWN_SLASH = u"%d行目 : '/' が分かりません";
constexpr const char16_t* UNKNOWN_WORD = u"%d行目 : '%ls' 不明な識別子です";
constexpr const char16_t* BAD_ESCAPE = u"%d行目 : '\\%ls' 不正なエスケープシーケンスです";
constexpr const char16_t* BAD_HEX = u"%d行目 : '\\u' の後は4文字の数字が必要です";
constexpr const char16_t* UNEXPECTED_END = u"%d行目 : 予期せぬEOFです";
constexpr const char16_t* EXTRA_COMMA = u"%d行目 : 余分な ',' です";
constexpr const char16_t* COMMA_NEEDED = u"%d行目 : ',' が必要です";
constexpr const char16_t* COLON_NEEDED = u"%d行目 : ':' が必要です";
constexpr const char16_t* BAD_COMPRESSED = u"%d行目 : 圧縮バイナリデータが壊れています";
constexpr const char16_t* TOO_DEEP = u"%d行目 : 入れ子の深さが %d を超えています";

constexpr std::int32_t MAX_NUMBER_TOKEN = NUMBER_SCAN_MAX_UNITS;
// Keys of a table's first members are interned, so rows that repeat them share one copy and
// match the last row's shape; later members of a large table have keys of their own.
constexpr std::size_t INTERNED_MEMBERS = 64;
// Tables up to this many members keep the shape of their depth up to date.
constexpr std::uint32_t SHAPED_TABLE_LIMIT = 256;
constexpr std::u16string_view BINARY_KEY = u"$binary";
constexpr std::u16string_view COMPRESSED_WORD = u"cmpz";

// Bytes a string literal copies as they are: ASCII except the quote and the backslash.
constexpr std::array<bool, 256> makePlainStringBytes() {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 0x80; ++b)
        plain[b] = b != '"' && b != '\\';
    return plain;
}
constexpr std::array<bool, 256> PLAIN_STRING_BYTE = makePlainStringBytes();

bool isDigit(std::int32_t c) {
    return c >= '0' && c <= '9';
}

bool isLetter(std::int32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWordCharacter(std::int32_t c) {
    return isLetter(c) || isDigit(c) || c == '_';
}

int hexValue(std::int32_t c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number token: '-'? digits ('.' digits)? ([eE] [+-]? digits)?, every part optional.
enum class NumberPart { INTEGER, FRACTION, EXPONENT_SIGN, EXPONENT };

bool takesNumberCharacter(NumberPart& part, std::int32_t c) {
    if (isDigit(c)) {
        if (part == NumberPart::EXPONENT_SIGN)
            part = NumberPart::EXPONENT;
        return true;
    }
    if (c == '.' && part == NumberPart::INTEGER) {
        part = NumberPart::FRACTION;
        return true;
    }
    if ((c == 'e' || c == 'E') && (part == NumberPart::INTEGER || part == NumberPart::FRACTION)) {
        part = NumberPart::EXPONENT_SIGN;
        return true;
    }
    if ((c == '+' || c == '-') && part == NumberPart::EXPONENT_SIGN) {
        part = NumberPart::EXPONENT;
        return true;
    }
    return false;
}

// The integer part of a token, saturated to the 32-bit range.
std::int32_t saturatedInteger(const char* token, std::int32_t length) {
    constexpr std::uint64_t LIMIT = 2147483648u;
    std::int32_t i = 0;
    const bool negative = length > 0 && token[0] == '-';
    if (negative)
        ++i;
    std::uint64_t magnitude = 0;
    for (; i < length && isDigit(token[i]); ++i)
        magnitude = std::min<std::uint64_t>(magnitude * 10 + (token[i] - '0'), LIMIT);
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return static_cast<std::int32_t>(std::min<std::uint64_t>(magnitude, LIMIT - 1));
}

// The value the number scanner gives "-12.375" (integer 12, fraction 375, 3 digits): the same
// single-precision steps in the same order, so both paths agree to the bit.
float decimalFloat(bool negative, std::int64_t integer, std::int64_t fraction, int digits) {
    static constexpr std::int64_t POWERS_OF_TEN[NUMBER_SCAN_FRACTION_DIGITS + 1] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    if (negative)
        integer = -integer, fraction = -fraction;
    return static_cast<float>(integer) +
           static_cast<float>(fraction) / static_cast<float>(POWERS_OF_TEN[digits]);
}

// Where the next byte that a comment must look at lies from p (a line break or a non-ASCII
// byte, and for a block comment a '*'), or end. Sixteen bytes at a time where SSE2 is there.
const std::uint8_t* findCommentStop(const std::uint8_t* p, const std::uint8_t* end,
                                    bool lineComment) {
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i star = _mm_set1_epi8(lineComment ? '\n' : '*');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // High bits: the bytes looked for, and every byte of 0x80 or more.
        const __m128i wanted = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, star), bytes));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(wanted));
        if (stops != 0)
            return p + __builtin_ctz(stops);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const std::uint8_t b = *p;
        if (b == '\n' || b == '\r' || b >= 0x80 || (b == '*' && !lineComment))
            break;
    }
    return p;
}

// Where the run of plain string bytes from p stops (a quote, a backslash, a byte of 0x80 or
// more, or end), sixteen bytes at a time where SSE2 is there, never reading at or past end.
const std::uint8_t* findPlainStringEnd(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, bytes)));
        if (stops != 0)
            return p + __builtin_ctz(stops);
        p += 16;
    }
#endif
    while (p < end && PLAIN_STRING_BYTE[*p])
        ++p;
    return p;
}

// Where the run of decimal digits from p stops, with value = value * 10^n + the n digits of the
// run, modulo 2^64.
[[gnu::always_inline]] inline const std::uint8_t*
scanDigitRun(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t& value) {
    for (; p < end && isDigit(*p); ++p)
        value = value * 10 + (*p - '0');
    return p;
}

// A code point as message text: one unit, a surrogate pair, or the low 16 bits of a value
// beyond U+10FFFF (the same rule strings follow).
std::u16string characterText(std::int32_t c) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
        const std::int32_t offset = c - 0x10000;
        return {static_cast<char16_t>(0xD800 + (offset >> 10)),
                static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
    }
    return std::u16string(1, static_cast<char16_t>(c));
}

} // namespace

void logJsonWarning(std::uint32_t line, const char* what) {
    std::fprintf(stderr, "JSON line %u: %s\n", line, what);
}

void JsonParser::UnitBuffer::grow(std::size_t count) {
    m_units.resize(std::max({m_units.size() * 2, m_size + count, std::size_t{64}}));
}

void JsonParser::UnitBuffer::pushCodePoint(std::int32_t c) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
        const std::int32_t offset = c - 0x10000;
        char16_t* units = extend(2);
        units[0] = static_cast<char16_t>(0xD800 + (offset >> 10));
        units[1] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        return;
    }
    push(static_cast<char16_t>(c));
}

JsonParser::JsonParser(const JsonTextSource& source)
    : m_source(source), m_records(RVariantRecordPool::create()), m_keys(m_records) {}

JsonParser::~JsonParser() {
    if (m_records)
        m_records->releaseCreator();
}

JsonParser::KeyTable::Key JsonParser::KeyTable::intern(std::u16string_view text) {
    std::uint32_t hash = 2166136261u;
    for (const char16_t unit : text)
        hash = (hash ^ unit) * 16777619u;
    const auto length = static_cast<std::uint32_t>(text.size());
    if (m_slots.empty())
        m_slots.resize(256);
    std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (!slot.chars)
            break;
        if (slot.hash == hash && slot.length == length &&
            std::equal(text.begin(), text.end(), slot.chars))
            return {slot.chars, slot.lasting};
    }
    bool lasting = false;
    char16_t* chars = store(text.size() + 1, lasting);
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    m_slots[at] = {chars, length, hash, lasting};
    if (++m_used * 2 > m_slots.size())
        grow();
    return {chars, lasting};
}

JsonParser::KeyTable::Key JsonParser::KeyTable::copy(std::u16string_view text) {
    bool lasting = false;
    char16_t* chars = store(text.size() + 1, lasting);
    std::copy(text.begin(), text.end(), chars);
    chars[text.size()] = 0;
    return {chars, lasting};
}

char16_t* JsonParser::KeyTable::store(std::size_t units, bool& lasting) {
    if (m_pool) {
        if (void* memory = m_pool->allocateLasting(2 * units, alignof(char16_t))) {
            lasting = true;
            return static_cast<char16_t*>(memory);
        }
    }
    lasting = false;
    m_ownText.push_back(std::make_unique<char16_t[]>(units));
    return m_ownText.back().get();
}

void JsonParser::KeyTable::grow() {
    std::vector<Slot> slots(m_slots.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (!slot.chars)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].chars)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    m_slots.swap(slots);
}

void JsonParser::fail(const char16_t* format) {
    if (!failed())
        m_error = formatString(format, static_cast<int>(m_line));
}

void JsonParser::failWithChar(const char16_t* format, std::int32_t c) {
    failWithText(format, characterText(c));
}

void JsonParser::failWithText(const char16_t* format, std::u16string_view text) {
    if (!failed()) {
        const std::u16string terminated(text);
        m_error = formatString(format, static_cast<int>(m_line), terminated.c_str());
    }
}

RVariant JsonParser::readDocument(std::u16string* errorText) {
    RVariant root;
    readRoot(root);
    if (!failed())
        checkRest();
    if (failed()) {
        if (errorText)
            *errorText = m_error;
        return RVariant();
    }
    return root;
}

void JsonParser::readRoot(RVariant& out) {
    const std::int32_t c = skipSpace(true);
    if (c == FAILED)
        return;
    if (c < 0)
        fail(NO_ROOT);
    else if (c == '[')
        readArray(out);
    else if (c == '{')
        readTable(out);
    else
        failWithChar(UNKNOWN_CHARACTER, c);
}

// Only blanks and comments may follow the root; the end of the bytes, or bytes that decode to
// nothing, end the text.
void JsonParser::checkRest() {
    const std::int32_t c = skipSpace(true);
    if (c >= 0)
        failWithChar(UNKNOWN_CHARACTER, c);
}

// The first character that is no blank, line break or comment (consumed), END_OF_TEXT,
// BAD_SEQUENCE, or FAILED. A '/' that starts no comment is an error where slashIsError is set;
// elsewhere (around a member's ':') it is returned, and the character after it is lost.
std::int32_t JsonParser::skipSpaceSlowly(bool slashIsError) {
    for (;;) {
        std::int32_t c;
        if (!m_source.canScanBytes() || !scanSpaceBytes(c))
            c = m_source.next();
        if (c == ' ' || c == '\t')
            continue;
        if (c == '\n' || c == '\r') {
            ++m_line;
            if (c == '\r')
                takeLineFeedAfterReturn();
            continue;
        }
        if (c != '/')
            return c;
        const std::int32_t second = m_source.next();
        if (second == '/' || second == '*') {
            if (!(second == '/' ? skipLineComment() : skipBlockComment()))
                return FAILED;
            continue;
        }
        if (!slashIsError)
            return '/';
        fail(UNKNOWN_SLASH);
        return FAILED;
    }
}

// Blanks, line breaks and ASCII comments straight from the bytes, then the next ASCII character
// (consumed, into c). False where the general path must go on: at a '/' that starts no comment
// or starts one with other bytes, at a non-ASCII byte, or at the end.
[[gnu::always_inline]] inline bool JsonParser::scanSpaceBytes(std::int32_t& c) {
    const std::uint8_t* p = m_source.cursor();
    const std::uint8_t* end = m_source.end();
    std::uint32_t line = m_line;
    bool found = false;
    for (;;) {
        p = skipBlankBytes(p, end, line);
        if (p >= end)
            break;
        const std::uint8_t b = *p;
        if (b == '/') {
            if (const std::uint8_t* after = skipCommentBytes(p, end, line)) {
                p = after;
                continue;
            }
        } else if (b < 0x80) {
            c = b;
            found = true;
            ++p;
        }
        break;
    }
    m_line = line;
    m_source.setCursor(p);
    return found;
}

// Where the run of blanks and line breaks from p stops, with its line breaks added to line
// (CR LF counts one). Sixteen bytes at a time where SSE2 is there, never reading at or past
// end.
const std::uint8_t* JsonParser::skipBlankBytes(const std::uint8_t* p, const std::uint8_t* end,
                                               std::uint32_t& line) {
    bool returnBefore = false; // the byte before p is a CR, whose LF p may be
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lf = _mm_cmpeq_epi8(bytes, lineFeed);
        const __m128i cr = _mm_cmpeq_epi8(bytes, carriageReturn);
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab)),
                         _mm_or_si128(lf, cr));
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(blank)) ^ 0xFFFFu;
        const unsigned run = stops != 0 ? (1u << __builtin_ctz(stops)) - 1 : 0xFFFFu;
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(lf)) & run;
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(cr)) & run;
        // Every CR is a break, and every LF that does not follow a CR (in this block or the
        // block before); runs hold few of them, so they are counted one by one.
        for (unsigned breaks = crs | (lfs & ~(crs << 1 | (returnBefore ? 1u : 0u))); breaks != 0;
             breaks &= breaks - 1)
            ++line;
        if (stops != 0)
            return p + __builtin_ctz(stops);
        returnBefore = (crs & 0x8000u) != 0;
        p += 16;
    }
#endif
    if (returnBefore && p < end && *p == '\n')
        ++p;
    for (; p < end; ++p) {
        const std::uint8_t b = *p;
        if (b == ' ' || b == '\t')
            continue;
        if (b != '\n' && b != '\r')
            break;
        ++line;
        if (b == '\r' && p + 1 < end && p[1] == '\n')
            ++p;
    }
    return p;
}

// A comment of ASCII text at p ('/'): where it ends (after the line break that ends a line
// comment, after "*/", or at end), with its line breaks added to line. Null, with line as it
// was, where the general path must read it: no comment starts there, or it holds other bytes.
const std::uint8_t* JsonParser::skipCommentBytes(const std::uint8_t* p, const std::uint8_t* end,
                                                 std::uint32_t& line) {
    if (end - p < 2 || (p[1] != '/' && p[1] != '*'))
        return nullptr;
    const bool lineComment = p[1] == '/';
    std::uint32_t lines = 0;
    for (p += 2; (p = findCommentStop(p, end, lineComment)) < end; ++p) {
        const std::uint8_t b = *p;
        if (b >= 0x80)
            return nullptr;
        if (b == '\n' || b == '\r') {
            ++lines;
            if (b == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            if (lineComment) {
                ++p;
                break;
            }
        } else if (p + 1 < end && p[1] == '/') { // a '*' of a block comment
            p += 2;
            break;
        }
    }
    line += lines;
    return p;
}

// A carriage return takes a line feed right after it into the same line break.
void JsonParser::takeLineFeedAfterReturn() {
    const std::int32_t c = m_source.next();
    if (c != '\n' && c != JsonTextSource::END_OF_TEXT)
        m_source.pushBack(c);
}

// After "//": up to and including the next line break. The end of the text ends the comment;
// undecodable bytes inside it are an error.
bool JsonParser::skipLineComment() {
    for (;;) {
        if (m_source.canScanBytes()) {
            const std::uint8_t* p = m_source.cursor();
            const std::uint8_t* end = m_source.end();
            while (p < end && *p != '\n' && *p != '\r' && *p < 0x80)
                ++p;
            m_source.setCursor(p);
        }
        const std::int32_t c = m_source.next();
        if (c == JsonTextSource::END_OF_TEXT)
            return true;
        if (c == JsonTextSource::BAD_SEQUENCE) {
            fail(UNEXPECTED_END);
            return false;
        }
        if (c == '\n' || c == '\r') {
            ++m_line;
            if (c == '\r')
                takeLineFeedAfterReturn();
            return true;
        }
    }
}

// After "/*": up to and including "*/", counting the line breaks inside.
bool JsonParser::skipBlockComment() {
    for (;;) {
        if (m_source.canScanBytes()) {
            const std::uint8_t* p = m_source.cursor();
            const std::uint8_t* end = m_source.end();
            while (p < end && *p != '*' && *p != '\n' && *p != '\r' && *p < 0x80)
                ++p;
            m_source.setCursor(p);
        }
        const std::int32_t c = m_source.next();
        if (c == JsonTextSource::END_OF_TEXT)
            return true;
        if (c == JsonTextSource::BAD_SEQUENCE) {
            fail(UNEXPECTED_END);
            return false;
        }
        if (c == '\n' || c == '\r') {
            ++m_line;
            if (c == '\r')
                takeLineFeedAfterReturn();
        } else if (c == '*') {
            const std::int32_t next = m_source.next();
            if (next == '/')
                return true;
            if (next != JsonTextSource::END_OF_TEXT)
                m_source.pushBack(next);
        }
    }
}

// Inlined where it is called, so nested containers cost one call per level (the call chain
// of a deep document then stays short enough for the processor's return prediction).
[[gnu::always_inline]] inline void JsonParser::readValue(std::int32_t first, RVariant& out) {
    if (first == '"') {
        if (m_source.canScanBytes()) {
            // Plain ASCII up to the closing quote, the usual value: found first, then widened
            // straight into the string's record.
            const std::uint8_t* start = m_source.cursor();
            const std::uint8_t* stop = findPlainStringEnd(start, m_source.end());
            if (stop < m_source.end() && *stop == '"' && stop - start < UINT32_MAX / 4) {
                out.setStringWidened(start, static_cast<std::uint32_t>(stop - start), m_records);
                m_source.setCursor(stop + 1);
                return;
            }
        }
        if (readString())
            out.setString(m_text.view().data(), static_cast<std::uint32_t>(m_text.view().size()),
                          m_records);
    } else if (first == '-' || isDigit(first)) {
        if (!m_source.canScanBytes() || !scanNumberBytes(first, out))
            readNumber(first, out);
    } else if (first == '[') {
        readArray(out);
    } else if (first == '{') {
        readTable(out);
    } else if (first < 0) {
        fail(UNEXPECTED_END);
    } else {
        readIdentifier(first, out);
    }
}

// null, true or false, exactly; the character after the word is left unread.
void JsonParser::readIdentifier(std::int32_t first, RVariant& out) {
    if (!isLetter(first)) {
        failWithChar(UNKNOWN_CHARACTER, first);
        return;
    }
    if (m_source.canScanBytes() && readWordBytes(first, out))
        return;
    m_text.clear();
    m_text.push(static_cast<char16_t>(first));
    if (m_source.canScanBytes()) {
        const std::uint8_t* p = m_source.cursor();
        const std::uint8_t* end = m_source.end();
        for (; p < end && isWordCharacter(*p); ++p)
            m_text.push(*p);
        m_source.setCursor(p);
    } else {
        std::int32_t c;
        while (isWordCharacter(c = m_source.next()))
            m_text.push(static_cast<char16_t>(c));
        if (c != JsonTextSource::END_OF_TEXT)
            m_source.pushBack(c);
    }
    const std::u16string_view word = m_text.view();
    if (word == u"null")
        out.clear();
    else if (word == u"true")
        out.setBool(true);
    else if (word == u"false")
        out.setBool(false);
    else
        failWithText(UNKNOWN_WORD, word);
}

// null, true and false straight from the bytes when the word ends there; false, with nothing
// consumed, for anything else.
bool JsonParser::readWordBytes(std::int32_t first, RVariant& out) {
    const std::uint8_t* p = m_source.cursor();
    const auto available = static_cast<std::size_t>(m_source.end() - p);
    const auto follows = [&](std::string_view rest) {
        return available >= rest.size() && std::memcmp(p, rest.data(), rest.size()) == 0 &&
               (available == rest.size() || !isWordCharacter(p[rest.size()]));
    };
    std::size_t length = 0;
    if (first == 'n' && follows("ull")) {
        out.clear();
        length = 3;
    } else if (first == 't' && follows("rue")) {
        out.setBool(true);
        length = 3;
    } else if (first == 'f' && follows("alse")) {
        out.setBool(false);
        length = 4;
    } else {
        return false;
    }
    m_source.setCursor(p + length);
    return true;
}

// The token is collected (at most MAX_NUMBER_TOKEN characters) and converted in place.
// Fraction or exponent digits make a float; anything else is an integer, saturated. (The
// common forms have been tried with scanNumberBytes first, where the bytes can be scanned.)
void JsonParser::readNumber(std::int32_t first, RVariant& out) {
    char token[MAX_NUMBER_TOKEN];
    std::int32_t length = 0;
    token[length++] = static_cast<char>(first);
    NumberPart part = NumberPart::INTEGER;
    if (m_source.canScanBytes()) {
        const std::uint8_t* p = m_source.cursor();
        const std::uint8_t* end = m_source.end();
        for (; length < MAX_NUMBER_TOKEN && p < end && takesNumberCharacter(part, *p); ++p)
            token[length++] = static_cast<char>(*p);
        m_source.setCursor(p);
    } else {
        while (length < MAX_NUMBER_TOKEN) {
            const std::int32_t c = m_source.next();
            if (!takesNumberCharacter(part, c)) {
                if (c != JsonTextSource::END_OF_TEXT)
                    m_source.pushBack(c);
                break;
            }
            token[length++] = static_cast<char>(c);
        }
    }
    if (part != NumberPart::INTEGER) {
        const NumberScanResult scanned = parseNumberBytes(token, length);
        if (scanned.isFloat) {
            out.setFloat(scanned.floatValue);
            return;
        }
    }
    out.setInt(saturatedInteger(token, length));
}

// The common forms "-123" and "-12.375" converted straight from the bytes, with the results of
// the general path. False, with nothing consumed, for every other form.
bool JsonParser::scanNumberBytes(std::int32_t first, RVariant& out) {
    const std::uint8_t* start = m_source.cursor();
    const std::uint8_t* end = m_source.end();
    const bool negative = first == '-';
    std::uint64_t magnitude = negative ? 0 : static_cast<std::uint64_t>(first - '0');
    const std::uint8_t* p = scanDigitRun(start, end, magnitude); // wraps only past the limit
    const std::ptrdiff_t integerDigits = (p - start) + (negative ? 0 : 1);
    if (integerDigits == 0 || integerDigits > NUMBER_SCAN_INTEGER_DIGITS)
        return false;
    if (p < end && (*p == 'e' || *p == 'E'))
        return false;
    if (p < end && *p == '.') {
        std::uint64_t fraction = 0;
        const std::uint8_t* fractionStart = ++p;
        p = scanDigitRun(p, end, fraction);
        const std::ptrdiff_t fractionDigits = p - fractionStart;
        if (fractionDigits == 0 || fractionDigits > NUMBER_SCAN_FRACTION_DIGITS ||
            (p < end && (*p == 'e' || *p == 'E')))
            return false;
        out.setFloat(decimalFloat(negative, static_cast<std::int64_t>(magnitude),
                                  static_cast<std::int64_t>(fraction),
                                  static_cast<int>(fractionDigits)));
        m_source.setCursor(p);
        return true;
    }
    constexpr std::uint64_t LIMIT = 2147483648u;
    if (negative)
        out.setInt(magnitude >= LIMIT ? INT32_MIN : -static_cast<std::int32_t>(magnitude));
    else
        out.setInt(magnitude >= LIMIT ? INT32_MAX : static_cast<std::int32_t>(magnitude));
    m_source.setCursor(p);
    return true;
}

// After the opening quote: the characters up to the closing quote, escapes resolved, into
// m_text. Line breaks inside strings are not counted.
bool JsonParser::readString() {
    m_text.clear();
    for (;;) {
        if (m_source.canScanBytes() && scanStringBytes())
            return true;
        const std::int32_t c = m_source.next();
        if (c == '"')
            return true;
        if (c < 0) {
            fail(UNEXPECTED_END);
            return false;
        }
        if (c == '\\') {
            if (!readEscape())
                return false;
        } else {
            m_text.pushCodePoint(c);
        }
    }
}

// Copies ASCII runs and two- and three-byte UTF-8 characters straight from the bytes; true when
// it reached the closing quote, false at anything else (escapes, longer sequences, the end).
bool JsonParser::scanStringBytes() {
    const std::uint8_t* p = m_source.cursor();
    const std::uint8_t* end = m_source.end();
    for (;;) {
        p = copyPlainRun(p, end);
        if (p >= end)
            break;
        const std::uint8_t b = *p;
        if (b == '"') {
            m_source.setCursor(p + 1);
            return true;
        }
        if (b == '\\') {
            const std::uint8_t* after = scanEscapeBytes(p, end);
            if (!after)
                break;
            p = after;
            continue;
        }
        // A run of two- and three-byte characters, decoded into room taken ahead.
        constexpr std::size_t BATCH = 64;
        char16_t* units = m_text.extend(BATCH);
        std::size_t written = 0;
        for (; written < BATCH && p < end; ++written) {
            const std::uint8_t lead = *p;
            if ((lead & 0xE0) == 0xC0 && end - p >= 2) {
                units[written] = static_cast<char16_t>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else if ((lead & 0xF0) == 0xE0 && end - p >= 3) {
                units[written] = static_cast<char16_t>(((lead & 0x0F) << 12) |
                                                       ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                p += 3;
            } else {
                break;
            }
        }
        m_text.dropLast(BATCH - written);
        if (written == 0)
            break; // a longer sequence, or one cut by the end: the general path
    }
    m_source.setCursor(p);
    return false;
}

// The escape at p (a backslash) straight from the bytes: its unit goes to m_text and the
// answer is the byte after it. Null, with nothing consumed, for anything readEscape must judge
// (a character it refuses, too few bytes, a "\u" without four ASCII hex digits).
const std::uint8_t* JsonParser::scanEscapeBytes(const std::uint8_t* p, const std::uint8_t* end) {
    if (end - p < 2)
        return nullptr;
    char16_t unit;
    switch (p[1]) {
    case '"':
    case '/':
    case '\\':
        unit = p[1];
        break;
    case 'b':
        unit = u'\b';
        break;
    case 'f':
        unit = u'\f';
        break;
    case 'n':
        unit = u'\n';
        break;
    case 'r':
        unit = u'\r';
        break;
    case 't':
        unit = u'\t';
        break;
    case 'u': {
        if (end - p < 6)
            return nullptr;
        std::uint32_t value = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexValue(p[i]);
            if (digit < 0)
                return nullptr;
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        m_text.push(static_cast<char16_t>(value));
        return p + 6;
    }
    default:
        return nullptr;
    }
    m_text.push(unit);
    return p + 2;
}

// Widens the run of plain bytes from p into m_text; answers where the run stops. Sixteen bytes
// at a time where SSE2 is there (every x86-64), never reading at or past end.
const std::uint8_t* JsonParser::copyPlainRun(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        // High bits: the special bytes, and every byte of 0x80 or more.
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, bytes)));
        char16_t* units = m_text.extend(16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 8), _mm_unpackhi_epi8(bytes, zero));
        if (stops != 0) {
            const int plain = __builtin_ctz(stops);
            m_text.dropLast(static_cast<std::size_t>(16 - plain));
            return p + plain;
        }
        p += 16;
    }
#endif
    const std::uint8_t* run = p;
    while (p < end && PLAIN_STRING_BYTE[*p])
        ++p;
    if (p != run) {
        char16_t* units = m_text.extend(static_cast<std::size_t>(p - run));
        for (const std::uint8_t* q = run; q < p; ++q)
            *units++ = *q;
    }
    return p;
}

bool JsonParser::readEscape() {
    const std::int32_t c = m_source.next();
    char16_t unit;
    switch (c) {
    case '"':
    case '/':
    case '\\':
        unit = static_cast<char16_t>(c);
        break;
    case 'b':
        unit = u'\b';
        break;
    case 'f':
        unit = u'\f';
        break;
    case 'n':
        unit = u'\n';
        break;
    case 'r':
        unit = u'\r';
        break;
    case 't':
        unit = u'\t';
        break;
    case 'u':
        if (!readHex4(unit))
            return false;
        break;
    default:
        if (c < 0)
            fail(UNEXPECTED_END);
        else
            failWithChar(BAD_ESCAPE, c);
        return false;
    }
    m_text.push(unit);
    return true;
}

// Exactly four hex digits after "\u", in either case: one UTF-16 unit.
bool JsonParser::readHex4(char16_t& unit) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::int32_t c = m_source.next();
        const int digit = hexValue(c);
        if (digit < 0) {
            fail(c < 0 ? UNEXPECTED_END : BAD_HEX);
            return false;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    unit = static_cast<char16_t>(value);
    return true;
}

bool JsonParser::enterContainer() {
    if (++m_depth <= RVARIANT_MAX_DEPTH)
        return true;
    --m_depth;
    if (!failed())
        m_error =
            formatString(TOO_DEEP, static_cast<int>(m_line), static_cast<int>(RVARIANT_MAX_DEPTH));
    return false;
}

// After '[': elements separated by commas; a comma may follow the last one. The elements wait
// on the shared stack of values above those of the containers around this one.
void JsonParser::readArray(RVariant& out) {
    if (!enterContainer())
        return;
    const std::size_t base = m_values.size();
    bool afterElement = false;
    for (;;) {
        const std::int32_t c = skipSpace(true);
        if (c == FAILED)
            return;
        if (c < 0)
            return fail(UNEXPECTED_END);
        if (c == ']')
            break;
        if (c == ',') {
            if (!afterElement)
                return fail(EXTRA_COMMA);
            afterElement = false;
            continue;
        }
        if (afterElement)
            return fail(COMMA_NEEDED);
        if (c == '[' || c == '{') {
            // Read aside first: the element's own elements go on the same stack.
            RVariant element;
            readValue(c, element);
            m_values.push(std::move(element));
        } else {
            readValue(c, m_values.push());
        }
        if (failed())
            return;
        afterElement = true;
    }
    out.setArrayFrom(m_values.at(base), static_cast<std::uint32_t>(m_values.size() - base),
                     m_records);
    if (out.isArray())
        m_values.forgetFrom(base); // the record has their bytes
    else
        m_values.destroyFrom(base);
    --m_depth;
}

// After '{': "key": value members separated by commas; a comma may follow the last one. A later
// member replaces an earlier one with the same key. A "$binary" string turns the whole table
// into that binary; the table's other members after it are dropped. The members wait on the
// shared stack of members above those of the tables around this one.
void JsonParser::readTable(RVariant& out) {
    if (!enterContainer())
        return;
    while (m_tables.size() < m_depth)
        m_tables.push_back(std::make_unique<TableLevel>());
    TableLevel& level = *m_tables[m_depth - 1];
    const std::size_t base = m_members.size();
    bool keysLast = true; // every key in the pool's storage
    bool afterMember = false;
    bool converted = false; // a "$binary" member has replaced the table
    // Whether the keys so far come in strictly ascending order, as the writer puts them: each
    // is compared with the one before while both are at hand, and the table then needs no sort.
    bool inOrder = true;
    bool previousMatched = false;
    for (;;) {
        const std::int32_t c = skipSpace(true);
        if (c == FAILED)
            return;
        if (c < 0)
            return fail(UNEXPECTED_END);
        if (c == '}')
            break;
        if (c == ',') {
            if (!afterMember)
                return fail(EXTRA_COMMA);
            afterMember = false;
            continue;
        }
        if (c != '"')
            return failWithChar(UNKNOWN_CHARACTER, c);
        if (afterMember)
            return fail(COMMA_NEEDED);
        const std::size_t index = m_members.size() - base;
        bool matched = false;
        if (!readMember(level, index, keysLast, matched))
            return;
        const RVariantTableEntry& member = m_members.back();
        if (inOrder && index > 0) {
            // Two keys of the last table's shape in a row: their order is known.
            inOrder = matched && previousMatched
                          ? level.expected[index].afterPrevious
                          : m_members.at(m_members.size() - 2)->key.view() < member.key.view();
        }
        previousMatched = matched;
        if (member.key == BINARY_KEY && member.value.isString()) {
            readBinaryMember(member.value.stringView(), out);
            converted = true;
            m_members.destroyFrom(base);
            if (failed())
                return;
        } else if (converted) {
            m_members.pop();
        }
        afterMember = true;
    }
    if (!converted) {
        // A large table (an index, a dictionary) is no row of a game table: it leaves the shape
        // of this depth to the rows.
        const auto count = static_cast<std::uint32_t>(m_members.size() - base);
        out.setTableFrom(m_members.at(base), count, m_records, keysLast,
                         count <= SHAPED_TABLE_LIMIT ? &level.shape : nullptr, inOrder);
    }
    m_members.destroyFrom(base); // zero bytes, or members replaced by a later equal key
    --m_depth;
}

// After a member's opening quote: the key, ':' and the value, added to m_members as the
// member at index of its table.
[[gnu::always_inline]] inline bool JsonParser::readMember(TableLevel& level, std::size_t index,
                                                          bool& keysLast, bool& matched) {
    std::u16string_view key;
    matched = matchExpectedKey(level, index, key, keysLast);
    if (!matched) {
        if (!readString())
            return false;
        const std::u16string_view text = m_text.view();
        if (text.size() >= UINT32_MAX) {
            fail(UNEXPECTED_END); // no text this long reaches here: keys are counted in 32 bits
            return false;
        }
        const KeyTable::Key stored =
            index < INTERNED_MEMBERS ? m_keys.intern(text) : m_keys.copy(text);
        keysLast = keysLast && stored.lasting;
        key = {stored.chars, text.size()};
    }
    std::int32_t c = skipSpace(false);
    if (c == FAILED)
        return false;
    if (c != ':') {
        fail(c < 0 ? UNEXPECTED_END : COLON_NEEDED);
        return false;
    }
    c = skipSpace(false);
    if (c == FAILED)
        return false;
    const auto borrowedKey = [&key] {
        return RVariantTableKey::borrowed(key.data(), static_cast<std::uint32_t>(key.size()));
    };
    if (c == '[' || c == '{') {
        // Read aside first: the value's own members go on the same stack.
        RVariant value;
        readValue(c, value);
        m_members.push(RVariantTableEntry{borrowedKey(), std::move(value)});
    } else {
        m_members.push(RVariantTableEntry{borrowedKey(), RVariant()});
        readValue(c, m_members.back().value);
    }
    return !failed();
}

// After a member's opening quote: when the text holds, up to its closing quote, exactly the key
// that the last table read at this depth had at this index, plain ASCII without escapes, the
// key is that interned text and the quote is consumed. False, with nothing consumed, otherwise.
bool JsonParser::matchExpectedKey(TableLevel& level, std::size_t index, std::u16string_view& key,
                                  bool& keysLast) {
    const RVariantTableShape& shape = level.shape;
    if (!m_source.canScanBytes())
        return false;
    if (level.keyBytesRebuild != shape.rebuilds) {
        level.keyBytesRebuild = shape.rebuilds;
        level.expected.assign(shape.keys.size(), {});
        level.keyText.clear();
        for (std::size_t i = 0; i < shape.keys.size(); ++i) {
            TableLevel::ExpectedKey& expected = level.expected[i];
            expected.key = shape.keys[i];
            expected.textAt = static_cast<std::uint32_t>(level.keyText.size());
            for (const char16_t unit : shape.keys[i]) {
                if (unit >= 0x80 || !PLAIN_STRING_BYTE[unit])
                    expected.plain = false;
                level.keyText += static_cast<char>(unit);
            }
            expected.afterPrevious = i > 0 && shape.keys[i - 1] < shape.keys[i];
            const std::size_t length = shape.keys[i].size();
            for (std::size_t b = 0; b < length && b < 8; ++b)
                expected.word |= std::uint64_t(std::uint8_t(level.keyText[expected.textAt + b]))
                                 << (8 * b);
        }
    }
    if (index >= level.expected.size())
        return false;
    const TableLevel::ExpectedKey& expected = level.expected[index];
    if (!expected.plain)
        return false;
    const std::uint8_t* p = m_source.cursor();
    const std::size_t length = expected.key.size();
    const auto available = static_cast<std::size_t>(m_source.end() - p);
    if (available <= length || p[length] != '"')
        return false;
    if (std::endian::native == std::endian::little && length <= 8 && available >= 8) {
        // Short keys in one comparison of eight bytes.
        std::uint64_t text = 0;
        std::memcpy(&text, p, 8);
        const std::uint64_t mask = length == 8 ? ~0ull : (1ull << (8 * length)) - 1;
        if (((text ^ expected.word) & mask) != 0)
            return false;
    } else if (std::memcmp(p, level.keyText.data() + expected.textAt, length) != 0) {
        return false;
    }
    m_source.setCursor(p + length + 1);
    key = expected.key;
    keysLast = keysLast && shape.keysLast;
    return true;
}

// "base64;<text>" or "base64/cmpz;<text of an RZ block>". Text without ';' or bad base64 gives
// null (logged, since a save must still load); a compressed block that does not inflate is an
// error.
void JsonParser::readBinaryMember(std::u16string_view text, RVariant& out) {
    out.clear();
    const std::size_t semicolon = text.find(u';');
    if (semicolon == std::u16string_view::npos)
        return;
    bool compressed = false;
    for (std::u16string_view words = text.substr(0, semicolon);;) {
        const std::size_t slash = words.find(u'/');
        compressed = compressed || words.substr(0, slash) == COMPRESSED_WORD;
        if (slash == std::u16string_view::npos)
            break;
        words.remove_prefix(slash + 1);
    }
    const std::u16string_view base64 = text.substr(semicolon + 1);
    RRef<RMemBlock> block = base64DecodeWide(base64.data(), base64.size());
    if (!block) {
        logJsonWarning(m_line, "a \"$binary\" member holds no base64 text; its value is null");
        return;
    }
    if (compressed) {
        block = inflateToMemBlock(block->data(), block->size(), true, 0, 0, 4);
        if (!block)
            return fail(BAD_COMPRESSED);
    }
    out.setBinary(block);
}

RVariant parseJsonBytes(const void* data, std::size_t length, std::u16string* errorText,
                        TextEncoding encoding) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    if (begin == nullptr)
        length = 0;
    const std::uint8_t* start = begin;
    if (encoding == TEXT_ENCODING_DETECT)
        start = skipByteOrderMark(encoding, begin, length);
    JsonParser parser(JsonTextSource(start, begin + length, encoding));
    return parser.readDocument(errorText);
}

RVariant parseJsonDocument(const RRef<RMemBlock>& block, TextEncoding encoding,
                           std::u16string* errorText) {
    if (!block)
        return parseJsonBytes(nullptr, 0, errorText, encoding);
    return parseJsonBytes(block->data(), block->size(), errorText, encoding);
}
