/*
 * Turns numbers into text through formatString and reads hexadecimal and binary digits back into
 * 32-bit integers, both radixes sharing one loop that differs only in its digit function.
 */
#include "game/script/tat_value.h"

#include "engine/core/format.h"

namespace {

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int binaryDigit(char16_t c) {
    return c == u'0' ? 0 : c == u'1' ? 1 : -1;
}

template <typename Digit>
std::int32_t textToInt(std::u16string_view text, std::uint32_t radix, Digit digit) {
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    std::uint32_t sum = 0;
    std::uint32_t place = 1;
    // A prefix needs no handling of its own: in "0x1F" the loop adds 15 and 16, then stops at the
    // x, which is no digit, with 31.
    for (std::size_t i = text.size(); i > 0; --i) {
        const int d = digit(text[i - 1]);
        if (d < 0)
            break;
        sum += static_cast<std::uint32_t>(d) * place;
        place *= radix;
    }
    // Negated in unsigned arithmetic, so a sum of 0x80000000 causes no signed overflow.
    return static_cast<std::int32_t>(negative ? 0u - sum : sum);
}

} // namespace

std::u16string tatIntToText(std::int32_t value) {
    return formatString(u"%d", value);
}

std::u16string tatRealToText(double value) {
    return formatString(u"%g", value);
}

std::int32_t tatHexTextToInt(std::u16string_view text) {
    return textToInt(text, 16, hexDigit);
}

std::int32_t tatBinaryTextToInt(std::u16string_view text) {
    return textToInt(text, 2, binaryDigit);
}
