// The generated UI sprite sheets: every sheet the application pins at start-up and the sheets of
// the generated part animations (tools/content/part_anime_manifest.h), each with its page drawn
// procedurally in plain, distinct colours, every cell outlined one pixel wide, so render tests
// can find each frame by its colour. Sheet 0 ("/spec_win/ui/common01_ui.rson")
// holds the frames the screens rely on: frames 0 to 8 and 9 to 17 of row 0 are nine-piece
// frames of 16-pixel borders around a 16 x 16 centre (frame 13, the second one's centre, also
// serves as an overlay), frames 21 to 23 a three-piece bar of 16 x 32 pieces. The picture-glyph
// sheets 1 and 2 hold one icon cell per code of fonts 0 and 4 (fontPictureCodes), in the fonts'
// code order; sheet 8 is the sprite font of the level digits "0123456789:" on row 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/content/content_files.h"
#include "tools/writers/anime_sheet_writer.h"

// One generated sheet: its path, its form (version 100 with a texture list, or version 101
// with the page beside it under the sheet's stem), its rows and the one page every frame is on.
struct UiSheetContent {
    std::int32_t uiAnimeId;
    const char16_t* sheetPath;
    const char16_t* pagePath;
    std::int32_t version;
    std::int32_t pageWidth;
    std::int32_t pageHeight;
    // Rows of frames, each a cell of the page: written as [x, y, width, height] on texture 0.
    std::vector<std::vector<anime_sheet::PageCell>> rows;
    // Draws over the page once its cells are filled and outlined (the marks of picture cells and
    // digits); null for plain cells.
    void (*drawMarks)(std::vector<std::uint8_t>& rgba, std::int32_t width,
                      std::int32_t height) = nullptr;
};

// Every generated UI sheet, by UI anime id.
std::span<const UiSheetContent> uiSheetContents();
// The sheet of that UI anime id; null when none is generated.
const UiSheetContent* uiSheetContent(std::int32_t uiAnimeId);
// The sheet's document and page as the generator writes them.
RRef<RMemBlock> makeUiSheetDocument(const UiSheetContent& sheet);
RRef<RMemBlock> makeUiSheetPage(const UiSheetContent& sheet);
// The fill colour of a generated frame (0 for none), for the render tests. A marked cell keeps
// that colour in a band of at least two pixels inside its outline, above its mark.
std::uint32_t uiSheetFrameColour(std::int32_t uiAnimeId, std::int32_t row, std::int32_t frame);
// The character map of sheet 8's sprite font (row 0, frame i = character i).
constexpr const char16_t* LEVEL_DIGITS_MAP = u"0123456789:";

// Adds every sheet and page to the content list.
void appendUiSheetFiles(std::vector<ContentFile>& files);
