/*
 * Builds a font file in memory from codes, advances and cell sizes. encodeFontFile sizes a
 * zero-filled buffer up front, writes the header and both tables into it, and then runs the result
 * through parseFontFile, so whatever it returns non-empty has passed the reader's own checks.
 */
#include "engine/render/font_writer.h"

#include <algorithm>

#include "engine/render/font_data.h"

using namespace kq::fmt_rfnt1;

namespace {

// Stores the low 16 bits and drops the rest, which put32 relies on for its lower half.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value);
    put16(out, at + 2, value >> 16);
}

} // namespace

std::vector<std::uint8_t> encodeFontFile(const FontFileContents& contents) {
    const std::size_t count = contents.codes.size();
    if (count > 0xFFFF || contents.cellsPerColumn == 0 ||
        (!contents.fixedAdvance && contents.advances.size() != count) ||
        !std::is_sorted(contents.codes.begin(), contents.codes.end()))
        return {};

    // Codes first, then the advances on a 4-byte boundary, two bytes a record.
    const std::size_t codeBytes = 2 * count;
    // Three codes take 6 bytes, so the advances start at 8, byte 40 of the file; the two padding
    // bytes stay zero.
    const std::size_t advancePosition = (codeBytes + 3) & ~std::size_t{3};
    const std::size_t advanceBytes = contents.fixedAdvance ? 0 : 2 * count;
    std::vector<std::uint8_t> out(HEADER_SIZE + advancePosition + advanceBytes, 0);
    out[0] = 'F';
    out[1] = 'D';
    out[OFFSET_FLAGS] = contents.fixedAdvance ? FLAG_FIXED_ADVANCE : 0;
    put32(out, OFFSET_CODE_TABLE, 0);
    put32(out, OFFSET_ADVANCE_TABLE, static_cast<std::uint32_t>(advancePosition));
    put16(out, OFFSET_GLYPH_COUNT, static_cast<std::uint32_t>(count));
    put16(out, OFFSET_ADVANCE_RECORD_SIZE, 2);
    put16(out, OFFSET_CELL_WIDTH, contents.cellWidth);
    put16(out, OFFSET_CELL_HEIGHT, contents.cellHeight);
    put16(out, OFFSET_CELLS_PER_COLUMN, contents.cellsPerColumn);
    for (std::size_t i = 0; i < count; ++i) {
        put16(out, HEADER_SIZE + 2 * i, contents.codes[i]);
        if (!contents.fixedAdvance)
            put16(out, HEADER_SIZE + advancePosition + 2 * i, contents.advances[i]);
    }

    // Catches the cell limit, which is not tested above: 111 columns of width 300 reach 110 * 300
    // = 33000, beyond 32767.
    FontFileLayout check;
    if (!parseFontFile(out.data(), out.size(), check))
        return {};
    return out;
}
