/*
 * Turns raw player texts into their display form and limits how much of a raw text is kept.
 */
#include "game/profile/profile_text.h"

namespace {

// Searching resumes behind the inserted text, so one pass never decodes its own output:
// "&amp;amp;" becomes "&amp;". An empty from would match forever.
void replaceEvery(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::u16string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

} // namespace

std::u16string unescapeHtmlEntities(std::u16string_view text) {
    std::u16string result(text);
    replaceEvery(result, u"&quot;", u"\"");
    replaceEvery(result, u"&apos;", u"'");
    replaceEvery(result, u"&#039;", u"'");
    replaceEvery(result, u"&amp;", u"&");
    replaceEvery(result, u"&lt;", u"<");
    replaceEvery(result, u"&gt;", u">");
    return result;
}

std::u16string profileDisplayText(std::u16string_view raw) {
    std::u16string text = unescapeHtmlEntities(raw);
    for (char16_t& unit : text)
        if (unit == u'%')
            unit = u'\uFF05';
    return text;
}

std::u16string_view cutProfileText(std::u16string_view text) {
    if (text.size() <= PROFILE_TEXT_LIMIT)
        return text;
    std::size_t length = PROFILE_TEXT_LIMIT;
    // The last kept unit is a high surrogate when its partner falls beyond the limit. The result
    // is a view, valid only as long as the caller's text.
    const char16_t last = text[length - 1];
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    return text.substr(0, length);
}
