// Sprite-sheet definitions as the content generator and the tests write them: the value
// document ("@fileType" "LAnimeData", "@version" 100 or 101, "animeList" rows of "frameList"
// frames, "texurePathList") in JSON text or RSON, the older KEY=value text form, and the RGBA
// pixels of plain pages with outlined cells for the sheets' pictures. Every value is written as
// given, so a test can write a broken sheet on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"
#include "engine/core/variant.h"
#include "tools/writers/document_writer.h"

namespace anime_sheet {

constexpr const char16_t* FILE_TYPE = u"LAnimeData";

// A frame of a document row: [x, y, width, height] or [texture, x, y, width, height, delay];
// any other length makes a frame the reader refuses.
using DocumentFrame = std::vector<std::int32_t>;

struct DocumentRow {
    std::u16string name; // listed in "animeNameToIndexTable" when not empty
    std::vector<DocumentFrame> frames;
};

struct SheetDocument {
    std::u16string fileType = FILE_TYPE;
    std::int32_t version = 100;
    // False leaves "animeList" out.
    bool hasAnimeList = true;
    std::vector<DocumentRow> rows;
    // Nullopt leaves "texurePathList" out (a version 101 sheet then uses the picture of its own
    // name beside it).
    std::optional<std::vector<std::u16string>> texturePaths;
};

RVariant sheetTree(const SheetDocument& sheet);
// The encoded document in a new heap-0 block; null when encoding fails.
RRef<RMemBlock> writeSheetDocument(const SheetDocument& sheet, DocumentForm form);

// One frame of the text form: every key is written, in the order FRAME_NUMBER, FILENAME,
// SRC_X, SRC_Y, WIDTH, HEIGHT, DELAY (sixtieths of the display length), DEST_X, DEST_Y.
struct TextFrame {
    std::string fileName;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t delay = 60;
    std::int32_t destX = 0;
    std::int32_t destY = 0;
};

struct TextPattern {
    std::string name;
    std::vector<TextFrame> frames;
};

// The text: a PATTERN_NAME line per pattern, then its frames, every line ending in CR LF.
std::string sheetText(std::span<const TextPattern> patterns);
RRef<RMemBlock> writeSheetText(std::span<const TextPattern> patterns);
// Any bytes as a heap-0 block (a broken text form, an empty file); null when heap 0 is full.
RRef<RMemBlock> blockOfText(const std::string& bytes);

// A cell of a page: its rectangle, filled with fill and outlined one pixel wide inside the
// rectangle with outline (RGBA, red in the lowest byte).
struct PageCell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t fill = 0;
    std::uint32_t outline = 0;
};

// Width x height RGBA pixels, rows top to bottom: the background, then each cell in turn
// (clipped to the page).
std::vector<std::uint8_t> drawPage(std::int32_t width, std::int32_t height,
                                   std::span<const PageCell> cells, std::uint32_t background = 0);

// An RGBA word, red in the lowest byte.
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16) |
           (std::uint32_t{a} << 24);
}

} // namespace anime_sheet
