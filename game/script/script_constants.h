// The 44 script constants: names a story argument may give in place of a literal, and the
// texts they start from. The application holds the current texts; the story commands look the
// names up and substitute.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct ScriptConstant {
    const char16_t* name;
    const char16_t* defaultText;
};

constexpr int SCRIPT_CONSTANTS = 44;
// A text's units: 31 of text and the terminator.
constexpr std::size_t SCRIPT_CONSTANT_UNITS = 32;

// Slot order: picture x positions, blend modes, editions, trophy indexes.
const std::array<ScriptConstant, SCRIPT_CONSTANTS>& scriptConstantTable();
// The lengths (bit n: some name has n units) and the first units (bit c - 'A' of 'A'..'Z') of
// the names; the table's source checks them against the names.
constexpr std::uint32_t SCRIPT_CONSTANT_NAME_LENGTHS = 0x3FFC0;
constexpr std::uint32_t SCRIPT_CONSTANT_FIRST_UNITS =
    (1u << ('B' - 'A')) | (1u << ('P' - 'A')) | (1u << ('T' - 'A')) | (1u << ('V' - 'A'));
// False for a text no name can equal, by its length and first unit: nearly every argument is
// told apart this way without a comparison.
inline bool mayNameScriptConstant(std::u16string_view text) {
    if (text.size() >= 32 || !((SCRIPT_CONSTANT_NAME_LENGTHS >> text.size()) & 1u))
        return false;
    const std::uint32_t first = std::uint32_t(text[0]) - 'A';
    return first < 26 && ((SCRIPT_CONSTANT_FIRST_UNITS >> first) & 1u);
}
// The index of the name, 0..43; -1 for a name the table does not hold (names match whole and
// case-sensitively).
int findScriptConstant(std::u16string_view name);
// Overwrites a text of SCRIPT_CONSTANT_UNITS units with at most 31 units and a terminator;
// nothing past the 32 units is written.
void writeStoryConstant(char16_t* slot, std::u16string_view text);
