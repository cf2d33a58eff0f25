// UTF-8 and UTF-16 conversion at the edges: system calls, logs, the platform seam. Strict and
// never failing: every ill-formed, overlong or surrogate sequence becomes '?'.
#pragma once

#include <string>
#include <string_view>

std::string utf16ToUtf8(std::u16string_view text);
std::u16string utf8ToUtf16(std::string_view text);
