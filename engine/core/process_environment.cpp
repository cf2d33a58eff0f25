// The working folder and environment variables as wide strings, and "${NAME}" expansion.
#include "engine/core/process_environment.h"

#include "engine/core/utf.h"
#include "platform/environment.h"

std::u16string currentDirectory() {
    return utf8ToUtf16(kq::platform::workingDirectory());
}

std::u16string getEnvironmentVariable(std::u16string_view name) {
    // A name the system cannot hold (empty, or with '=' or NUL in it) is never set.
    constexpr std::u16string_view FORBIDDEN(u"=\0", 2);
    if (name.empty() || name.find_first_of(FORBIDDEN) != std::u16string_view::npos)
        return {};
    const auto value = kq::platform::environmentVariable(utf16ToUtf8(name));
    return value ? utf8ToUtf16(*value) : std::u16string();
}

namespace {

// depth counts the values being expanded around this text and lookups the values one call may
// still look up; a reference met at the maximum depth, with no lookup left or with the result
// already at its length limit is copied as it stands, so a variable whose value names itself,
// once or many times, ends there.
void expandInto(std::u16string& out, std::u16string_view text, int depth, int& lookups) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != u'$' || i + 1 == text.size()) {
            out += text[i++];
            continue;
        }
        if (text[i + 1] != u'{') {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        const std::size_t close = text.find(u'}', i + 2);
        if (close == std::u16string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        if (depth >= ENV_EXPANSION_MAX_DEPTH || lookups == 0 ||
            out.size() >= ENV_EXPANSION_MAX_LENGTH) {
            out.append(text.substr(i, close + 1 - i));
        } else {
            --lookups;
            expandInto(out, getEnvironmentVariable(text.substr(i + 2, close - i - 2)), depth + 1,
                       lookups);
        }
        i = close + 1;
    }
}

} // namespace

std::u16string expandEnvironmentVariables(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    int lookups = ENV_EXPANSION_MAX_LOOKUPS;
    expandInto(out, text, 0, lookups);
    return out;
}
