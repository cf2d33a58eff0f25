// The row converters between base layouts, one dedicated routine per accepted pair.
#include <array>
#include <cstring>
#include <utility>

#include "engine/render/pixel_convert.h"
#include "engine/render/pixel_format.h"
#include "engine/render/pixel_routines.h"

namespace {

// Converts rows of pixels between base layout codes, with a routine instantiated for each accepted
// pair of different codes. A pixel is unpacked into this common form by readAs and packed again by
// writeAs, and convertRows runs the two over a rectangle. A compile-time table holds the routines,
// and findPixelConverter picks from it at run time. A new code has to be made known to the
// predicates, the pixel size, the accepted pairs, both pixel functions and the code list together.
struct Rgba {
    std::uint8_t r, g, b, a;
};

constexpr bool is32(int c) {
    return c >= 1 && c <= 4;
}
constexpr bool is24(int c) {
    return c == 20 || c == 21;
}
constexpr bool is4444(int c) {
    return c >= 10 && c <= 13;
}
constexpr bool is565(int c) {
    return c == 30 || c == 31;
}
// Covers plain luminance and the luminance-alpha codes: sources whose three colour channels are
// equal once read, which lets writeAs skip the luminance calculation.
constexpr bool isLuminance(int c) {
    return c == 40 || (c >= 50 && c <= 53);
}
constexpr bool isLA(int c) {
    return c >= 50 && c <= 53;
}

// Codes 40, 52, 53 and 60 reach the final 1, and so would an unlisted code. convertRows steps its
// pointers by this size.
constexpr int bytesOf(int c) {
    return is32(c) ? 4 : is24(c) ? 3 : (is4444(c) || is565(c) || c == 50 || c == 51) ? 2 : 1;
}

// The source comes first here, the reverse of findPixelConverter. The relation is not symmetric: 1
// to 30 is accepted, 30 to 1 is not.
constexpr bool accepted(int s, int d) {
    if (is32(s))
        return is32(d) || is4444(d) || is24(d) || is565(d) || d == 40 || isLA(d) || d == 60;
    if (s >= 10 && s <= 12)
        return is4444(d);
    if (s == 13)
        return is32(d) || is4444(d);
    if (is24(s))
        return is32(d) || is4444(d) || is24(d) || is565(d) || d == 40;
    if (is565(s))
        return is565(d);
    if (s == 40)
        return is32(d) || is24(d) || d == 40;
    if (isLA(s))
        return is32(d) || is24(d) || isLA(d);
    if (s == 60)
        return is32(d) || is24(d) || d == 60;
    return false;
}

// A source pixel as the converters see it: 4:4:4:4 nibbles widened by 17, 5-6-5 fields widened,
// the 8-bit L/A nibble layouts shifted up by 4 without widening, alpha-only as white.
template <int S> Rgba readAs(const std::uint8_t* p) {
    if constexpr (is32(S)) {
        constexpr ChannelPositions at = channelPositions(S);
        return {p[at.r], p[at.g], p[at.b], p[at.a]};
    } else if constexpr (is24(S)) {
        constexpr ChannelPositions at = channelPositions(S);
        return {p[at.r], p[at.g], p[at.b], 255};
    } else if constexpr (is4444(S)) {
        constexpr ChannelPositions s = nibbleShifts(S);
        // Joining the bytes low first makes the word independent of the host's byte order: 0x34,
        // 0x12 become 0x1234.
        const std::uint32_t w = p[0] | p[1] << 8;
        return {widenNibble(w >> s.r), widenNibble(w >> s.g), widenNibble(w >> s.b),
                widenNibble(w >> s.a)};
    } else if constexpr (is565(S)) {
        std::uint8_t f[3];
        expandRgb565(p, f);
        // The two codes differ in which end of the word holds red, so 31 takes the unpacked fields
        // in reverse. Neither stores alpha, hence 255.
        return S == 30 ? Rgba{f[0], f[1], f[2], 255} : Rgba{f[2], f[1], f[0], 255};
    } else if constexpr (S == 40) {
        return {p[0], p[0], p[0], 255};
    } else if constexpr (S == 50 || S == 51) {
        const std::uint8_t l = p[S == 50 ? 0 : 1], a = p[S == 50 ? 1 : 0];
        return {l, l, l, a};
    } else if constexpr (S == 52 || S == 53) {
        const auto high = static_cast<std::uint8_t>(p[0] & 0xF0);
        // The cast discards the bits shifted past the byte. For code 52, byte 0xA7 gives luminance
        // 0xA0 and alpha 0x70, and a full nibble reaches 240, not 255.
        const auto low = static_cast<std::uint8_t>(p[0] << 4);
        const std::uint8_t l = S == 52 ? high : low, a = S == 52 ? low : high;
        return {l, l, l, a};
    } else {
        static_assert(S == 60);
        return {255, 255, 255, p[0]};
    }
}

// The source code is a parameter too, because alpha-only and grey sources are packed differently
// from coloured ones. The pixel is passed by value since one branch changes it.
template <int S, int D> void writeAs(std::uint8_t* p, Rgba c) {
    if constexpr (is32(D)) {
        constexpr ChannelPositions at = channelPositions(D);
        p[at.r] = c.r;
        p[at.g] = c.g;
        p[at.b] = c.b;
        p[at.a] = c.a;
    } else if constexpr (is24(D)) {
        constexpr ChannelPositions at = channelPositions(D);
        if constexpr (S == 60)
            c.r = c.g = c.b = c.a; // alpha shown as grey where there is no alpha
        p[at.r] = c.r;
        p[at.g] = c.g;
        p[at.b] = c.b;
    } else if constexpr (is4444(D)) {
        constexpr ChannelPositions s = nibbleShifts(D);
        // Keeps the top four bits without rounding. A nibble widened on reading survives the trip:
        // 0xA becomes 0xAA and packs back to 0xA.
        const std::uint32_t w =
            (c.r >> 4) << s.r | (c.g >> 4) << s.g | (c.b >> 4) << s.b | (c.a >> 4) << s.a;
        p[0] = static_cast<std::uint8_t>(w);
        p[1] = static_cast<std::uint8_t>(w >> 8);
    } else if constexpr (is565(D)) {
        // Code 31 puts red in the top five bits, code 30 blue. Pure red for 31 is 31 << 11, or
        // 0xF800, stored as bytes 0x00, 0xF8.
        const std::uint32_t high = D == 31 ? c.r >> 3 : c.b >> 3;
        const std::uint32_t low = D == 31 ? c.b >> 3 : c.r >> 3;
        const std::uint32_t w = high << 11 | (c.g >> 2) << 5 | low;
        p[0] = static_cast<std::uint8_t>(w);
        p[1] = static_cast<std::uint8_t>(w >> 8);
    } else {
        // Luminance targets: a grey source keeps its level exactly.
        const std::uint8_t l = isLuminance(S) ? c.r : luminanceOf(c.r, c.g, c.b);
        if constexpr (D == 40) {
            p[0] = l;
        } else if constexpr (D == 50) {
            p[0] = l;
            p[1] = c.a;
        } else if constexpr (D == 51) {
            p[0] = c.a;
            p[1] = l;
        } else if constexpr (D == 52) {
            // Luminance takes the high nibble and alpha the low one: 0xC8 with alpha 0x7F packs to
            // 0xC7. Code 53 swaps the two.
            p[0] = static_cast<std::uint8_t>((l & 0xF0) | (c.a >> 4));
        } else if constexpr (D == 53) {
            p[0] = static_cast<std::uint8_t>((c.a & 0xF0) | (l >> 4));
        } else {
            static_assert(D == 60);
            p[0] = c.a;
        }
    }
}

// Row starts are moved by signed pitches, so negative ones walk an image from its last row. The
// buffers should not overlap: where destination pixels are wider, writing would overtake source
// pixels not yet read.
template <int S, int D>
void convertRows(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t width,
                 std::uint32_t height, std::int32_t destinationPitch, std::int32_t sourcePitch) {
    constexpr int SB = bytesOf(S), DB = bytesOf(D);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = source;
        std::uint8_t* out = destination;
        for (std::uint32_t x = 0; x < width; ++x, in += SB, out += DB)
            writeAs<S, D>(out, readAs<S>(in));
        destination += destinationPitch;
        source += sourcePitch;
    }
}

// The position in this list is the table's row and column number, and indexOf searches the same
// list, so the two stay in step when a code is added.
constexpr int CODES[] = {1, 2, 3, 4, 10, 11, 12, 13, 20, 21, 30, 31, 40, 50, 51, 52, 53, 60};
constexpr std::size_t CODE_COUNT = std::size(CODES);

// The compile-time branch keeps convertRows from being instantiated for refused pairs, which
// readAs and writeAs need not support. Equal codes get null because they are answered as COPY
// before the lookup.
template <int S, int D> constexpr PixelConverter pick() {
    if constexpr (S != D && accepted(S, D))
        return &convertRows<S, D>;
    else
        return nullptr;
}

template <std::size_t... I>
constexpr std::array<PixelConverter, sizeof...(I)> makeTable(std::index_sequence<I...>) {
    // With 18 codes, entry 20 is row 1, column 2: source code 2, destination code 3.
    return {pick<CODES[I / CODE_COUNT], CODES[I % CODE_COUNT]>()...};
}

// Indexed by source code index x CODE_COUNT + destination code index.
constexpr auto CONVERTERS = makeTable(std::make_index_sequence<CODE_COUNT * CODE_COUNT>());

int indexOf(std::uint32_t code) {
    for (std::size_t i = 0; i < CODE_COUNT; ++i)
        if (std::uint32_t(CODES[i]) == code)
            return static_cast<int>(i);
    return -1;
}

} // namespace

ConverterChoice findPixelConverter(std::uint32_t destinationBase, std::uint32_t sourceBase) {
    // Equality is tested before either code is looked up, so COPY does not show that the code is a
    // known one.
    if (destinationBase == sourceBase)
        return {ConverterChoice::COPY, nullptr};
    const int s = indexOf(sourceBase), d = indexOf(destinationBase);
    // The empty result relies on the defaults of ConverterChoice: REFUSED with a null routine.
    if (s < 0 || d < 0)
        return {};
    const PixelConverter convert = CONVERTERS[std::size_t(s) * CODE_COUNT + std::size_t(d)];
    if (!convert)
        return {};
    return {ConverterChoice::CONVERT, convert};
}

// memmove covers overlap within a row, but the order of rows is the caller's. Moving a block down
// inside one image needs pointers to the last rows and negative pitches, or rows would be
// overwritten before they are read.
void copyRows(std::uint8_t* destination, const std::uint8_t* source, std::uint32_t rows,
              std::int32_t destinationPitch, std::int32_t sourcePitch, std::uint32_t rowBytes) {
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::memmove(destination, source, rowBytes);
        destination += destinationPitch;
        source += sourcePitch;
    }
}
