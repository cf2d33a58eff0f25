// The transcoder decodes its whole input once into characters, then encodes them twice: once
// to size the output, once to fill it, so the output is allocated exactly once.
#include "engine/core/text_encoding.h"

#include <cstring>
#include <vector>

#include "engine/core/shift_jis_table.h"

namespace {

using CharList = std::vector<char32_t>;

constexpr std::uint8_t UTF8_MARK[] = {0xEF, 0xBB, 0xBF};
constexpr std::uint8_t UTF16LE_MARK[] = {0xFF, 0xFE};
constexpr std::uint8_t UTF16BE_MARK[] = {0xFE, 0xFF};

// Relies on the enumerators running from UTF-8 to Shift-JIS without a gap. decodeChars and
// encodeChars depend on this check, since their default case treats whatever is left as Shift-JIS.
bool isEncoding(TextEncoding encoding) {
    return encoding >= TEXT_ENCODING_UTF8 && encoding <= TEXT_ENCODING_SHIFT_JIS;
}

// Checks the upper bound only; values in the surrogate range 0xD800-0xDFFF pass unchanged.
char32_t checkedCharacter(char32_t character) {
    return character > MAX_CHARACTER ? REPLACEMENT_CHARACTER : character;
}

// The UTF-16 rule over a unit and, when hasNext, the unit after it.
DecodedChar combineUtf16(char16_t unit, bool hasNext, char16_t next) {
    if (!isHighSurrogate(unit) && !isLowSurrogate(unit))
        return {unit, 1};
    // Each surrogate carries ten bits. For 0xD83D 0xDE00 the high one gives 0x3D << 10 = 0xF400,
    // the low one 0x200, and with 0x10000 added the result is U+1F600.
    if (isHighSurrogate(unit) && hasNext && isLowSurrogate(next))
        return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(next) - 0xDC00), 2};
    // An unpaired surrogate uses up one unit, so the unit after it is still decoded in its own
    // right.
    return {REPLACEMENT_CHARACTER, 1};
}

// Building the unit from single bytes works on a host of either byte order and at any address,
// aligned or not.
char16_t readUnit16(const std::uint8_t* bytes, bool bigEndian) {
    return bigEndian ? char16_t(bytes[0] << 8 | bytes[1]) : char16_t(bytes[1] << 8 | bytes[0]);
}

void writeUnit16(char16_t unit, std::uint8_t* out, bool bigEndian) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    out[0] = bigEndian ? high : low;
    out[1] = bigEndian ? low : high;
}

char32_t readUnit32(const std::uint8_t* bytes, bool bigEndian) {
    // Each shifted byte is widened to char32_t first; as a plain int, a byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    if (bigEndian)
        return char32_t(bytes[0]) << 24 | char32_t(bytes[1]) << 16 | char32_t(bytes[2]) << 8 |
               bytes[3];
    return char32_t(bytes[3]) << 24 | char32_t(bytes[2]) << 16 | char32_t(bytes[1]) << 8 | bytes[0];
}

void writeUnit32(char32_t value, std::uint8_t* out, bool bigEndian) {
    // Byte i counts from the low end, and big-endian output mirrors its position: 0x1F600 is
    // written as 00 01 F6 00.
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(value >> (8 * i));
        out[bigEndian ? 3 - i : i] = byte;
    }
}

// Native units for wide strings: 1 or 2, into out (room for 2).
std::size_t utf16Units(char32_t character, char16_t* out) {
    if (character > MAX_CHARACTER) {
        out[0] = char16_t(REPLACEMENT_CHARACTER);
        return 1;
    }
    if (character <= 0xFFFF) {
        out[0] = static_cast<char16_t>(character);
        return 1;
    }
    // For U+1F600 the offset is 0xF600; its upper ten bits, 0x3D, give 0xD83D and the lower ten,
    // 0x200, give 0xDE00. The low half needs no subtraction because 0x10000 has no bits there.
    out[0] = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10 & 0x3FF));
    out[1] = static_cast<char16_t>(0xDC00 + (character & 0x3FF));
    return 2;
}

bool hasMark(const std::uint8_t* bytes, std::size_t length, const std::uint8_t* mark,
             std::size_t markLength) {
    // The length test comes first, so memcmp never reads past the input, nor through a null
    // pointer whose length was set to 0.
    return length >= markLength && std::memcmp(bytes, mark, markLength) == 0;
}

// Decoders of the byte-stepped encodings (UTF-8, Shift-JIS).
template <DecodedChar (*decode)(const std::uint8_t*, std::size_t)>
void decodeStepped(const std::uint8_t* bytes, std::size_t length, CharList& chars) {
    std::size_t at = 0;
    while (at < length) {
        // Bytes below 0x80 stand for themselves in both encodings here and skip the decoder, so
        // for Shift-JIS they never reach the table.
        if (bytes[at] < 0x80) {
            chars.push_back(bytes[at++]);
            continue;
        }
        const DecodedChar decoded = decode(bytes + at, length - at);
        chars.push_back(decoded.character);
        // The decoder was given at least one byte and then reports at least one as used, so the
        // loop always moves forward.
        at += decoded.used;
    }
}

// Only whole 2-byte units are read; a trailing odd byte is ignored.
void decodeUtf16(const std::uint8_t* bytes, std::size_t length, bool bigEndian, CharList& chars) {
    const std::size_t units = length / 2;
    std::size_t at = 0;
    while (at < units) {
        // Positions and used are counted in 2-byte units here, so only the pointer is scaled by 2.
        const DecodedChar decoded = utf16DecodeChar(bytes + 2 * at, units - at, bigEndian);
        chars.push_back(decoded.character);
        at += decoded.used;
    }
}

void decodeUtf32(const std::uint8_t* bytes, std::size_t length, bool bigEndian, CharList& chars) {
    // One to three bytes left over at the end are ignored.
    for (std::size_t at = 0; at + 4 <= length; at += 4)
        chars.push_back(checkedCharacter(readUnit32(bytes + at, bigEndian)));
}

// Appends the characters of a known encoding (0-5).
void decodeChars(TextEncoding from, const void* data, std::size_t length, CharList& chars) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A null pointer counts as empty input, whatever length says.
    if (bytes == nullptr)
        length = 0;
    switch (from) {
    case TEXT_ENCODING_UTF8:
        // A character takes at least one byte, so this reserve covers the worst case and the list
        // never regrows. The other cases reserve by their own smallest unit.
        chars.reserve(length);
        return decodeStepped<utf8DecodeChar>(bytes, length, chars);
    case TEXT_ENCODING_UTF16LE:
    case TEXT_ENCODING_UTF16BE:
        chars.reserve(length / 2);
        return decodeUtf16(bytes, length, from == TEXT_ENCODING_UTF16BE, chars);
    case TEXT_ENCODING_UTF32LE:
    case TEXT_ENCODING_UTF32BE:
        chars.reserve(length / 4);
        return decodeUtf32(bytes, length, from == TEXT_ENCODING_UTF32BE, chars);
    default:
        chars.reserve(length);
        return decodeStepped<shiftJisToUnicode>(bytes, length, chars);
    }
}

void decodeWideUnits(const char16_t* units, std::size_t count, CharList& chars) {
    if (units == nullptr)
        count = 0;
    chars.reserve(count);
    std::size_t at = 0;
    while (at < count) {
        // Guards the read of units[at + 1], which would lie past the end for the last unit.
        const bool hasNext = at + 1 < count;
        const DecodedChar decoded = combineUtf16(units[at], hasNext, hasNext ? units[at + 1] : 0);
        chars.push_back(decoded.character);
        at += decoded.used;
    }
}

// Bytes written for one character in the target encoding (out: room for 4).
template <TextEncoding To> std::size_t encodeOne(char32_t character, std::uint8_t* out) {
    // The branch is chosen at compile time, so the loops in encodeAs carry no switch on the
    // encoding for each character.
    if constexpr (To == TEXT_ENCODING_UTF8) {
        if (character < 0x80) {
            out[0] = static_cast<std::uint8_t>(character);
            return 1;
        }
        return utf8EncodeChar(character, out);
    } else if constexpr (To == TEXT_ENCODING_UTF16LE || To == TEXT_ENCODING_UTF16BE) {
        // utf16EncodeChar answers in units, while this function answers in bytes.
        return 2 * utf16EncodeChar(character, out, To == TEXT_ENCODING_UTF16BE);
    } else if constexpr (To == TEXT_ENCODING_UTF32LE || To == TEXT_ENCODING_UTF32BE) {
        writeUnit32(checkedCharacter(character), out, To == TEXT_ENCODING_UTF32BE);
        return 4;
    } else {
        return unicodeToShiftJis(character, out);
    }
}

template <TextEncoding To> void encodeAs(const CharList& chars, std::string& out) {
    // Four bytes hold the longest result: four in UTF-8, a surrogate pair in UTF-16 or one UTF-32
    // value.
    std::uint8_t scratch[4];
    std::size_t size = 0;
    for (const char32_t character : chars)
        size += encodeOne<To>(character, scratch);
    out.resize(size);
    auto* at = reinterpret_cast<std::uint8_t*>(out.data());
    // Writes straight into the string, without bounds checks. This fits because encodeOne gives
    // the same size for a character in both passes; "A" and U+3042 in UTF-8 are sized as 1 + 3 and
    // then fill exactly 4 bytes.
    for (const char32_t character : chars)
        at += encodeOne<To>(character, at);
}

// Encodes into a known encoding (0-5).
void encodeChars(const CharList& chars, TextEncoding to, std::string& out) {
    switch (to) {
    case TEXT_ENCODING_UTF8:
        return encodeAs<TEXT_ENCODING_UTF8>(chars, out);
    case TEXT_ENCODING_UTF16LE:
        return encodeAs<TEXT_ENCODING_UTF16LE>(chars, out);
    case TEXT_ENCODING_UTF16BE:
        return encodeAs<TEXT_ENCODING_UTF16BE>(chars, out);
    case TEXT_ENCODING_UTF32LE:
        return encodeAs<TEXT_ENCODING_UTF32LE>(chars, out);
    case TEXT_ENCODING_UTF32BE:
        return encodeAs<TEXT_ENCODING_UTF32BE>(chars, out);
    default:
        return encodeAs<TEXT_ENCODING_SHIFT_JIS>(chars, out);
    }
}

// Works in two passes like encodeAs, but stores units in the host's own order, so no byte order is
// chosen.
void encodeWideUnits(const CharList& chars, std::u16string& out) {
    char16_t scratch[2];
    std::size_t size = 0;
    for (const char32_t character : chars)
        size += utf16Units(character, scratch);
    out.resize(size);
    char16_t* at = out.data();
    for (const char32_t character : chars)
        at += utf16Units(character, at);
}

} // namespace

bool transcodeBytes(TextEncoding from, const void* bytes, std::size_t length, TextEncoding to,
                    std::string& out) {
    // Clearing first leaves out empty on failure. It also means that bytes must not point into
    // out, as the input is read afterwards.
    out.clear();
    if (!isEncoding(from) || !isEncoding(to))
        return false;
    CharList chars;
    // Malformed input does not fail the call: the decoders put REPLACEMENT_CHARACTER in its place,
    // and only an unknown encoding answers false.
    decodeChars(from, bytes, length, chars);
    encodeChars(chars, to, out);
    return true;
}

bool encodeWide(std::string& out, const char16_t* units, std::size_t count, TextEncoding to) {
    out.clear();
    if (!isEncoding(to))
        return false;
    CharList chars;
    decodeWideUnits(units, count, chars);
    encodeChars(chars, to, out);
    return true;
}

// A byte order mark is decoded like other text and stays in the result as U+FEFF; a caller who
// does not want it moves past it with skipByteOrderMark first.
bool decodeToWide(std::u16string& out, const void* bytes, std::size_t length, TextEncoding from) {
    out.clear();
    if (!isEncoding(from))
        return false;
    CharList chars;
    decodeChars(from, bytes, length, chars);
    encodeWideUnits(chars, out);
    return true;
}

std::u16string utf8ToWide(std::string_view bytes) {
    std::u16string out;
    // The result can be ignored because UTF-8 is a known encoding, the only condition decodeToWide
    // checks.
    decodeToWide(out, bytes.data(), bytes.size(), TEXT_ENCODING_UTF8);
    return out;
}

// The encoding is read and may be rewritten. The answer points into the caller's own buffer, so
// the caller has to shorten its length by the distance from bytes.
const std::uint8_t* skipByteOrderMark(TextEncoding& encoding, const void* bytes,
                                      std::size_t length) {
    const auto* start = static_cast<const std::uint8_t*>(bytes);
    if (start == nullptr)
        length = 0;
    const bool utf8 = hasMark(start, length, UTF8_MARK, sizeof UTF8_MARK);
    const bool utf16le = hasMark(start, length, UTF16LE_MARK, sizeof UTF16LE_MARK);
    const bool utf16be = hasMark(start, length, UTF16BE_MARK, sizeof UTF16BE_MARK);
    switch (encoding) {
    case TEXT_ENCODING_UTF8:
        return utf8 ? start + sizeof UTF8_MARK : start;
    case TEXT_ENCODING_UTF16LE:
        return utf16le ? start + sizeof UTF16LE_MARK : start;
    case TEXT_ENCODING_UTF16BE:
        return utf16be ? start + sizeof UTF16BE_MARK : start;
    case TEXT_ENCODING_DETECT:
        // Detection looks at the mark alone, never at the text after it; input without a UTF-16
        // mark is taken as UTF-8.
        if (utf16le || utf16be) {
            encoding = utf16le ? TEXT_ENCODING_UTF16LE : TEXT_ENCODING_UTF16BE;
            return start + 2;
        }
        encoding = TEXT_ENCODING_UTF8;
        return utf8 ? start + sizeof UTF8_MARK : start;
    default:
        encoding = TEXT_ENCODING_UTF8;
        return start;
    }
}

std::string byteOrderMark(TextEncoding encoding) {
    // The marks are not zero-terminated, so their length has to be passed along.
    const auto text = [](const std::uint8_t* mark, std::size_t length) {
        return std::string(reinterpret_cast<const char*>(mark), length);
    };
    switch (encoding) {
    case TEXT_ENCODING_UTF8:
        return text(UTF8_MARK, sizeof UTF8_MARK);
    case TEXT_ENCODING_UTF16LE:
        return text(UTF16LE_MARK, sizeof UTF16LE_MARK);
    case TEXT_ENCODING_UTF16BE:
        return text(UTF16BE_MARK, sizeof UTF16BE_MARK);
    default:
        return {};
    }
}

DecodedChar utf8DecodeChar(const std::uint8_t* bytes, std::size_t remaining) {
    if (remaining == 0)
        return {REPLACEMENT_CHARACTER, 0};
    const std::uint8_t lead = bytes[0];
    // The lead byte alone fixes the length and supplies the top bits, and each later byte adds six
    // more. For E3 81 82 the value goes 0x3, 0xC1, 0x3042.
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return {lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // A continuation byte in lead position, or a byte from 0xF8 up, costs one byte and one
        // replacement; decoding resumes at the next byte.
        return {REPLACEMENT_CHARACTER, 1};
    }
    // A sequence cut off by the end of the input uses up all the bytes left, so it yields one
    // replacement and not one per byte.
    if (remaining < length)
        return {REPLACEMENT_CHARACTER, remaining};
    for (std::size_t i = 1; i < length; ++i)
        value = value << 6 | (bytes[i] & 0x3F);
    // Four bytes can carry 21 bits, up to 0x1FFFFF, so the value may exceed MAX_CHARACTER and is
    // checked here.
    return {checkedCharacter(value), length};
}

std::size_t utf8EncodeChar(char32_t character, std::uint8_t* out) {
    const auto continuation = [](char32_t bits) {
        return static_cast<std::uint8_t>(0x80 | (bits & 0x3F));
    };
    if (character < 0x80) {
        out[0] = static_cast<std::uint8_t>(character);
        return 1;
    }
    // The limits follow from the payload: two bytes carry 11 bits, three carry 16 and four carry
    // 21.
    if (character < 0x800) {
        out[0] = static_cast<std::uint8_t>(0xC0 | character >> 6);
        out[1] = continuation(character);
        return 2;
    }
    if (character < 0x10000) {
        // U+3042 splits into 0x3, 0x01 and 0x02 and is written as E3 81 82.
        out[0] = static_cast<std::uint8_t>(0xE0 | character >> 12);
        out[1] = continuation(character >> 6);
        out[2] = continuation(character);
        return 3;
    }
    if (character <= MAX_CHARACTER) {
        out[0] = static_cast<std::uint8_t>(0xF0 | character >> 18);
        out[1] = continuation(character >> 12);
        out[2] = continuation(character >> 6);
        out[3] = continuation(character);
        return 4;
    }
    out[0] = static_cast<std::uint8_t>(REPLACEMENT_CHARACTER);
    return 1;
}

// Here remaining and the reported used count 2-byte units, not bytes as in utf8DecodeChar.
DecodedChar utf16DecodeChar(const std::uint8_t* units, std::size_t remaining, bool bigEndian) {
    if (remaining == 0)
        return {REPLACEMENT_CHARACTER, 0};
    const bool hasNext = remaining > 1;
    const char16_t next = hasNext ? readUnit16(units + 2, bigEndian) : 0;
    return combineUtf16(readUnit16(units, bigEndian), hasNext, next);
}

// Returns units, not bytes; out needs room for 4 bytes because a character above 0xFFFF writes two
// units.
std::size_t utf16EncodeChar(char32_t character, std::uint8_t* out, bool bigEndian) {
    char16_t units[2];
    const std::size_t count = utf16Units(character, units);
    for (std::size_t i = 0; i < count; ++i)
        writeUnit16(units[i], out + 2 * i, bigEndian);
    return count;
}

namespace {

// Every 16-bit key's halvingSearch answer over one key column of the table, worked out once:
// each character then costs one load instead of a search. NO_SHIFT_JIS_ENTRY marks a miss.
constexpr std::uint16_t NO_SHIFT_JIS_ENTRY = 0xFFFF;
// The largest index, 7914, must fit 16 bits and differ from the miss marker.
static_assert(SHIFT_JIS_TABLE_SIZE < NO_SHIFT_JIS_ENTRY);

struct ShiftJisKeyIndex {
    std::vector<std::uint16_t> entryOf;
    explicit ShiftJisKeyIndex(const std::uint16_t* keys) : entryOf(0x10000, NO_SHIFT_JIS_ENTRY) {
        // The counter is wider than the key on purpose: a 16-bit one would wrap from 0xFFFF to 0
        // and never end the loop.
        for (std::uint32_t key = 0; key < 0x10000; ++key) {
            const std::ptrdiff_t index =
                halvingSearch(keys, SHIFT_JIS_TABLE_SIZE, static_cast<std::uint16_t>(key));
            if (index >= 0)
                entryOf[key] = static_cast<std::uint16_t>(index);
        }
    }
    // Every 16-bit key is a valid position in the 0x10000 entries, so no range check is needed.
    std::ptrdiff_t find(std::uint16_t key) const {
        const std::uint16_t entry = entryOf[key];
        return entry == NO_SHIFT_JIS_ENTRY ? -1 : entry;
    }
};

// Built on the first call and kept from then on; the language makes this initialisation happen
// once even when several threads arrive together.
const ShiftJisKeyIndex& shiftJisCodeIndex() {
    static const ShiftJisKeyIndex index(shiftJisTable.codeKeys);
    return index;
}

const ShiftJisKeyIndex& shiftJisUnicodeIndex() {
    static const ShiftJisKeyIndex index(shiftJisTable.unicodeKeys);
    return index;
}

} // namespace

DecodedChar shiftJisToUnicode(const std::uint8_t* bytes, std::size_t remaining) {
    if (remaining == 0)
        return {REPLACEMENT_CHARACTER, 0};
    std::uint16_t code = bytes[0];
    std::size_t used = 1;
    if (isShiftJisLead(bytes[0])) {
        // A lead byte with nothing after it cannot form a code, so it is replaced on its own.
        if (remaining < 2)
            return {REPLACEMENT_CHARACTER, 1};
        code = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        used = 2;
    }
    // Single-byte and double-byte codes share one key column: the bytes 82 A0 are looked up as
    // 0x82A0.
    const std::ptrdiff_t index = shiftJisCodeIndex().find(code);
    // An unmapped double-byte code uses up both bytes, so its trail byte is not read again as a
    // character.
    if (index < 0)
        return {REPLACEMENT_CHARACTER, used};
    return {shiftJisTable.codeUnicode[index], used};
}

std::size_t unicodeToShiftJis(char32_t character, std::uint8_t* out) {
    const std::ptrdiff_t index =
        character > 0xFFFF ? -1
                           : shiftJisUnicodeIndex().find(static_cast<std::uint16_t>(character));
    if (index < 0) {
        out[0] = static_cast<std::uint8_t>(REPLACEMENT_CHARACTER);
        return 1;
    }
    const std::uint16_t code = shiftJisTable.unicodeCodes[index];
    // The size of the code tells its form: 0x82A0 is written as 82 A0, lead byte first, and codes
    // up to 0xFF take one byte.
    if (code > 0xFF) {
        out[0] = static_cast<std::uint8_t>(code >> 8);
        out[1] = static_cast<std::uint8_t>(code & 0xFF);
        return 2;
    }
    out[0] = static_cast<std::uint8_t>(code);
    return 1;
}

int compareUint16(std::uint16_t a, std::uint16_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// `remaining` counts the keys between lo and hi. Each step probes the middle key, or the lower
// of the two middle keys when the count is even.
std::ptrdiff_t halvingSearch(const std::uint16_t* keys, std::size_t count, std::uint16_t key) {
    std::ptrdiff_t lo = 0;
    // Signed, because hi starts at -1 for an empty table and falls to -1 when the key is below the
    // first entry.
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(count) - 1;
    std::size_t remaining = count;
    while (lo <= hi) {
        const std::size_t half = remaining / 2;
        // One key is left at this point, so a single comparison decides.
        if (half == 0)
            return remaining != 0 && compareUint16(key, keys[lo]) == 0 ? lo : -1;
        const bool odd = remaining % 2 != 0;
        // With 5 keys half is 2 and the probe is lo + 2, leaving 2 on each side; with 4 it is lo +
        // 1, leaving 1 below and 2 above. The Unicode column may hold equal keys, and this probe
        // order decides which of them is found, so a different search could give another code for
        // the same character.
        const std::ptrdiff_t mid = lo + static_cast<std::ptrdiff_t>(odd ? half : half - 1);
        const int order = compareUint16(key, keys[mid]);
        if (order == 0)
            return mid;
        // The count must match the new bounds exactly, since the next probe is derived from it and
        // not from hi.
        if (order < 0) {
            hi = mid - 1;
            remaining = odd ? half : half - 1;
        } else {
            lo = mid + 1;
            remaining = half;
        }
    }
    return -1;
}
