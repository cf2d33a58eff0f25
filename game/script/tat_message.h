// The script system's message buffer: every run-time diagnostic of the machine is written here,
// each replacing the one before. Nothing in the program shows it; tests and tools read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The buffer's size in UTF-16 units, the terminator included.
constexpr std::size_t TAT_MESSAGE_UNITS = 1024;

// printf-style formatting (the project's wide rules) cut at 1023 units.
std::u16string formatTatString(const char16_t* format, ...);

// Formats into the message buffer, replacing what it held. Answers the units written, or -1
// when the text was cut (the buffer then holds its first 1023 units).
std::int32_t formatTatMessage(const char16_t* format, ...);
// The buffer's text: the last message, empty before the first.
std::u16string_view tatMessage();

// Sees every message as it is written (the buffer keeps only the last one), so that tests and
// tools can read each line of a fault that writes two. An empty function removes it.
using TatMessageObserver = std::function<void(std::u16string_view)>;
void setTatMessageObserver(TatMessageObserver observer);
