/*
 * Walks compiled code from its first byte and writes a text listing, one instruction at a time.
 * Before decoding at an offset it writes marker lines for the functions and tag labels that start
 * there, taking their names from the record's image if there is one. The opcode table gives the
 * name and operand layout, and bytes that do not form a whole instruction are written out singly,
 * so the walk gets to the end of damaged code as well.
 */
#include "game/script/tat_disassembler.h"

#include <cstdint>

#include "engine/core/format.h"
#include "engine/core/utf.h"
#include "game/script/tat_opcodes.h"

namespace {

// A string's text as a listing literal: quotes and backslashes escaped, line ends as \n.
std::string quoted(std::u16string_view text) {
    // Works on UTF-8 bytes: the units of a multi-byte character are all 0x80 or above, so none can
    // be mistaken for a quote, a backslash or a line end.
    std::string out = "\"";
    for (const char c : utf16ToUtf8(text)) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

std::string narrow(const char* format, std::int64_t a = 0, std::int64_t b = 0) {
    return formatNarrow(format, static_cast<long long>(a), static_cast<long long>(b));
}

// Called at instruction starts, so an entry whose offset falls inside an instruction's operands
// gets no marker. Several entries at one offset each get a line, and a name that cannot be found
// is shown as "?".
void marks(const TatScriptRecord& record, std::size_t offset, std::string& out) {
    const TatImage* image = record.image.get();
    if (!image)
        return;
    for (std::uint32_t i = 0; i < image->functionCount(); ++i) {
        const std::optional<TatFunctionEntry> f = image->function(i);
        if (f && f->codeOffset == offset) {
            const std::optional<std::u16string_view> name = image->functionName(i);
            out += "# function " + std::to_string(i) + " " +
                   (name ? quoted(*name) : std::string("?")) + "\n";
        }
    }
    for (std::uint32_t i = 0; i < image->labelCount(); ++i) {
        const std::optional<TatLabelEntry> l = image->label(i);
        if (l && l->codeOffset == offset) {
            const std::optional<std::u16string_view> name = image->string(l->name);
            out += "# label " + (name ? quoted(*name) : std::string("?")) + "\n";
        }
    }
}

} // namespace

std::string disassembleTat(const TatScriptRecord& record) {
    const std::uint8_t* code = record.code.data();
    const std::size_t size = record.code.size();
    std::string out;
    std::size_t pc = 0;
    while (pc < size) {
        marks(record, pc, out);
        const std::uint8_t opcode = code[pc];
        const TatOpcodeInfo& info = tatOpcodeInfo(opcode);
        std::size_t width = tatOperandBytes(info.operands);
        // A switch has a big-endian 16-bit count and then four bytes per entry: a count of 3 gives
        // a width of 14. The count is read only if both its bytes are there.
        if (info.name && info.operands == TatOperands::SWITCH && size - pc - 1 >= 2)
            width = 2 + 4 * ((std::size_t(code[pc + 1]) << 8) | code[pc + 2]);
        std::string line = narrow("%06llX: ", std::int64_t(pc));
        // The width must be checked before any operand is read. On failure just one byte is
        // consumed, and decoding tries again at the next.
        if (!info.name || size - pc - 1 < width) {
            out += line + narrow(".byte 0x%02llX", opcode) + "\n";
            ++pc;
            continue;
        }
        line += info.name;
        const std::uint8_t* p = code + pc + 1;
        std::string comment;
        switch (info.operands) {
        case TatOperands::NONE:
            break;
        case TatOperands::BYTE:
            line += narrow(" %lld", p[0]);
            break;
        case TatOperands::BYTE_BYTE:
            line += narrow(" %lld %lld", p[0], p[1]);
            break;
        case TatOperands::S32: {
            const std::int32_t v = tatReadS32(p);
            line += narrow(" %lld", v);
            // A displacement counts from the operand's first byte, not from the opcode or the next
            // instruction: at 000010 an operand of 5 leads to 000016.
            if (info.jump)
                comment = narrow("-> %06llX", std::int64_t(pc + 1) + v);
            if (opcode == OP_PUSH_STRING && record.image)
                if (const auto text = record.image->string(static_cast<std::uint32_t>(v)))
                    comment = quoted(*text);
            break;
        }
        case TatOperands::S32_S32:
            line += narrow(" %lld %lld", tatReadS32(p), tatReadS32(p + 4));
            break;
        case TatOperands::SWITCH: {
            // The two count bytes vanish in the integer division: 14 / 4 is 3.
            const std::size_t n = width / 4;
            comment = "->";
            for (std::size_t i = 0; i < n; ++i) {
                // Each entry's displacement counts from that entry's own position. With the opcode
                // at 000020, entry 1 lies at 000027, and a displacement of 16 leads to 000037.
                const std::size_t at = pc + 3 + 4 * i;
                const std::int32_t v = tatReadS32(code + at);
                line += narrow(" %lld", v);
                comment += narrow(" %06llX", std::int64_t(at) + v);
            }
            break;
        }
        }
        out += line;
        if (!comment.empty())
            out += "  # " + comment;
        out += "\n";
        pc += 1 + width;
    }
    return out;
}
