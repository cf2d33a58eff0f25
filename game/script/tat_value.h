// The script system's value: one 32-bit word whose low four bits carry its kind. Strings,
// functions and arrays refer to entries of a loaded script's image by script and entry index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using TatValue = std::uint32_t;

// Tags: the low four bits when bit 0 is set, else 0 (a raw pointer).
constexpr std::uint32_t TAT_POINTER = 0;
constexpr std::uint32_t TAT_NULL = 1;
constexpr std::uint32_t TAT_TRUE = 3;
constexpr std::uint32_t TAT_FALSE = 5;
constexpr std::uint32_t TAT_INT = 7;
constexpr std::uint32_t TAT_STRING = 9;
constexpr std::uint32_t TAT_FUNCTION = 11;
constexpr std::uint32_t TAT_ARRAY = 13;
constexpr std::uint32_t TAT_FIXED = 15;

// The well-known words.
constexpr TatValue TAT_NULL_VALUE = 1;
constexpr TatValue TAT_TRUE_VALUE = 3;
constexpr TatValue TAT_FALSE_VALUE = 5;
constexpr TatValue TAT_INT_ZERO = 7;
constexpr TatValue TAT_INT_ONE = 0x17;
constexpr TatValue TAT_FIXED_ZERO = 0xF;
constexpr TatValue TAT_FIXED_ONE = 0x1000F;
constexpr TatValue TAT_EMPTY_STRING = 9;

// The script index of natives in function words, and the function index standing for the host.
constexpr std::uint32_t TAT_NATIVE_SCRIPT = 255;
constexpr std::uint32_t TAT_HOST_FUNCTION = 0xFFFFF;
// The host as the caller of a bottom frame: native script, function 0xFFFFF.
constexpr TatValue TAT_HOST_CALLER = 0xFFFFFFFB;
// Fraction bits of a fixed-point number.
constexpr int TAT_FIXED_SHIFT = 12;

constexpr std::uint32_t tatTag(TatValue word) {
    return (word & 1u) ? (word & 0xFu) : TAT_POINTER;
}
// The word shifted right arithmetically by 4, whatever its tag.
constexpr std::int32_t tatPayload(TatValue word) {
    return static_cast<std::int32_t>(word) >> 4;
}
constexpr std::uint32_t tatScriptIndex(TatValue word) {
    return (word >> 4) & 0xFFu;
}
constexpr std::uint32_t tatEntryIndex(TatValue word) {
    return word >> 12;
}
// A string, function or array word.
constexpr TatValue tatReference(std::uint32_t tag, std::uint32_t script, std::uint32_t entry) {
    return (entry << 12) | ((script & 0xFFu) << 4) | (tag & 0xFu);
}
// The word bound to native n.
constexpr TatValue tatNativeWord(std::uint32_t index) {
    return tatReference(TAT_FUNCTION, TAT_NATIVE_SCRIPT, index);
}
constexpr bool tatIsNumber(TatValue word) {
    return tatTag(word) == TAT_INT || tatTag(word) == TAT_FIXED;
}
// Packs a 32-bit result keeping its sign: bits 27..30 are dropped outside the 28-bit range.
constexpr TatValue tatPack(std::int32_t result, std::uint32_t tag) {
    const std::uint32_t r = static_cast<std::uint32_t>(result);
    return (r & 0x80000000u) | ((r & 0x07FFFFFFu) << 4) | tag;
}
constexpr TatValue tatInt(std::int32_t value) {
    return tatPack(value, TAT_INT);
}
// A fixed-point word from its raw 16.12 number.
constexpr TatValue tatFixed(std::int32_t raw) {
    return tatPack(raw, TAT_FIXED);
}
// Null and false are false; everything else (integer 0, fixed 0.0, "") is true.
constexpr bool tatIsTrue(TatValue word) {
    return word != TAT_NULL_VALUE && word != TAT_FALSE_VALUE;
}

// An integer's payload, a fixed number's integer part rounded down, else 0.
constexpr std::int32_t tatToInt(TatValue word) {
    switch (tatTag(word)) {
    case TAT_INT: return tatPayload(word);
    case TAT_FIXED: return static_cast<std::int32_t>(word) >> 16;
    default: return 0;
    }
}
// The raw 16.12 number: a fixed number's payload, an integer's payload times 4096, else 0.
constexpr std::int32_t tatToFixed(TatValue word) {
    switch (tatTag(word)) {
    case TAT_FIXED: return tatPayload(word);
    case TAT_INT: return static_cast<std::int32_t>((word & ~0xFu) << 8);
    default: return 0;
    }
}

// "%d" and "%g".
std::u16string tatIntToText(std::int32_t value);
std::u16string tatRealToText(double value);
// A hexadecimal or binary number read backwards from its last digit to the first character
// that is no digit (an optional sign first); the place factor wraps, so only the last 8
// (hexadecimal) or 32 (binary) digits count.
std::int32_t tatHexTextToInt(std::u16string_view text);
std::int32_t tatBinaryTextToInt(std::u16string_view text);
