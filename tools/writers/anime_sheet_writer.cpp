/*
 * Builds sprite-sheet definitions in two forms, and the plain pictures to go with them. The
 * document form runs from sheetTree through encodeDocument to a heap block, the text form from
 * sheetText through blockOfText. drawPage is separate from both: it paints into an ordinary
 * vector, using putPixel for the background and the cells alike.
 */
#include "tools/writers/anime_sheet_writer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/heap_table.h"

namespace anime_sheet {

namespace {

// The array is made before the loop, so an empty frame still becomes an array, just one without
// elements.
RVariant intArray(const std::vector<std::int32_t>& values) {
    RVariant array;
    array.setEmptyArray();
    for (const std::int32_t v : values)
        array.append(RVariant(v));
    return array;
}

void putPixel(std::vector<std::uint8_t>& pixels, std::int32_t width, std::int32_t x, std::int32_t y,
              std::uint32_t colour) {
    // Both factors are widened before multiplying, so a large page does not overflow 32 bits. At
    // width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Nothing is checked here:
    // callers must pass a point inside the page.
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              4];
    // Shifting fixes the byte order on any host: 0xFF332211 is stored as 11 22 33 FF.
    for (int c = 0; c < 4; ++c)
        p[c] = static_cast<std::uint8_t>(colour >> (8 * c));
}

} // namespace

RVariant sheetTree(const SheetDocument& sheet) {
    RVariant root;
    root.setEmptyTable();
    root.set(u"@fileType", RVariant(std::u16string_view(sheet.fileType)));
    root.set(u"@version", RVariant(sheet.version));
    if (sheet.hasAnimeList) {
        RVariant rows;
        rows.setEmptyArray();
        RVariant names;
        names.setEmptyTable();
        for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
            RVariant frames;
            frames.setEmptyArray();
            for (const DocumentFrame& frame : sheet.rows[r].frames)
                frames.append(intArray(frame));
            RVariant row;
            row.setEmptyTable();
            row.set(u"frameList", frames);
            rows.append(row);
            // The index counts unnamed rows too: with rows "" and "run", "run" maps to 1.
            if (!sheet.rows[r].name.empty())
                names.set(sheet.rows[r].name, RVariant(static_cast<std::int32_t>(r)));
        }
        root.set(u"animeList", rows);
        if (names.tableSize() != 0)
            root.set(u"animeNameToIndexTable", names);
    }
    // A list that is present but empty is still written, as an empty array; only nullopt drops the
    // key.
    if (sheet.texturePaths) {
        RVariant paths;
        paths.setEmptyArray();
        for (const std::u16string& path : *sheet.texturePaths)
            paths.append(RVariant(std::u16string_view(path)));
        root.set(u"texurePathList", paths);
    }
    return root;
}

RRef<RMemBlock> writeSheetDocument(const SheetDocument& sheet, DocumentForm form) {
    return encodeDocument(sheetTree(sheet), form);
}

std::string sheetText(std::span<const TextPattern> patterns) {
    std::string text;
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += "\r\n";
    };
    for (const TextPattern& pattern : patterns) {
        line("PATTERN_NAME", pattern.name);
        for (std::size_t f = 0; f < pattern.frames.size(); ++f) {
            const TextFrame& frame = pattern.frames[f];
            // Numbering restarts at 0 for each pattern.
            line("FRAME_NUMBER", std::to_string(f));
            line("FILENAME", frame.fileName);
            line("SRC_X", std::to_string(frame.x));
            line("SRC_Y", std::to_string(frame.y));
            line("WIDTH", std::to_string(frame.width));
            line("HEIGHT", std::to_string(frame.height));
            line("DELAY", std::to_string(frame.delay));
            line("DEST_X", std::to_string(frame.destX));
            line("DEST_Y", std::to_string(frame.destY));
        }
    }
    return text;
}

RRef<RMemBlock> blockOfText(const std::string& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    // An empty text skips the copy and returns the block as created.
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

RRef<RMemBlock> writeSheetText(std::span<const TextPattern> patterns) {
    return blockOfText(sheetText(patterns));
}

std::vector<std::uint8_t> drawPage(std::int32_t width, std::int32_t height,
                                   std::span<const PageCell> cells, std::uint32_t background) {
    // A negative size would turn into a huge one in the unsigned product below; as 0 it gives an
    // empty page.
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            putPixel(pixels, width, x, y, background);
    for (const PageCell& cell : cells) {
        const std::int32_t x0 = std::max(cell.x, 0);
        const std::int32_t y0 = std::max(cell.y, 0);
        // The ends are exclusive. A cell at x -2 of width 5 on a page 10 wide covers columns 0 to
        // 2; a cell wholly outside gets an empty range.
        const std::int32_t x1 = std::min(cell.x + cell.width, width);
        const std::int32_t y1 = std::min(cell.y + cell.height, height);
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x) {
                // Compared with the unclipped rectangle, so a side cut off by the page is not
                // redrawn at the border. In the example above only column 2 is a vertical edge.
                const bool edge = x == cell.x || y == cell.y || x == cell.x + cell.width - 1 ||
                                  y == cell.y + cell.height - 1;
                putPixel(pixels, width, x, y, edge ? cell.outline : cell.fill);
            }
    }
    return pixels;
}

} // namespace anime_sheet
