// printf-style formatting into bounded strings. The wide form follows the wide-format rules:
// %s and %ls take a wide (char16_t) string, %hs and %S a narrow one, %c a wide unit; exponents
// have at least two digits. Output longer than FORMAT_MAX_UNITS is cut there without error.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// The formatters work in a 2048-unit buffer: at most 2047 units plus the terminator.
constexpr std::size_t FORMAT_MAX_UNITS = 2047;

std::u16string formatString(const char16_t* format, ...);
std::u16string formatStringV(const char16_t* format, va_list args);

// Narrow form over bytes: %s and %hs take a narrow string, %ls and %S a wide one.
std::string formatNarrow(const char* format, ...);
std::string formatNarrowV(const char* format, va_list args);

// "512bytes", "1.0KB", "101KB", "1.0MB", "4.0GB" (KB = 1024 bytes).
std::u16string formatByteSize(std::uint64_t byteCount);
