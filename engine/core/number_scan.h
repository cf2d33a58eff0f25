// The decimal number scanner shared by the JSON reader, the data-tree value and the story
// commands: "-12", "1.5e2", "12px" (stops at the first unit that is no part of a number).
#pragma once

#include <cstdint>
#include <string_view>

struct NumberScanResult {
    std::uint8_t isFloat = 0;   // 1 when the text had fraction or exponent digits
    std::uint8_t isInteger = 0; // 1 when the text was a plain integer
    std::int32_t intValue = 0;  // low 32 bits of the integer, or the float truncated
    float floatValue = 0.0f;
};

// At most the first NUMBER_SCAN_MAX_UNITS units are looked at; a longer or negative length
// counts as that many.
constexpr std::int32_t NUMBER_SCAN_MAX_UNITS = 128;
// The scanner accumulates the first 18 integer digits and the first 9 fraction digits exactly.
constexpr int NUMBER_SCAN_INTEGER_DIGITS = 18;
constexpr int NUMBER_SCAN_FRACTION_DIGITS = 9;

NumberScanResult parseNumber(const char16_t* units, std::int32_t length);
NumberScanResult parseNumberBytes(const char* bytes, std::int32_t length);
std::int32_t parseInt(std::u16string_view text);
float parseFloat(std::u16string_view text);
