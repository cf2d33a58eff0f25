// The transcoder over arbitrary bytes read as each encoding: every pair of encodings converts,
// the lossless forms agree with each other, and re-decoding output gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/text_encoding.h"
#include "engine/core/utf.h"

namespace {

// The values 0 to 5 are cast to TextEncoding and also index the output arrays, so they must stay
// the six concrete encodings. TEXT_ENCODING_DETECT is not one of them, as it is refused as a
// source.
constexpr int ENCODING_COUNT = 6;

void require(bool condition) {
    if (!condition)
        std::abort();
}

// Success is required for any bytes, so malformed input has to decode to something and may not
// make the call fail.
std::string convert(TextEncoding from, const std::string& bytes, TextEncoding to) {
    std::string out;
    require(transcodeBytes(from, bytes.data(), bytes.size(), to, out));
    return out;
}

// Mirrors the bytes inside each unit: with width 4, 01 02 03 04 becomes 04 03 02 01. An incomplete
// unit at the end stays as it is.
std::string swapUnits(const std::string& bytes, std::size_t width) {
    std::string swapped = bytes;
    for (std::size_t at = 0; at + width <= swapped.size(); at += width)
        for (std::size_t i = 0; i < width / 2; ++i)
            std::swap(swapped[at + i], swapped[at + width - 1 - i]);
    return swapped;
}

// What one source reading must satisfy across all six targets.
void checkOutputs(const std::string (&out)[ENCODING_COUNT]) {
    const std::string& utf8 = out[TEXT_ENCODING_UTF8];
    const std::string& utf32 = out[TEXT_ENCODING_UTF32LE];
    require(utf32.size() % 4 == 0);
    // UTF-32 spends four bytes on every character, so its length gives the count that bounds the
    // other outputs.
    const std::size_t characters = utf32.size() / 4;
    // Little-endian puts the high bytes last, so these two tests keep each character at or below
    // 0x10FFFF.
    for (std::size_t at = 0; at < utf32.size(); at += 4)
        require(static_cast<std::uint8_t>(utf32[at + 3]) == 0 &&
                static_cast<std::uint8_t>(utf32[at + 2]) <= 0x10);
    // One to four bytes per character: three characters take 3 to 12 bytes.
    require(utf8.size() >= characters && utf8.size() <= 4 * characters);
    require(out[TEXT_ENCODING_UTF16LE].size() % 2 == 0);
    require(out[TEXT_ENCODING_UTF16LE].size() >= 2 * characters);
    require(out[TEXT_ENCODING_UTF16LE].size() <= 4 * characters);
    // A character without a Shift-JIS form must still leave at least one byte, as nothing may
    // vanish from the output.
    require(out[TEXT_ENCODING_SHIFT_JIS].size() >= characters);
    require(out[TEXT_ENCODING_SHIFT_JIS].size() <= 2 * characters);
    require(out[TEXT_ENCODING_UTF16BE] == swapUnits(out[TEXT_ENCODING_UTF16LE], 2));
    require(out[TEXT_ENCODING_UTF32BE] == swapUnits(utf32, 4));

    // UTF-8 and UTF-32 hold every character the decoders yield.
    require(convert(TEXT_ENCODING_UTF8, utf8, TEXT_ENCODING_UTF32LE) == utf32);
    require(convert(TEXT_ENCODING_UTF32LE, utf32, TEXT_ENCODING_UTF8) == utf8);
    require(convert(TEXT_ENCODING_UTF8, utf8, TEXT_ENCODING_UTF8) == utf8);
    const std::string& shiftJis = out[TEXT_ENCODING_SHIFT_JIS];
    // Shift-JIS cannot hold every character, so it is not compared with the source. Its own output
    // must come back unchanged when read and written again.
    require(convert(TEXT_ENCODING_SHIFT_JIS, shiftJis, TEXT_ENCODING_SHIFT_JIS) == shiftJis);
}

void checkWideAndSeam(const std::string& bytes, TextEncoding from, const std::string& utf16le,
                      const std::string& utf8) {
    std::u16string wide;
    require(decodeToWide(wide, bytes.data(), bytes.size(), from));
    require(wide.size() * 2 == utf16le.size());
    // Units are rebuilt from their bytes, low byte first, so the comparison does not depend on the
    // host's byte order.
    for (std::size_t i = 0; i < wide.size(); ++i)
        require(wide[i] ==
                char16_t(std::uint8_t(utf16le[2 * i]) | std::uint8_t(utf16le[2 * i + 1]) << 8));
    std::string back;
    require(encodeWide(back, wide.data(), wide.size(), TEXT_ENCODING_UTF16LE));
    require(back.size() == utf16le.size());

    // The seam conversion gives well-formed UTF-16: no unpaired surrogates.
    const std::u16string strict = utf8ToUtf16(utf8);
    for (std::size_t i = 0; i < strict.size(); ++i) {
        const char16_t unit = strict[i];
        // A high surrogate needs a low one right after it, and the extra step skips that partner.
        // For D83D DE00 the loop moves past DE00, which the other branch would reject as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            require(i + 1 < strict.size() && strict[i + 1] >= 0xDC00 && strict[i + 1] <= 0xDFFF);
            ++i;
        } else {
            require(unit < 0xDC00 || unit > 0xDFFF);
        }
    }
    // Well-formed UTF-16 must survive the trip through UTF-8 unchanged.
    require(utf8ToUtf16(utf16ToUtf8(strict)) == strict);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every encoding pair runs over the whole input several times; longer inputs only repeat
    // what shorter ones reach.
    if (size > 1024)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Each reading costs ten convert calls, six here and four in checkOutputs, so one input makes
    // 60.
    for (int from = 0; from < ENCODING_COUNT; ++from) {
        std::string out[ENCODING_COUNT];
        // All six outputs must be filled before the checks, which compare them with each other.
        for (int to = 0; to < ENCODING_COUNT; ++to)
            out[to] = convert(TextEncoding(from), bytes, TextEncoding(to));
        checkOutputs(out);
        checkWideAndSeam(bytes, TextEncoding(from), out[TEXT_ENCODING_UTF16LE],
                         out[TEXT_ENCODING_UTF8]);
    }
    TextEncoding detected = TEXT_ENCODING_DETECT;
    const std::uint8_t* after = skipByteOrderMark(detected, data, size);
    // The result may equal the end of the input, as it must when the input is empty.
    require(after >= data && after <= data + size && detected <= TEXT_ENCODING_UTF16BE);
    std::string refused;
    // Detection is no source encoding for transcodeBytes: the caller has to settle on a concrete
    // one first.
    require(!transcodeBytes(TEXT_ENCODING_DETECT, data, size, TEXT_ENCODING_UTF8, refused));
    return 0;
}
