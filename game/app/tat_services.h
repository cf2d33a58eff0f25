// What the script system offers the application's script host: the registration of the story
// commands and the script message buffer. Their first forms live here until the script system
// exists.
#pragma once

#include <cstddef>
#include <string_view>

class TatVM;

// The message buffer's size in UTF-16 units, the terminator included.
constexpr std::size_t TAT_MESSAGE_UNITS = 1024;

// Registers the story commands as the machine's native functions. The commands come with the
// script system; until then this only records the call.
void registerStoryCommands(TatVM& vm);

// Formats into the script message buffer (the project's wide printf rules), replacing what it
// held; output past 1023 units is cut. Answers the units written.
std::size_t formatTatMessage(const char16_t* format, ...);
// The buffer's text: the last message, empty before the first.
std::u16string_view tatMessage();
