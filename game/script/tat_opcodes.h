// The script machine's instruction set: one opcode byte, then its operands. The interpreter,
// the assembler and the disassembler all read the one table below, so an opcode's name and
// operand shape are written down once.
#pragma once

#include <cstddef>
#include <cstdint>

enum TatOpcode : std::uint8_t {
    OP_NOP = 0,
    OP_POPN = 1,
    OP_POP = 2,
    OP_DUP = 3,
    OP_PUSH_NULL = 4,
    OP_PUSH_FALSE = 5,
    OP_PUSH_TRUE = 6,
    OP_PUSH_INT0 = 7,
    OP_PUSH_INT1 = 8,
    OP_PUSH_FIXED0 = 9,
    OP_PUSH_FIXED1 = 10,
    OP_PUSH_EMPTY_STRING = 11,
    OP_PUSH_INT = 12,
    OP_PUSH_FIXED = 13,
    OP_PUSH_STRING = 14,
    OP_PUSH_FUNCTION = 15,
    OP_PUSH_ARRAY = 16,
    OP_PUSH_SELF = 17,
    // 18 is undefined.
    OP_LOAD_LOCAL = 19,
    OP_LOAD_GLOBAL = 20,
    OP_STORE_LOCAL = 21,
    OP_STORE_GLOBAL = 22,
    OP_ADD = 23,
    OP_SUB = 24,
    OP_MUL = 25,
    OP_DIV = 26,
    OP_MOD = 27,
    // 28 is undefined.
    OP_BNOT = 29,
    OP_BAND = 30,
    OP_BOR = 31,
    OP_BXOR = 32,
    OP_SHL = 33,
    OP_SHR = 34,
    OP_EQ = 35,
    OP_NE = 36,
    OP_GT = 37,
    OP_GE = 38,
    OP_LT = 39,
    OP_LE = 40,
    OP_NOT = 41,
    OP_INDEX = 42,
    OP_RESOLVE = 43,
    OP_CALL = 44,
    OP_RET = 45,
    OP_ENTER = 46,
    OP_JMP = 47,
    OP_JT = 48,
    OP_JF = 49,
    OP_SWITCH = 50,
    OP_TO_BOOL = 51,
};

// One past the highest defined opcode.
constexpr std::size_t TAT_OPCODE_COUNT = 52;

// How an instruction's operands follow its opcode. s32 and u16 are most significant first.
enum class TatOperands : std::uint8_t {
    NONE,      // nothing
    BYTE,      // one unsigned byte
    BYTE_BYTE, // two unsigned bytes
    S32,       // one signed 32-bit word
    S32_S32,   // two signed 32-bit words
    SWITCH,    // u16 n, then n s32 displacements, each relative to its own position
};

struct TatOpcodeInfo {
    // The listing name (the enumerator without "OP_"); null for an undefined opcode.
    const char* name = nullptr;
    TatOperands operands = TatOperands::NONE;
    // Whether the s32 operand is a jump displacement relative to the operand's own position.
    bool jump = false;
};

// The row of any byte: undefined bytes give a row without a name.
const TatOpcodeInfo& tatOpcodeInfo(std::uint8_t opcode);
bool tatOpcodeDefined(std::uint8_t opcode);
// The opcode of a listing name (exact, upper case), or -1.
std::int32_t tatOpcodeByName(const char* name, std::size_t length);
// Bytes after the opcode for the fixed shapes; a SWITCH's table length depends on its count,
// so this answers 2 for it.
std::size_t tatOperandBytes(TatOperands operands);

// An s32 operand at p, most significant byte first.
inline std::int32_t tatReadS32(const std::uint8_t* p) {
    return static_cast<std::int32_t>((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                     (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]));
}
