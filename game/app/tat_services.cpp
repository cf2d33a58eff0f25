// The first forms of the script system's services to the host: story-command registration and
// the script message buffer.
#include "game/app/tat_services.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "engine/core/call_log.h"
#include "engine/core/format.h"

namespace {
char16_t tatMessageBuffer[TAT_MESSAGE_UNITS] = {};
std::size_t tatMessageLength = 0;
} // namespace

void registerStoryCommands(TatVM&) {
    recordCall("registerStoryCommands");
}

std::size_t formatTatMessage(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::u16string text = formatStringV(format, args);
    va_end(args);
    tatMessageLength = std::min(text.size(), TAT_MESSAGE_UNITS - 1);
    std::copy_n(text.data(), tatMessageLength, tatMessageBuffer);
    tatMessageBuffer[tatMessageLength] = 0;
    return tatMessageLength;
}

std::u16string_view tatMessage() {
    return std::u16string_view(tatMessageBuffer, tatMessageLength);
}
