// Conversions and edits of wide strings: widening, narrowing, case, replacement, JSON escaping.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One unit per byte, bytes 0x80-0xFF zero-extended (so Latin-1 text survives).
std::u16string widenAscii(const char* text);
std::u16string widenBytes(std::string_view bytes);
// One byte per unit; every unit above 127 becomes '?'.
std::string narrowToAscii(std::u16string_view text);

// Only 'A'-'Z' change; every other unit is copied.
std::u16string toLowerCase(std::u16string_view text);

// Every occurrence of search replaced, left to right, never rescanning inserted text; an empty
// search returns the text unchanged.
std::u16string replaceAll(std::u16string_view text, std::u16string_view search,
                          std::u16string_view replacement);

// The text escaped for the inside of a JSON string literal.
std::u16string escapeJsonString(const char16_t* units, std::size_t count);
std::u16string escapeJsonString(std::u16string_view text);
