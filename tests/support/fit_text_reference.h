// The first form of fitting a text to a width, kept as the reference the one-pass form of
// fitTextToWidth is compared with (in the tests) and measured against (in the benchmarks): every
// candidate, from the longest proper prefix down, is built and measured again with
// RFont::textAdvance, which is quadratic in the text's length.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/font.h"

inline std::u16string fitTextByRemeasuring(RFont& font, float maxWidth, std::u16string_view text,
                                           std::u16string_view suffix) {
    const auto untilTerminator = [](std::u16string_view s) {
        const std::size_t end = s.find(u'\0');
        return end == std::u16string_view::npos ? s : s.substr(0, end);
    };
    text = untilTerminator(text);
    suffix = untilTerminator(suffix);
    if (maxWidth < 0.0f || font.textAdvance(text) <= maxWidth)
        return std::u16string(text);
    std::u16string candidate;
    for (std::size_t n = text.size(); n-- > 0;) {
        candidate.assign(text.substr(0, n));
        candidate.append(suffix);
        if (font.textAdvance(candidate) <= maxWidth)
            return candidate;
    }
    return std::u16string(suffix);
}
