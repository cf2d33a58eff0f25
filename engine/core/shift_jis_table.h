// The code page 932 (Shift-JIS) table: every mapped code with its Unicode value, held twice so
// that both directions are one halving search over 16-bit keys.
#pragma once

#include <cstddef>
#include <cstdint>

// 191 single-byte codes (stored as the byte) and 7724 double-byte codes (lead * 256 + trail).
constexpr std::size_t SHIFT_JIS_TABLE_SIZE = 7915;

struct ShiftJisTable {
    // Shift-JIS codes, strictly ascending, and the Unicode value of each at the same index.
    std::uint16_t codeKeys[SHIFT_JIS_TABLE_SIZE];
    std::uint16_t codeUnicode[SHIFT_JIS_TABLE_SIZE];
    // Unicode values ascending (equal values by ascending code), and the code of each.
    std::uint16_t unicodeKeys[SHIFT_JIS_TABLE_SIZE];
    std::uint16_t unicodeCodes[SHIFT_JIS_TABLE_SIZE];
};

extern const ShiftJisTable shiftJisTable;
