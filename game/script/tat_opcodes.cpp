/*
 * Answers queries about a script opcode from one constant table in which a row's position is the
 * opcode's byte value. Rows must therefore stay in enum order, and the nameless rows at 18 and 28
 * keep later rows at their index. Lookup by opcode indexes the table directly, while lookup by
 * name scans it.
 */
#include "game/script/tat_opcodes.h"

#include <array>
#include <string_view>

namespace {

using O = TatOperands;

// One row an opcode, in opcode order.
// clang-format off
constexpr std::array<TatOpcodeInfo, TAT_OPCODE_COUNT> OPCODES = {{
    {"NOP", O::NONE},
    {"POPN", O::BYTE},
    {"POP", O::NONE},
    {"DUP", O::NONE},
    {"PUSH_NULL", O::NONE},
    {"PUSH_FALSE", O::NONE},
    {"PUSH_TRUE", O::NONE},
    {"PUSH_INT0", O::NONE},
    {"PUSH_INT1", O::NONE},
    {"PUSH_FIXED0", O::NONE},
    {"PUSH_FIXED1", O::NONE},
    {"PUSH_EMPTY_STRING", O::NONE},
    {"PUSH_INT", O::S32},
    {"PUSH_FIXED", O::S32},
    {"PUSH_STRING", O::S32},
    {"PUSH_FUNCTION", O::S32},
    {"PUSH_ARRAY", O::S32},
    {"PUSH_SELF", O::NONE},
    {nullptr, O::NONE},
    {"LOAD_LOCAL", O::S32},
    {"LOAD_GLOBAL", O::S32},
    {"STORE_LOCAL", O::S32},
    {"STORE_GLOBAL", O::S32},
    {"ADD", O::NONE},
    {"SUB", O::NONE},
    {"MUL", O::NONE},
    {"DIV", O::NONE},
    {"MOD", O::NONE},
    {nullptr, O::NONE},
    {"BNOT", O::NONE},
    {"BAND", O::NONE},
    {"BOR", O::NONE},
    {"BXOR", O::NONE},
    {"SHL", O::NONE},
    {"SHR", O::NONE},
    {"EQ", O::NONE},
    {"NE", O::NONE},
    {"GT", O::NONE},
    {"GE", O::NONE},
    {"LT", O::NONE},
    {"LE", O::NONE},
    {"NOT", O::NONE},
    {"INDEX", O::NONE},
    {"RESOLVE", O::NONE},
    {"CALL", O::BYTE_BYTE},
    {"RET", O::NONE},
    {"ENTER", O::S32_S32},
    {"JMP", O::S32, true},
    {"JT", O::S32, true},
    {"JF", O::S32, true},
    {"SWITCH", O::SWITCH, true},
    {"TO_BOOL", O::NONE},
}};
// clang-format on

constexpr TatOpcodeInfo UNDEFINED{};

} // namespace

const TatOpcodeInfo& tatOpcodeInfo(std::uint8_t opcode) {
    // A byte can reach 255 but the last row is 51, so 52 and up share one static row; the
    // reference stays valid either way.
    return opcode < OPCODES.size() ? OPCODES[opcode] : UNDEFINED;
}

bool tatOpcodeDefined(std::uint8_t opcode) {
    return tatOpcodeInfo(opcode).name != nullptr;
}

std::int32_t tatOpcodeByName(const char* name, std::size_t length) {
    const std::string_view wanted(name, length);
    // The null test must come before the comparison, which would otherwise read through a null
    // pointer at row 18. "SUB" matches at i = 24, its opcode.
    for (std::size_t i = 0; i < OPCODES.size(); ++i)
        if (OPCODES[i].name && wanted == OPCODES[i].name)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::size_t tatOperandBytes(TatOperands operands) {
    switch (operands) {
    case O::NONE:
        return 0;
    case O::BYTE:
        return 1;
    case O::BYTE_BYTE:
        return 2;
    case O::S32:
        return 4;
    case O::S32_S32:
        return 8;
    // Covers the count alone: with n = 3 the displacements add 12 bytes, 14 in all.
    case O::SWITCH:
        return 2;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}
