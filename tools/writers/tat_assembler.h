// Script code written by hand: one call per instruction, named jump labels with forward
// references, functions, interned strings, arrays, globals and tag labels, laid out into a
// script record exactly as compiled code is. The tag syntax reaches only six opcodes, so the
// tests, the fuzz targets and kqtool reach the others through this. The game never links it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"
#include "game/script/tat_image.h"
#include "game/script/tat_opcodes.h"

class TatAssembler {
public:
    // String 0 is the empty string, as in every compiled script.
    TatAssembler();

    // Instructions. Code written before any function belongs to an implicit main function
    // (function 0) that has no ENTER.
    void op(TatOpcode opcode); // an instruction without operands
    void popn(std::uint8_t n);
    void pushInt(std::int32_t value);
    void pushFixed(std::int32_t raw);
    void pushString(std::u16string_view text);
    void pushFunction(std::u16string_view name); // declared before or after
    void pushArray(std::u16string_view name);
    void loadLocal(std::int32_t slot);
    void storeLocal(std::int32_t slot);
    void loadGlobal(std::u16string_view name);
    void storeGlobal(std::u16string_view name);
    void call(std::uint8_t argc, std::uint8_t results);
    void enter(std::int32_t params, std::int32_t locals);
    // JMP, JT or JF to a named jump label, defined before or after.
    void jump(TatOpcode opcode, std::string_view label);
    void switchTable(const std::vector<std::string>& labels);
    // Any opcode with a raw s32 operand (an index, a displacement), or raw bytes.
    void opS32(TatOpcode opcode, std::int32_t operand);
    void bytes(const std::vector<std::uint8_t>& raw);
    // A SWITCH with raw displacements.
    void switchRaw(const std::vector<std::int32_t>& displacements);

    // A jump label at the current offset; a name defined twice is an error.
    void label(std::string_view name);
    // A function from here on: the first is main (function 0, its name stored as ""), each
    // begins with ENTER params, locals.
    void beginFunction(std::u16string_view name, std::int32_t params, std::int32_t locals);
    // A constant array; string elements are written with script index 255 (the owning script).
    void array(std::u16string_view name, const std::vector<TatValue>& elements);
    std::uint32_t string(std::u16string_view text);
    std::uint32_t global(std::u16string_view name);
    void tagLabel(std::u16string_view name);
    // A string element of an array being built.
    TatValue stringElement(std::u16string_view text);

    std::size_t offset() const { return m_code.size(); }
    const std::vector<std::uint8_t>& code() const { return m_code; }

    // Resolves the labels, writes the code into the record's buffer and lays the image out.
    // False with error() naming what is wrong (an undefined label or function, an image that
    // does not fit).
    bool finish(TatScriptRecord& record, std::u16string_view sourceName,
                const DateTime& compiledAt = DateTime{});
    const std::string& error() const { return m_error; }

private:
    struct Fixup {
        std::size_t at;   // the operand's offset
        std::string name; // a jump label, or a function name
        bool function;
    };
    void emit(std::uint8_t byte) { m_code.push_back(byte); }
    void emitS32(std::int32_t value);
    void ensureMain();
    void fail(std::string message);

    std::vector<std::uint8_t> m_code;
    TatImageSections m_sections;
    std::map<std::u16string, std::uint32_t> m_strings;
    std::map<std::u16string, std::uint32_t> m_globals;
    std::map<std::u16string, std::uint32_t> m_arrays;
    std::map<std::u16string, std::uint32_t> m_functions;
    std::map<std::string, std::size_t> m_labels;
    std::vector<Fixup> m_fixups;
    std::string m_error;
};

// A listing read line by line into the assembler's calls: one instruction per line
// ("PUSH_STRING \"KW\"", "CALL 0 0", "JF done"), "name:" for a jump label (an instruction may
// follow it on the line), ".function NAME P L", ".array NAME VALUE...", ".global NAME",
// ".label NAME", ".byte N..." for raw bytes, "#" comments. Operands are numbers (decimal or
// 0x), quoted strings (\" \\ \n), or names; a number where a label, string, array, global or
// function is expected is its raw displacement or index. Array values: numbers (a "." makes
// a fixed number), quoted strings, null, true, false.
struct TatListingResult {
    bool ok = false;
    // "line N: what" for a bad line; the assembler's error for a failed finish.
    std::string error;
    std::int32_t line = 0;
};
TatListingResult assembleTatListing(std::string_view text, TatScriptRecord& record,
                                    std::u16string_view sourceName,
                                    const DateTime& compiledAt = DateTime{});
