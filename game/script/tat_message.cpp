/*
 * Formats script messages into one static buffer that each new message overwrites, then hands the
 * observer, if one is set, a view of it. formatTatString applies the same length limit but leaves
 * the buffer alone.
 */
#include "game/script/tat_message.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

#include "engine/core/format.h"

namespace {
char16_t tatMessageBuffer[TAT_MESSAGE_UNITS] = {};
std::size_t tatMessageLength = 0;
TatMessageObserver tatMessageObserver;
} // namespace

std::u16string formatTatString(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::u16string text = formatStringV(format, args);
    va_end(args);
    if (text.size() > TAT_MESSAGE_UNITS - 1)
        text.resize(TAT_MESSAGE_UNITS - 1);
    return text;
}

std::int32_t formatTatMessage(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::u16string text = formatStringV(format, args);
    va_end(args);
    const bool cut = text.size() > TAT_MESSAGE_UNITS - 1;
    tatMessageLength = std::min(text.size(), TAT_MESSAGE_UNITS - 1);
    std::copy_n(text.data(), tatMessageLength, tatMessageBuffer);
    tatMessageBuffer[tatMessageLength] = 0;
    if (tatMessageObserver)
        tatMessageObserver(tatMessage());
    return cut ? -1 : static_cast<std::int32_t>(tatMessageLength);
}

// The view points into the buffer itself, so the next formatTatMessage changes the text under it;
// a caller that keeps a message must copy it.
std::u16string_view tatMessage() {
    return std::u16string_view(tatMessageBuffer, tatMessageLength);
}

void setTatMessageObserver(TatMessageObserver observer) {
    tatMessageObserver = std::move(observer);
}
