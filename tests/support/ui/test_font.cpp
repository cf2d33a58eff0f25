/*
 * Builds a small bitmap font in memory and serves such fonts by id. The codes and advances are
 * collected first, the cell size is derived from the widest advance, and the encoded layout is
 * copied into an engine memory block from which the font loads. The optional page is drawn with
 * the same cell size and column length as the layout, and the two must stay in step or glyphs
 * would show the wrong part of the page.
 */
#include "tests/support/ui/test_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/core/heap_table.h"
#include "engine/render/font_writer.h"
#include "engine/render/texture.h"

namespace {

constexpr std::uint16_t CELLS_PER_COLUMN = 16;
// 32-bit RGBA, no mipmaps.
constexpr std::uint32_t PAGE_FORMAT = 10;

// White boxes, one per cell in the writer's column order, inside a transparent border.
RRef<RTexture> boxPage(std::size_t glyphs, std::uint16_t cellWidth, std::uint16_t cellHeight) {
    // Rounds up to whole columns: 92 glyphs give (92 + 15) / 16 = 6 columns, so with 16 x 20 cells
    // the page is 96 x 320. No glyphs still gives one column, so the width does not become zero.
    const std::size_t columns = (glyphs + CELLS_PER_COLUMN - 1) / CELLS_PER_COLUMN;
    const auto width = static_cast<std::uint16_t>(std::max<std::size_t>(columns, 1) * cellWidth);
    const auto height = static_cast<std::uint16_t>(CELLS_PER_COLUMN * cellHeight);
    RRef<RTexture> page(new RTexture);
    if (!page || !page->create(width, height, width, height, PAGE_FORMAT, false) ||
        !page->pixelBuffer()) {
        ADD_FAILURE() << "no " << width << " x " << height << " test font page";
        return nullptr;
    }
    std::uint8_t* pixels = page->pixelBuffer();
    std::memset(pixels, 0, static_cast<std::size_t>(page->bufferSize()));
    for (std::size_t g = 0; g < glyphs; ++g) {
        // Cells run down a column before moving right: glyph 17 is in column 1, row 1.
        const std::size_t left = (g / CELLS_PER_COLUMN) * cellWidth;
        const std::size_t top = (g % CELLS_PER_COLUMN) * cellHeight;
        // Leaves one pixel clear on each side. A 16 x 20 cell gets rows 1 to 18 filled, each with
        // 14 pixels of 4 bytes starting one pixel in.
        for (std::size_t y = top + 1; y + 1 < top + cellHeight; ++y)
            std::memset(pixels + y * static_cast<std::size_t>(page->rowPitch()) + (left + 1) * 4,
                        0xFF, (cellWidth - 2u) * 4u);
    }
    // The pixels were written directly into the CPU buffer, so the texture has to be marked for
    // upload.
    page->setUploadPending(true);
    return page;
}

} // namespace

RRef<RFont> makeTestFont(const TestFontShape& shape) {
    FontFileContents contents;
    for (char16_t code = 0x20; code <= 0x7E; ++code) {
        // A left-out code takes no cell either, so the codes after it move up by one and the list
        // stays dense.
        if (shape.missing.find(code) != std::u16string::npos)
            continue;
        contents.codes.push_back(code);
        // With advance 16 and step 2, 'A' (65, remainder 1) advances by 18 and 'C' (67, remainder
        // 3) by 22.
        const int advance = shape.advance + shape.advanceStep * (code % 4);
        contents.advances.push_back(code == u' ' ? shape.spaceAdvance
                                                 : static_cast<std::uint16_t>(advance));
    }
    // The remainder is at most 3, so this is the widest possible glyph advance; the space's own
    // advance is not considered. The minimum of 3 leaves at least one white pixel between the
    // borders and keeps boxPage's width - 2 positive.
    contents.cellWidth =
        static_cast<std::uint16_t>(std::max(shape.advance + 3 * shape.advanceStep, 3));
    contents.cellHeight = std::max<std::uint16_t>(shape.cellHeight, 3);
    contents.cellsPerColumn = CELLS_PER_COLUMN;
    const std::vector<std::uint8_t> file = encodeFontFile(contents);
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(file.size()), 4, MAIN_HEAP_ID);
    if (file.empty() || !block) {
        ADD_FAILURE() << "the test font " << shape.id << " has no layout or no memory";
        return nullptr;
    }
    std::memcpy(block->data(), file.data(), file.size());
    RRef<RTexture> page;
    // When no page is wanted, or boxPage fails, the font is loaded with a null page.
    if (shape.withPage)
        page = boxPage(contents.codes.size(), contents.cellWidth, contents.cellHeight);
    RRef<RFont> font(new RFont);
    if (!font || !font->loadFromBlock(shape.id, page, block)) {
        ADD_FAILURE() << "the test font " << shape.id << " does not load";
        return nullptr;
    }
    return font;
}

RRef<RFont> ListedFontSource::font(std::int32_t fontId) const {
    // Null entries are skipped, since add also accepts the null result of a failed makeTestFont.
    // With duplicate ids the one added first wins.
    for (const RRef<RFont>& font : m_fonts)
        if (font && font->id() == fontId)
            return font;
    return nullptr;
}
