// The one transcoder between the text encodings of outside data (UTF-8, UTF-16, UTF-32,
// Shift-JIS), byte-order marks, and the per-character codecs it is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Any other value is not an encoding. TEXT_ENCODING_DETECT is understood by skipByteOrderMark
// alone; everything else refuses it.
enum TextEncoding : std::int32_t {
    TEXT_ENCODING_UTF8 = 0,
    TEXT_ENCODING_UTF16LE = 1,
    TEXT_ENCODING_UTF16BE = 2,
    TEXT_ENCODING_UTF32LE = 3,
    TEXT_ENCODING_UTF32BE = 4,
    TEXT_ENCODING_SHIFT_JIS = 5,
    TEXT_ENCODING_DETECT = 254,
};

// Stands for every character that cannot be decoded or encoded.
constexpr char32_t REPLACEMENT_CHARACTER = U'?';
// Decoders never yield more; encoders write REPLACEMENT_CHARACTER for anything above.
constexpr char32_t MAX_CHARACTER = 0x10FFFF;

// The two halves of a UTF-16 surrogate pair: a high unit (D800-DBFF) comes first, a low unit
// (DC00-DFFF) second. Takes any unit value, so 32-bit units read from bytes need no cast.
constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A Shift-JIS (code page 932) byte that starts a two-byte character: 81-9F or E0-FC.
constexpr bool isShiftJisLead(std::uint8_t byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

struct DecodedChar {
    char32_t character = REPLACEMENT_CHARACTER;
    // Bytes (UTF-8, Shift-JIS) or 2-byte units (UTF-16) consumed; 0 only when none remained.
    std::size_t used = 0;
};

// Converts length bytes from one encoding (0-5) to another; bad input becomes '?' per character
// and decoding goes on after it. False, with out emptied, when either encoding is not 0-5.
bool transcodeBytes(TextEncoding from, const void* bytes, std::size_t length, TextEncoding to,
                    std::string& out);

// Wide text (UTF-16 in native units) to bytes of the target encoding, and bytes to wide text.
// No byte-order mark is written or skipped. False, with out emptied, for an unknown encoding.
bool encodeWide(std::string& out, const char16_t* units, std::size_t count, TextEncoding to);
bool decodeToWide(std::u16string& out, const void* bytes, std::size_t length, TextEncoding from);
std::u16string utf8ToWide(std::string_view bytes);

// The first byte after a byte-order mark. With TEXT_ENCODING_DETECT the mark decides the
// encoding (UTF-8 when there is none); with 0-2 only that encoding's own mark is skipped and the
// encoding stays; any other value becomes UTF-8 and nothing is skipped.
const std::uint8_t* skipByteOrderMark(TextEncoding& encoding, const void* bytes,
                                      std::size_t length);
// EF BB BF, FF FE or FE FF for encodings 0-2; empty for every other value.
std::string byteOrderMark(TextEncoding encoding);

// One character from at most `remaining` bytes. Continuation bytes are taken by their low six
// bits whatever their top bits; overlong forms and surrogate values are kept; a sequence cut off
// by the end of the input is '?' using every remaining byte.
DecodedChar utf8DecodeChar(const std::uint8_t* bytes, std::size_t remaining);
// Writes 1-4 bytes into out (room for 4) and returns how many.
std::size_t utf8EncodeChar(char32_t character, std::uint8_t* out);

// One character from at most `remaining` 2-byte units in the given byte order. A surrogate that
// is not half of a high-low pair is '?' using one unit.
DecodedChar utf16DecodeChar(const std::uint8_t* units, std::size_t remaining, bool bigEndian);
// Writes 1 or 2 units (surrogate values as they are) into out (room for 4 bytes) and returns
// the number of units.
std::size_t utf16EncodeChar(char32_t character, std::uint8_t* out, bool bigEndian);

// One character from at most `remaining` bytes: 1 or 2 bytes used.
DecodedChar shiftJisToUnicode(const std::uint8_t* bytes, std::size_t remaining);
// Writes 1 or 2 bytes (lead first) into out (room for 2) and returns how many.
std::size_t unicodeToShiftJis(char32_t character, std::uint8_t* out);

// -1, 0 or 1 by unsigned order; the comparator of both Shift-JIS table searches.
int compareUint16(std::uint16_t a, std::uint16_t b);
// Index of key among count ascending keys, or -1. Where a key occurs more than once, the
// halving order decides which one is met, and with it the code a shared character encodes to.
std::ptrdiff_t halvingSearch(const std::uint16_t* keys, std::size_t count, std::uint16_t key);
