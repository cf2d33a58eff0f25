/*
 * Checks a font file's header and tables once, then answers glyph questions straight from the
 * file's bytes. parseFontFile turns the header into table offsets that fit the size; the
 * constructor keeps that layout, or an empty one when the check fails, and the lookups rely on it
 * without checking the tables again. A code goes through glyphIndex to an index, which
 * cellPosition and advance turn into metrics. These are divided by the current scale on each call,
 * so setScale affects later answers but never the stored layout.
 */
#include "engine/render/font_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/heap_table.h"
#include "engine/render/texture.h"

namespace kq::fmt_rfnt1 {

namespace {

// Builds the value from single bytes, so neither host byte order nor alignment matters: bytes 34
// 12 (hex) give 0x1234.
std::uint16_t read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(read16(p)) |
           (static_cast<std::uint32_t>(read16(p + 2)) << 16);
}

bool isUsableScale(float scale) {
    return std::isfinite(scale) && scale > 0.0f;
}

} // namespace

bool parseFontFile(const std::uint8_t* bytes, std::size_t size, FontFileLayout& out) {
    if (!bytes || size < HEADER_SIZE || bytes[0] != 'F' || bytes[1] != 'D')
        return false;
    FontFileLayout layout;
    layout.flags = bytes[OFFSET_FLAGS];
    layout.glyphCount = read16(bytes + OFFSET_GLYPH_COUNT);
    layout.advanceRecordSize = read16(bytes + OFFSET_ADVANCE_RECORD_SIZE);
    layout.cellWidth = read16(bytes + OFFSET_CELL_WIDTH);
    layout.cellHeight = read16(bytes + OFFSET_CELL_HEIGHT);
    layout.cellsPerColumn = read16(bytes + OFFSET_CELLS_PER_COLUMN);
    // The page is filled column by column; without a cell per column there is no layout.
    if (layout.cellsPerColumn == 0)
        return false;

    const std::uint64_t count = layout.glyphCount;
    // The stored position counts 16-bit units, so 3 means byte 32 + 6 = 38. The sum is kept in 64
    // bits because doubling a 32-bit value can overflow 32 bits and slip past the size check.
    const std::uint64_t codeOffset =
        HEADER_SIZE + 2 * std::uint64_t{read32(bytes + OFFSET_CODE_TABLE)};
    if (codeOffset + 2 * count > size)
        return false;
    layout.codeTableOffset = static_cast<std::uint32_t>(codeOffset);

    const std::uint64_t advanceOffset =
        HEADER_SIZE + std::uint64_t{read32(bytes + OFFSET_ADVANCE_TABLE)};
    // The last record needs only its two advance bytes, not its full size: three records of 8
    // bytes need 2 * 8 + 2 = 18 bytes.
    if (!(layout.flags & FLAG_FIXED_ADVANCE) && count > 0) {
        // Each record starts with the 16-bit advance; only those two bytes are read.
        if (layout.advanceRecordSize < 2 ||
            advanceOffset + (count - 1) * layout.advanceRecordSize + 2 > size)
            return false;
        layout.advanceTableOffset = static_cast<std::uint32_t>(advanceOffset);
    }

    // With 10 glyphs and 4 cells per column, the last column is 9 / 4 = 2 and the last row is 3.
    // An empty font is skipped because count - 1 would wrap around.
    if (count > 0) {
        const std::uint64_t lastColumn = (count - 1) / layout.cellsPerColumn;
        const std::uint64_t lastRow = std::min<std::uint64_t>(count, layout.cellsPerColumn) - 1;
        if (layout.cellWidth * lastColumn > MAX_CELL_COORDINATE ||
            layout.cellHeight * lastRow > MAX_CELL_COORDINATE)
            return false;
    }

    // Lookups are a binary search: the codes must not descend.
    const std::uint8_t* codes = bytes + layout.codeTableOffset;
    for (std::uint64_t i = 1; i < count; ++i)
        if (read16(codes + 2 * i) < read16(codes + 2 * (i - 1)))
            return false;

    // Written only after every check, so a refused file leaves the caller's layout untouched.
    out = layout;
    return true;
}

FontData::FontData(const RRef<RMemBlock>& file, const RRef<RTexture>& texture)
    : m_file(file), m_texture(texture) {
    if (m_file) {
        // A plain pointer into the block; the reference in m_file is what keeps it usable.
        m_header = m_file->data();
        m_valid = parseFontFile(m_header, m_file->size(), m_layout);
    }
    // With a glyph count of 0, glyphIndex finds nothing, cellPosition returns before dividing by
    // cellsPerColumn, and advance returns before reading m_header, which may be null.
    if (!m_valid)
        m_layout = FontFileLayout{};
}

FontData::~FontData() = default;

// Being noexcept, a null result makes the new expression skip the constructor and yield null.
void* FontData::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void FontData::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

char16_t FontData::codeAt(std::uint32_t index) const {
    return static_cast<char16_t>(read16(m_header + m_layout.codeTableOffset + 2 * index));
}

// Finds the first code that is not below the wanted one, so duplicates resolve to the lowest
// index: in 41 42 42 43 (hex), 42 gives 1. A code above all others ends with low at glyphCount,
// which must be tested before codeAt reads there.
std::int32_t FontData::glyphIndex(char16_t code) const {
    std::uint32_t low = 0;
    std::uint32_t high = m_layout.glyphCount;
    while (low < high) {
        const std::uint32_t middle = (low + high) / 2;
        if (codeAt(middle) < code)
            low = middle + 1;
        else
            high = middle;
    }
    return low < m_layout.glyphCount && codeAt(low) == code ? static_cast<std::int32_t>(low) : -1;
}

FontVec2 FontData::cellPosition(std::int32_t index) const {
    if (index < 0 || index >= m_layout.glyphCount)
        return {};
    // With 4 cells per column, index 9 is column 2, row 1; cells of 16 by 20 at scale 2 then give
    // (16, 10).
    const std::int32_t column = index / m_layout.cellsPerColumn;
    const std::int32_t row = index % m_layout.cellsPerColumn;
    return {static_cast<float>(m_layout.cellWidth * column) / m_scaleX,
            static_cast<float>(m_layout.cellHeight * row) / m_scaleY};
}

FontVec2 FontData::cellSize(std::int32_t) const {
    return {cellWidth(), cellHeight()};
}

FontVec2 FontData::glyphOffset(std::int32_t) const {
    return {};
}

float FontData::cellWidth() const {
    return static_cast<float>(m_layout.cellWidth) / m_scaleX;
}

float FontData::cellHeight() const {
    return static_cast<float>(m_layout.cellHeight) / m_scaleY;
}

float FontData::advance(std::int32_t index) const {
    // Must come before the table read: with this flag the advance table was not checked and its
    // offset stays 0.
    if (m_layout.flags & FLAG_FIXED_ADVANCE)
        return cellWidth();
    // A negative index becomes a huge unsigned value, so one comparison rejects both ends.
    const auto unsignedIndex = static_cast<std::uint32_t>(index);
    if (unsignedIndex >= m_layout.glyphCount)
        return 0.0f;
    const std::uint8_t* record = m_header + m_layout.advanceTableOffset +
                                 std::size_t{unsignedIndex} * m_layout.advanceRecordSize;
    return static_cast<float>(read16(record)) / m_scaleX;
}

float FontData::lineHeight(std::int32_t) const {
    return cellHeight();
}

RRef<RTexture> FontData::texture() const {
    return m_texture;
}

RRef<RTexture> FontData::textureForGlyph(std::int32_t) const {
    return m_texture;
}

void FontData::setFilter(std::uint8_t mode) {
    if (m_texture)
        m_texture->setFilter(mode);
}

void FontData::setScale(float x, float y) {
    // One unusable factor rejects both, so the metrics never divide by zero or by a NaN.
    if (!isUsableScale(x) || !isUsableScale(y))
        return;
    m_scaleX = x;
    m_scaleY = y;
    if (m_texture)
        m_texture->setScale(x, y);
}

} // namespace kq::fmt_rfnt1
