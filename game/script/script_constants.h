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
// The index of the name, 0..43; -1 for a name the table does not hold (names match whole and
// case-sensitively).
int findScriptConstant(std::u16string_view name);
// Overwrites a text of SCRIPT_CONSTANT_UNITS units with at most 31 units and a terminator;
// nothing past the 32 units is written.
void writeStoryConstant(char16_t* slot, std::u16string_view text);
