/*
 * Builds script code in memory from instruction calls and lays it out into a script record; a
 * reader on top of it turns a text listing into those same calls. Instructions append to one code
 * buffer, while strings, globals, arrays and functions collect in the image sections under indices
 * given in order of first appearance. Jump and function operands go out as zeros with a fixup, and
 * finish patches them once the whole code is known. Errors do not stop the building: the first one
 * is kept and makes finish refuse. A listing passes line by line through tokenize, ListingReader
 * and the assembler, then through finish.
 */
#include "tools/writers/tat_assembler.h"

#include <charconv>
#include <optional>

#include "engine/core/utf.h"

namespace {

// Overwrites four bytes that must already exist, high byte first: 258 is stored as 00 00 01 02.
// Both emitS32 and the patching in finish come through here, so the byte order of s32 operands is
// set in this one place.
void putS32(std::vector<std::uint8_t>& code, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    code[at] = static_cast<std::uint8_t>(v >> 24);
    code[at + 1] = static_cast<std::uint8_t>(v >> 16);
    code[at + 2] = static_cast<std::uint8_t>(v >> 8);
    code[at + 3] = static_cast<std::uint8_t>(v);
}

} // namespace

TatAssembler::TatAssembler() {
    // Takes index 0 before any other text can, because ensureMain and beginFunction write 0 as the
    // main function's name without looking it up.
    string(u"");
}

void TatAssembler::fail(std::string message) {
    // The first message wins, since later failures are often consequences of it.
    if (m_error.empty())
        m_error = std::move(message);
}

void TatAssembler::emitS32(std::int32_t value) {
    const std::size_t at = m_code.size();
    m_code.resize(at + 4);
    putS32(m_code, at, value);
}

void TatAssembler::ensureMain() {
    // Must run before the first code byte is written: the implicit main is recorded at code offset
    // 0. Once any function exists this does nothing.
    if (m_sections.functions.empty())
        m_sections.functions.push_back({0, 0, 0});
}

void TatAssembler::op(TatOpcode opcode) {
    ensureMain();
    emit(opcode);
}

void TatAssembler::popn(std::uint8_t n) {
    op(OP_POPN);
    emit(n);
}

void TatAssembler::opS32(TatOpcode opcode, std::int32_t operand) {
    op(opcode);
    emitS32(operand);
}

void TatAssembler::pushInt(std::int32_t value) {
    opS32(OP_PUSH_INT, value);
}

void TatAssembler::pushFixed(std::int32_t raw) {
    opS32(OP_PUSH_FIXED, raw);
}

void TatAssembler::pushString(std::u16string_view text) {
    // The text is interned, so pushing the same string twice writes the same index and stores the
    // text once.
    opS32(OP_PUSH_STRING, static_cast<std::int32_t>(string(text)));
}

void TatAssembler::pushFunction(std::u16string_view name) {
    op(OP_PUSH_FUNCTION);
    // Recorded after op has written the opcode, so that the current size is the operand's offset
    // and not the opcode's. The zeros below hold the place until finish writes the function's
    // index there.
    m_fixups.push_back({m_code.size(), utf16ToUtf8(name), true});
    emitS32(0);
}

void TatAssembler::pushArray(std::u16string_view name) {
    // Looked up at once, with no fixup, so an array has to be declared before the code that pushes
    // it. An unknown name still writes an operand of 0 and so keeps the instruction's length.
    const auto found = m_arrays.find(std::u16string(name));
    if (found == m_arrays.end())
        fail("undefined array " + utf16ToUtf8(name));
    opS32(OP_PUSH_ARRAY, found == m_arrays.end() ? 0 : static_cast<std::int32_t>(found->second));
}

void TatAssembler::loadLocal(std::int32_t slot) {
    opS32(OP_LOAD_LOCAL, slot);
}

void TatAssembler::storeLocal(std::int32_t slot) {
    opS32(OP_STORE_LOCAL, slot);
}

void TatAssembler::loadGlobal(std::u16string_view name) {
    // The first use of a global's name declares it, so no separate declaration is needed before a
    // load or a store.
    opS32(OP_LOAD_GLOBAL, static_cast<std::int32_t>(global(name)));
}

void TatAssembler::storeGlobal(std::u16string_view name) {
    opS32(OP_STORE_GLOBAL, static_cast<std::int32_t>(global(name)));
}

void TatAssembler::call(std::uint8_t argc, std::uint8_t results) {
    op(OP_CALL);
    emit(argc);
    emit(results);
}

void TatAssembler::enter(std::int32_t params, std::int32_t locals) {
    op(OP_ENTER);
    emitS32(params);
    emitS32(locals);
}

void TatAssembler::jump(TatOpcode opcode, std::string_view label) {
    op(opcode);
    // The displacement that finish writes counts from the operand itself, not from the end of the
    // instruction. A jump whose opcode is at 0 has its operand at 1; with its label at 5, right
    // behind it, the displacement is 4.
    m_fixups.push_back({m_code.size(), std::string(label), false});
    emitS32(0);
}

void TatAssembler::switchTable(const std::vector<std::string>& labels) {
    op(OP_SWITCH);
    // The entry count takes two bytes, high byte first, which leaves room for 65535 entries; the
    // listing reader refuses longer tables before it calls this.
    emit(static_cast<std::uint8_t>(labels.size() >> 8));
    emit(static_cast<std::uint8_t>(labels.size()));
    for (const std::string& name : labels) {
        // Each entry gets its own fixup and so counts from its own offset. Two neighbouring
        // entries for the same label differ by 4: with entries at 3 and 7 and the label at 11 they
        // hold 8 and 4.
        m_fixups.push_back({m_code.size(), name, false});
        emitS32(0);
    }
}

void TatAssembler::switchRaw(const std::vector<std::int32_t>& displacements) {
    op(OP_SWITCH);
    emit(static_cast<std::uint8_t>(displacements.size() >> 8));
    emit(static_cast<std::uint8_t>(displacements.size()));
    for (const std::int32_t d : displacements)
        emitS32(d);
}

void TatAssembler::bytes(const std::vector<std::uint8_t>& raw) {
    // Raw bytes need a function to belong to, just as instructions do. They are appended as given,
    // and no fixup is made for operands among them.
    ensureMain();
    m_code.insert(m_code.end(), raw.begin(), raw.end());
}

void TatAssembler::label(std::string_view name) {
    // Jump labels share one set of names over the whole code, not one per function, so two
    // functions cannot both define "done". On a repeat the first offset stays in the map.
    if (!m_labels.emplace(std::string(name), m_code.size()).second)
        fail("label " + std::string(name) + " defined twice");
}

void TatAssembler::beginFunction(std::u16string_view name, std::int32_t params,
                                 std::int32_t locals) {
    // Asked before the push below. If instructions came earlier, the implicit main already exists,
    // and this function gets index 1 or higher and keeps its name.
    const bool main = m_sections.functions.empty();
    const auto index = static_cast<std::uint32_t>(m_sections.functions.size());
    // The entry has to be in place before enter is called, or ensureMain would add an implicit
    // main in front of it. The length stays 0 until finish knows where the function ends.
    m_sections.functions.push_back(
        {main ? 0u : string(name), static_cast<std::uint32_t>(m_code.size()), 0});
    // Main is registered under its given name too, so pushFunction can refer to it although the
    // image stores it with the empty name.
    if (!m_functions.emplace(std::u16string(name), index).second)
        fail("function " + utf16ToUtf8(name) + " defined twice");
    enter(params, locals);
}

void TatAssembler::array(std::u16string_view name, const std::vector<TatValue>& elements) {
    const auto index = static_cast<std::uint32_t>(m_sections.arrays.size());
    if (!m_arrays.emplace(std::u16string(name), index).second)
        fail("array " + utf16ToUtf8(name) + " defined twice");
    m_sections.arrays.push_back(elements);
}

TatValue TatAssembler::stringElement(std::u16string_view text) {
    return tatReference(TAT_STRING, TAT_NATIVE_SCRIPT, string(text));
}

std::uint32_t TatAssembler::string(std::u16string_view text) {
    // The map offers the next free index and keeps the old one if the text is already there: after
    // the constructor the first new text gets 1, and asking for it again returns 1 and adds
    // nothing.
    const auto [at, added] = m_strings.emplace(
        std::u16string(text), static_cast<std::uint32_t>(m_sections.strings.size()));
    if (added)
        m_sections.strings.emplace_back(text);
    return at->second;
}

std::uint32_t TatAssembler::global(std::u16string_view name) {
    // Two indices are in play: the list of globals stores the name's string index, while callers
    // get the position in that list, which is what the load and store operands hold.
    const std::uint32_t text = string(name);
    const auto [at, added] = m_globals.emplace(
        std::u16string(name), static_cast<std::uint32_t>(m_sections.globalNames.size()));
    if (added)
        m_sections.globalNames.push_back(text);
    return at->second;
}

void TatAssembler::tagLabel(std::u16string_view name) {
    // Kept apart from the jump labels: a tag label cannot be the target of jump, and the same name
    // may stand in both.
    m_sections.labels.push_back({string(name), static_cast<std::uint32_t>(m_code.size())});
}

bool TatAssembler::finish(TatScriptRecord& record, std::u16string_view sourceName,
                          const DateTime& compiledAt) {
    // Gives an empty script its one function, with a length of 0.
    ensureMain();
    for (const Fixup& fixup : m_fixups) {
        // A function operand is the function's index, not a displacement. Its name was stored as
        // UTF-8 to share the fixup's field with jump labels, so it is converted back for the
        // lookup.
        if (fixup.function) {
            const auto found = m_functions.find(utf8ToUtf16(fixup.name));
            if (found == m_functions.end())
                fail("undefined function " + fixup.name);
            else
                putS32(m_code, fixup.at, static_cast<std::int32_t>(found->second));
            continue;
        }
        const auto found = m_labels.find(fixup.name);
        if (found == m_labels.end())
            fail("undefined label " + fixup.name);
        else
            putS32(m_code, fixup.at,
                   static_cast<std::int32_t>(found->second) - static_cast<std::int32_t>(fixup.at));
    }
    // Leaves before the record is touched, so an undefined name does not alter what the caller
    // passed in.
    if (!m_error.empty())
        return false;
    auto& functions = m_sections.functions;
    // A function runs up to the start of the next one, and the last to the end of the code. With
    // starts at 0 and 20 and 50 bytes of code the lengths are 20 and 30. This relies on functions
    // being listed in code order, as beginFunction appends them.
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const std::size_t end =
            i + 1 < functions.size() ? functions[i + 1].codeOffset : m_code.size();
        functions[i].codeLength = static_cast<std::uint32_t>(end - functions[i].codeOffset);
    }
    record.code.clear();
    record.code.writeBytes(m_code.data(), m_code.size());
    // A path the caller has already set is kept.
    if (record.sourcePath.empty())
        record.sourcePath.assign(sourceName);
    if (!layoutTatImage(record, m_sections, sourceName, compiledAt)) {
        fail("the image does not lay out");
        return false;
    }
    return true;
}

// ---- the listing reader ----

namespace {

// One piece of a listing line. A number keeps its spelling in text as well, so that messages can
// quote it; a fixed number has its value in real and leaves number at 0.
struct Token {
    enum Kind { WORD, NUMBER, STRING } kind = WORD;
    std::string text; // a word, or a string's UTF-8 text
    std::int64_t number = 0;
    bool fixed = false; // a number written with a '.'
    double real = 0;
};

// Splits a line into tokens; false with why on a malformed one. A '#' outside a string ends
// the line.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Commas count as blanks, so operands may be separated either way, and a carriage return
        // before the newline is dropped.
        if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token token;
        if (c == '"') {
            token.kind = Token::STRING;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash before n gives a newline; before any other character it gives that
                // character, which is how a quote or a backslash gets into a string.
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    token.text += e == 'n' ? '\n' : e;
                } else {
                    token.text += d;
                }
            }
            if (!closed) {
                why = "unclosed string";
                return false;
            }
            out.push_back(std::move(token));
            continue;
        }
        // The character here is no separator, quote or '#', so the token has at least one
        // character and t[0] and t.back() can be read.
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
               line[i] != ',' && line[i] != '#' && line[i] != '"')
            ++i;
        token.text.assign(line.substr(start, i - start));
        const std::string& t = token.text;
        const bool negative = t[0] == '-';
        // The sign is taken off first so that it works for hexadecimal too: -0x10 gives -16. A
        // lone "-" or a spelling like ".5" does not start with a digit and stays a word.
        const std::string_view digits = std::string_view(t).substr(negative ? 1 : 0);
        // "name:" is a jump label whatever it is made of: the disassembly names lines by offset.
        if (t.back() != ':' && !digits.empty() && digits[0] >= '0' && digits[0] <= '9') {
            token.kind = Token::NUMBER;
            std::int64_t value = 0;
            std::from_chars_result r{};
            // from_chars does not accept the 0x prefix, so it is skipped. A bare "0x" falls
            // through to the decimal case and is refused because the x is left over.
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
                r = std::from_chars(digits.data() + 2, digits.data() + digits.size(), value, 16);
            } else if (digits.find('.') != std::string_view::npos) {
                double real = 0;
                const auto rr = std::from_chars(digits.data(), digits.data() + digits.size(), real);
                r = {rr.ptr, rr.ec};
                token.fixed = true;
                token.real = negative ? -real : real;
            } else {
                r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            }
            // A fixed number has 16 integer bits.
            const bool fixedRange =
                !token.fixed || (token.real >= -32768.0 && token.real < 32768.0);
            // The whole token must be used up: "12abc" parses as 12 but stops early and is refused
            // instead of being cut short.
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !fixedRange) {
                why = "bad number " + t;
                return false;
            }
            token.number = negative ? -value : value;
        }
        out.push_back(std::move(token));
    }
    return true;
}

// Turns the tokens of one line into assembler calls. Errors of syntax go to the caller's why
// string with a false result; errors found by the assembler, such as a repeated label, stay in the
// assembler and line still returns true.
class ListingReader {
public:
    explicit ListingReader(TatAssembler& a) : m_a(a) {}

    bool line(std::vector<Token> tokens, std::string& why) {
        // Points at the caller's string, so bad may only be used while this call runs.
        m_why = &why;
        std::size_t first = 0;
        if (!tokens.empty() && tokens[0].kind != Token::STRING && tokens[0].text.size() > 1 &&
            tokens[0].text.back() == ':') {
            // Defined before the rest of the line is assembled, so the label marks the instruction
            // that follows it on the same line.
            m_a.label(std::string_view(tokens[0].text).substr(0, tokens[0].text.size() - 1));
            first = 1;
        }
        if (first == tokens.size())
            return true;
        // The instruction or directive ends up at index 0, and its operands count from 1 in all
        // the helpers below.
        m_tokens.assign(tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.end());
        const std::string& head = m_tokens[0].text;
        if (m_tokens[0].kind != Token::WORD)
            return bad("expected an instruction, found " + head);
        if (head[0] == '.')
            return directive(head);
        const std::int32_t opcode = tatOpcodeByName(head.data(), head.size());
        if (opcode < 0)
            return bad("unknown instruction " + head);
        return instruction(static_cast<TatOpcode>(opcode));
    }

private:
    bool bad(std::string why) {
        *m_why = std::move(why);
        return false;
    }
    bool count(std::size_t operands) {
        if (m_tokens.size() - 1 == operands)
            return true;
        return bad(m_tokens[0].text + " takes " + std::to_string(operands) + " operand" +
                   (operands == 1 ? "" : "s"));
    }
    // Fixed numbers are refused here even when they are whole, such as 2.0. The range is checked
    // on the 64-bit value before it is narrowed.
    std::optional<std::int32_t> number(std::size_t i, std::int64_t low, std::int64_t high) {
        const Token& t = m_tokens[i];
        if (t.kind != Token::NUMBER || t.fixed || t.number < low || t.number > high) {
            bad("bad operand " + t.text + " of " + m_tokens[0].text);
            return std::nullopt;
        }
        return static_cast<std::int32_t>(t.number);
    }
    // The range covers both signed and unsigned spellings of 32 bits: 0xFFFFFFFF is accepted and
    // becomes -1.
    std::optional<std::int32_t> s32(std::size_t i) { return number(i, INT32_MIN, UINT32_MAX); }
    std::u16string text(std::size_t i) const { return utf8ToUtf16(m_tokens[i].text); }
    bool isNumber(std::size_t i) const { return m_tokens[i].kind == Token::NUMBER; }
    bool isWord(std::size_t i) const { return m_tokens[i].kind == Token::WORD; }

    bool instruction(TatOpcode opcode) {
        const TatOpcodeInfo& info = tatOpcodeInfo(opcode);
        switch (info.operands) {
        case TatOperands::NONE:
            if (!count(0))
                return false;
            m_a.op(opcode);
            return true;
        case TatOperands::BYTE: {
            if (!count(1))
                return false;
            const auto n = number(1, 0, 255);
            // popn, and likewise call and enter below, writes its own opcode and not the one
            // looked up, so each of these operand layouts must belong to that single instruction.
            if (n)
                m_a.popn(static_cast<std::uint8_t>(*n));
            return n.has_value();
        }
        case TatOperands::BYTE_BYTE: {
            if (!count(2))
                return false;
            const auto argc = number(1, 0, 255);
            // Read only if the first operand was good, because bad overwrites the message and the
            // first fault should be the one reported.
            const auto results = argc ? number(2, 0, 255) : std::nullopt;
            if (results)
                m_a.call(static_cast<std::uint8_t>(*argc), static_cast<std::uint8_t>(*results));
            return results.has_value();
        }
        case TatOperands::S32_S32: {
            if (!count(2))
                return false;
            const auto p = s32(1);
            const auto l = p ? s32(2) : std::nullopt;
            if (l)
                m_a.enter(*p, *l);
            return l.has_value();
        }
        case TatOperands::SWITCH:
            return switchOperands();
        case TatOperands::S32:
            break;
        }
        if (!count(1))
            return false;
        if (isNumber(1)) {
            // With a point the operand is a value, without one it is the raw form: "PUSH_FIXED
            // 1.5" and "PUSH_FIXED 6144" write the same operand.
            const auto v = opcode == OP_PUSH_FIXED && m_tokens[1].fixed
                               ? std::optional<std::int32_t>(fixedRaw(m_tokens[1]))
                               : s32(1);
            if (v)
                m_a.opS32(opcode, *v);
            return v.has_value();
        }
        switch (opcode) {
        case OP_PUSH_STRING:
            m_a.pushString(text(1));
            return true;
        case OP_PUSH_FUNCTION:
            m_a.pushFunction(text(1));
            return true;
        case OP_PUSH_ARRAY:
            m_a.pushArray(text(1));
            return true;
        case OP_LOAD_GLOBAL:
            m_a.loadGlobal(text(1));
            return true;
        case OP_STORE_GLOBAL:
            m_a.storeGlobal(text(1));
            return true;
        case OP_JMP:
        case OP_JT:
        case OP_JF:
            // A jump target must be a bare word; a quoted string drops out of the switch to the
            // error below. The name operands above may be quoted or bare.
            if (!isWord(1))
                break;
            m_a.jump(opcode, m_tokens[1].text);
            return true;
        default:
            break;
        }
        return bad("bad operand " + m_tokens[1].text + " of " + m_tokens[0].text);
    }
    static std::int32_t fixedRaw(const Token& t) {
        // Twelve fraction bits: 1.5 becomes 6144. The cast cuts toward zero, and the range check
        // in tokenize keeps the product within 32 bits.
        return static_cast<std::int32_t>(t.real * 4096.0);
    }
    bool switchOperands() {
        const std::size_t n = m_tokens.size() - 1;
        if (n > 0xFFFF)
            return bad("too many SWITCH entries");
        // The first entry decides for the whole table, and mixing labels with numbers is refused.
        // With no entries the raw form writes a count of 0.
        bool labels = n > 0 && isWord(1);
        std::vector<std::string> names;
        std::vector<std::int32_t> raw;
        for (std::size_t i = 1; i <= n; ++i) {
            if (labels) {
                if (!isWord(i))
                    return bad("bad SWITCH entry " + m_tokens[i].text);
                names.push_back(m_tokens[i].text);
            } else {
                const auto v = s32(i);
                if (!v)
                    return false;
                raw.push_back(*v);
            }
        }
        if (labels)
            m_a.switchTable(names);
        else
            m_a.switchRaw(raw);
        return true;
    }
    bool name(std::size_t i) {
        // A bare number as an operand means a raw index, so it cannot serve as a name. Quoted, as
        // in "12", it is a string token and is accepted.
        if (m_tokens[i].kind == Token::NUMBER)
            return bad("expected a name, found " + m_tokens[i].text);
        return true;
    }
    bool directive(const std::string& head) {
        if (head == ".function") {
            if (!count(3) || !name(1))
                return false;
            const auto p = s32(2);
            const auto l = p ? s32(3) : std::nullopt;
            if (l)
                m_a.beginFunction(text(1), *p, *l);
            return l.has_value();
        }
        if (head == ".global" || head == ".label") {
            if (!count(1) || !name(1))
                return false;
            // Declaring a global ahead of its use fixes its index by the order of these lines;
            // declaring it again changes nothing.
            if (head == ".global")
                m_a.global(text(1));
            else
                m_a.tagLabel(text(1));
            return true;
        }
        if (head == ".byte") {
            // Collected first, so a bad value leaves the code without any bytes of this line.
            std::vector<std::uint8_t> raw;
            for (std::size_t i = 1; i < m_tokens.size(); ++i) {
                const auto v = number(i, 0, 255);
                if (!v)
                    return false;
                raw.push_back(static_cast<std::uint8_t>(*v));
            }
            m_a.bytes(raw);
            return true;
        }
        if (head == ".array") {
            if (m_tokens.size() < 2 || !name(1))
                return bad(".array takes a name and its values");
            std::vector<TatValue> elements;
            for (std::size_t i = 2; i < m_tokens.size(); ++i) {
                const Token& t = m_tokens[i];
                // The kind is tested before the spelling, so a quoted "null" is a string element
                // and a bare null is the null value.
                if (t.kind == Token::STRING)
                    elements.push_back(m_a.stringElement(utf8ToUtf16(t.text)));
                else if (t.kind == Token::NUMBER && t.fixed)
                    elements.push_back(tatFixed(fixedRaw(t)));
                else if (t.kind == Token::NUMBER)
                    elements.push_back(tatInt(static_cast<std::int32_t>(t.number)));
                else if (t.text == "null")
                    elements.push_back(TAT_NULL_VALUE);
                else if (t.text == "true")
                    elements.push_back(TAT_TRUE_VALUE);
                else if (t.text == "false")
                    elements.push_back(TAT_FALSE_VALUE);
                else
                    return bad("bad array value " + t.text);
            }
            m_a.array(text(1), elements);
            return true;
        }
        return bad("unknown directive " + head);
    }

    TatAssembler& m_a;
    std::vector<Token> m_tokens;
    std::string* m_why = nullptr;
};

} // namespace

TatListingResult assembleTatListing(std::string_view text, TatScriptRecord& record,
                                    std::u16string_view sourceName, const DateTime& compiledAt) {
    TatAssembler assembler;
    ListingReader reader(assembler);
    TatListingResult result;
    std::int32_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line needs no newline at its end: the rest of the text becomes empty and the
        // loop stops after it.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        std::vector<Token> tokens;
        std::string why;
        // The assembler's own error is checked after each line, so that a repeated label or an
        // unknown array is reported with the line that caused it.
        if (!tokenize(line, tokens, why) || !reader.line(std::move(tokens), why) ||
            !assembler.error().empty()) {
            result.line = number;
            result.error =
                "line " + std::to_string(number) + ": " + (why.empty() ? assembler.error() : why);
            return result;
        }
    }
    // Undefined jump labels and functions show up only here, since they may be defined later in
    // the listing; such an error names no line and leaves result.line at 0.
    if (!assembler.finish(record, sourceName, compiledAt)) {
        result.error = assembler.error();
        return result;
    }
    result.ok = true;
    return result;
}
