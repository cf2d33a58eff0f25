// Widening, narrowing, case folding, replacement and JSON escaping of engine strings.
#include "engine/core/string_util.h"

#include <cstring>

std::u16string widenAscii(const char* text) {
    // strlen must not see a null pointer, so null becomes an empty string.
    if (!text)
        return {};
    return widenBytes(std::string_view(text, std::strlen(text)));
}

std::u16string widenBytes(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    // The step through unsigned char keeps byte 0xE9 at 0x00E9; where char is signed, a direct
    // conversion would sign-extend it to 0xFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::string narrowToAscii(std::u16string_view text) {
    std::string out(text.size(), '\0');
    // Output and input have the same length, so a surrogate pair becomes two question marks.
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = text[i] > 127 ? '?' : static_cast<char>(text[i]);
    return out;
}

std::u16string toLowerCase(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& unit : out) {
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return out;
}

std::u16string replaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement) {
    // An empty search would match at from without ever moving it forward, and the loop below would
    // not end.
    if (search.empty())
        return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // Positions refer to the source text alone, so inserted text is never searched. Replacing "aa"
    // by "a" in "aaaa" matches at 0 and 2 and gives "aa".
    for (std::size_t at = text.find(search); at != std::u16string_view::npos;
         at = text.find(search, from)) {
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + search.size();
    }
    // Copies what follows the last match; without a match from is still 0 and this is the whole
    // text.
    out.append(text.substr(from));
    return out;
}

namespace {

// Control units, DEL through NBSP and the soft hyphen are written as \uXXXX.
bool needsUnicodeEscape(char16_t unit) {
    // Units 8, 9, 10, 12 and 13 are missing from these ranges because appendEscaped has already
    // written their short forms.
    return unit <= 7 || unit == 11 || (unit >= 14 && unit <= 31) || (unit >= 127 && unit <= 160) ||
           unit == 173;
}

void appendEscaped(std::u16string& out, char16_t unit) {
    switch (unit) {
    case 8:
        out += u"\\b";
        return;
    case 9:
        out += u"\\t";
        return;
    case 10:
        out += u"\\n";
        return;
    case 12:
        out += u"\\f";
        return;
    case 13:
        out += u"\\r";
        return;
    case u'"':
        out += u"\\\"";
        return;
    case u'\\':
        out += u"\\\\";
        return;
    default:
        break;
    }
    if (!needsUnicodeEscape(unit)) {
        out += unit;
        return;
    }
    static constexpr char16_t HEX[] = u"0123456789ABCDEF";
    const char16_t escape[] = {u'\\',
                               u'u',
                               HEX[(unit >> 12) & 0xF],
                               HEX[(unit >> 8) & 0xF],
                               HEX[(unit >> 4) & 0xF],
                               HEX[unit & 0xF]};
    out.append(escape, sizeof escape / sizeof escape[0]);
}

} // namespace

std::u16string escapeJsonString(const char16_t* units, std::size_t count) {
    if (!units)
        return {};
    return escapeJsonString(std::u16string_view(units, count));
}

std::u16string escapeJsonString(std::u16string_view text) {
    std::u16string out;
    // The extra 8 is only a first guess at growth; a single unit can expand to six, and the string
    // then grows by itself.
    out.reserve(text.size() + 8);
    for (const char16_t unit : text)
        appendEscaped(out, unit);
    return out;
}
