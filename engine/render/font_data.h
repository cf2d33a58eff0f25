// Bitmap font data: the glyph table of a font (codes, advances, cell geometry) over its page
// texture. `RFontData` is what a font asks; `kq::fmt_rfnt1::FontData` reads the ".fnt" file in
// place from the block that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mem_block.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

// A pair of floats: a position, a size or an offset, in texels divided by the font's scale.
struct FontVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// The glyph table of one font. Not reference-counted: its font owns and deletes it.
class RFontData {
public:
    virtual ~RFontData() = default;
    virtual bool isValid() const = 0;
    // The glyph of a UTF-16 code unit, or -1.
    virtual std::int32_t glyphIndex(char16_t code) const = 0;
    // The top-left of the glyph's picture in its texture.
    virtual FontVec2 cellPosition(std::int32_t index) const = 0;
    virtual FontVec2 cellSize(std::int32_t index) const = 0;
    // Where the picture is drawn relative to the pen position.
    virtual FontVec2 glyphOffset(std::int32_t index) const = 0;
    virtual float cellWidth() const = 0;
    virtual float cellHeight() const = 0;
    // How far the pen moves after the glyph; 0 for an index without a glyph.
    virtual float advance(std::int32_t index) const = 0;
    virtual float lineHeight(std::int32_t index) const = 0;
    virtual RRef<RTexture> texture() const = 0;
    virtual RRef<RTexture> textureForGlyph(std::int32_t index) const = 0;
    // The page texture's filter (RTexture::FILTER_*).
    virtual void setFilter(std::uint8_t mode) = 0;
    // Every metric is divided by the scale, and the page texture gets the same scale so that
    // sprites address it in the same units. A scale that is not a positive finite number is
    // ignored.
    virtual void setScale(float x, float y) = 0;
};

namespace kq::fmt_rfnt1 {

// The ".fnt" layout: a 32-byte header, then the table area that the header's positions count
// from. All values little-endian.
constexpr std::uint32_t HEADER_SIZE = 32;
constexpr std::uint8_t FLAG_FIXED_ADVANCE = 0x01; // every glyph advances by the cell width
constexpr std::uint32_t OFFSET_FLAGS = 2;
constexpr std::uint32_t OFFSET_CODE_TABLE = 8;     // in 16-bit units from the table area
constexpr std::uint32_t OFFSET_ADVANCE_TABLE = 12; // in bytes from the table area
constexpr std::uint32_t OFFSET_GLYPH_COUNT = 20;
constexpr std::uint32_t OFFSET_ADVANCE_RECORD_SIZE = 22;
constexpr std::uint32_t OFFSET_CELL_WIDTH = 24;
constexpr std::uint32_t OFFSET_CELL_HEIGHT = 26;
constexpr std::uint32_t OFFSET_CELLS_PER_COLUMN = 28;
// Cell positions are 16-bit signed texel values; a layout reaching beyond is refused.
constexpr std::int32_t MAX_CELL_COORDINATE = 32767;

// The header fields of a font file whose tables were checked against its size.
struct FontFileLayout {
    std::uint8_t flags = 0;
    std::uint32_t codeTableOffset = 0;    // from the start of the file
    std::uint32_t advanceTableOffset = 0; // from the start of the file
    std::uint16_t glyphCount = 0;
    std::uint16_t advanceRecordSize = 0;
    std::uint16_t cellWidth = 0;
    std::uint16_t cellHeight = 0;
    std::uint16_t cellsPerColumn = 0;
};

// Reads and checks the header of a font file: the "FD" magic, at least one cell per column,
// the code table (ascending) and, unless every advance is the cell width, the advance table
// (records of at least two bytes) inside the bytes, and every cell position within 16 bits.
// False for anything else.
bool parseFontFile(const std::uint8_t* bytes, std::size_t size, FontFileLayout& out);

class FontData final : public RFontData {
public:
    // Over the whole font file and its page texture (either may be null; the data is then
    // not valid or has no texture). Both stay referenced until the data is deleted.
    FontData(const RRef<RMemBlock>& file, const RRef<RTexture>& texture);
    ~FontData() override;
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    // Font data comes from heap 0; null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    bool isValid() const override { return m_valid; }
    std::int32_t glyphIndex(char16_t code) const override;
    FontVec2 cellPosition(std::int32_t index) const override;
    FontVec2 cellSize(std::int32_t index) const override;
    FontVec2 glyphOffset(std::int32_t index) const override;
    float cellWidth() const override;
    float cellHeight() const override;
    float advance(std::int32_t index) const override;
    float lineHeight(std::int32_t index) const override;
    RRef<RTexture> texture() const override;
    RRef<RTexture> textureForGlyph(std::int32_t index) const override;
    void setFilter(std::uint8_t mode) override;
    void setScale(float x, float y) override;

    std::uint16_t glyphCount() const { return m_layout.glyphCount; }
    std::uint16_t cellsPerColumn() const { return m_layout.cellsPerColumn; }
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

private:
    char16_t codeAt(std::uint32_t index) const;

    RRef<RMemBlock> m_file;
    const std::uint8_t* m_header = nullptr;
    RRef<RTexture> m_texture;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    FontFileLayout m_layout;
    bool m_valid = false;
};

} // namespace kq::fmt_rfnt1
