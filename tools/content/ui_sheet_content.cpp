/*
 * Builds the UI's sprite sheets as pairs of a sheet document, which lists frame rectangles by row,
 * and a PNG page, on which those rectangles are painted. Both halves come from one description of
 * cells, so a frame's place and size in the document match what is on the page. The descriptions
 * are gathered once into a static list, the hand-written sheets first and then one per part
 * animation manifest. The content list receives a pair of plain functions for each place in that
 * list, and these build the bytes when called. Lookups by animation id and by frame colour read
 * the same list.
 */
#include "tools/content/ui_sheet_content.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <utility>

#include "engine/core/heap_table.h"
#include "engine/core/path.h"
#include "engine/render/png_writer.h"
#include "game/app/scene_roots.h"
#include "tools/content/part_anime_manifest.h"
#include "tools/content/picture_cells.h"

namespace {

using anime_sheet::PageCell;
using anime_sheet::rgba;

// Frames the cells and, through MARK, also colours the icons and letters drawn on them.
constexpr std::uint32_t OUTLINE = rgba(16, 16, 16);

// Plain, clearly different colours; frame n of a sheet takes colour n modulo the count.
constexpr std::array<std::uint32_t, 24> PALETTE = {
    rgba(220, 40, 40),   rgba(40, 180, 60),   rgba(50, 80, 220),   rgba(230, 200, 40),
    rgba(200, 60, 200),  rgba(40, 200, 210),  rgba(240, 140, 30),  rgba(140, 90, 40),
    rgba(120, 230, 120), rgba(250, 250, 250), rgba(150, 150, 150), rgba(90, 40, 150),
    rgba(250, 160, 190), rgba(30, 110, 110),  rgba(180, 220, 60),  rgba(110, 30, 40),
    rgba(70, 160, 250),  rgba(250, 100, 80),  rgba(100, 100, 30),  rgba(200, 170, 250),
    rgba(20, 70, 30),    rgba(255, 220, 150), rgba(60, 60, 110),   rgba(170, 250, 230),
};

// The index wraps at the palette's 24 colours, so index 29 gives colour 5 and cells 24 apart look
// the same.
PageCell cell(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::size_t index) {
    return {x, y, w, h, PALETTE[index % PALETTE.size()], OUTLINE};
}

// A row of count cells of w x h, left to right from (x, y), colours from firstColour on.
std::vector<PageCell> strip(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                            std::int32_t count, std::size_t firstColour) {
    // strip(0, 40, 128, 40, 2, 2), for example, gives cells at x 0 and 128, both at y 40, in
    // palette colours 2 and 3.
    std::vector<PageCell> cells;
    for (std::int32_t i = 0; i < count; ++i)
        cells.push_back(cell(x + i * w, y, w, h, firstColour + static_cast<std::size_t>(i)));
    return cells;
}

// Nine 16 x 16 pieces of a frame in reading order, a 3 x 3 block from (x, y).
void addNinePieces(std::vector<PageCell>& row, std::int32_t x, std::int32_t y) {
    for (std::int32_t piece = 0; piece < 9; ++piece)
        row.push_back(cell(x + (piece % 3) * 16, y + (piece / 3) * 16, 16, 16, row.size()));
}

// Row 0 of sheet 0: two nine-piece frames (0-8, 9-17), three small cells (18-20), the bar
// (21-23).
std::vector<PageCell> commonRow() {
    // The order of the pushes is the frame numbering, so a new piece belongs at the end. The
    // frames take x 0 to 95, the small cells stand in a column at x 96, and the bar's
    // 32-pixel-high cells start at y 48 and end at the page's height of 80.
    std::vector<PageCell> row;
    addNinePieces(row, 0, 0);
    addNinePieces(row, 48, 0);
    for (std::int32_t i = 0; i < 3; ++i)
        row.push_back(cell(96, i * 16, 16, 16, row.size()));
    for (std::int32_t i = 0; i < 3; ++i)
        row.push_back(cell(i * 16, 48, 16, 32, row.size()));
    return row;
}

// Rows of the damage digits: ten 32 x 48 digits a row, three rows.
std::vector<std::vector<PageCell>> digitRows() {
    // Row r starts at colour r * 10. The third row would reach index 29, so its digits 4 to 9 wrap
    // round to colours 0 to 5.
    std::vector<std::vector<PageCell>> rows;
    for (std::int32_t r = 0; r < 3; ++r)
        rows.push_back(strip(0, r * 48, 32, 48, 10, static_cast<std::size_t>(r) * 10));
    return rows;
}

// A part animation's sheet: one row of four 64 x 64 cells.
std::vector<std::vector<PageCell>> partRows() {
    // Four cells of 64 fill exactly the 256 x 64 page that partSheet declares.
    return {strip(0, 0, 64, 64, 4, 0)};
}

// Version 101 makes makeUiSheetDocument leave the texture paths unset. No mark drawer is given, so
// the page shows plain cells.
UiSheetContent partSheet(std::int32_t id, const char16_t* sheet, const char16_t* page) {
    return {id, sheet, page, 101, 256, 64, partRows()};
}

// The marks are drawn in the outline's colour.
constexpr std::uint32_t MARK = OUTLINE;

using picture_cells::CellMark;
using picture_cells::Mark;

// What the icon of a picture code shows: the input log's eight buttons (lettered in the log's
// order) and four directions, the command texts' buttons, motions (numpad directions), arrows and
// ringed buttons.
CellMark labelled(Mark mark, std::string_view label) {
    // The label is a view, not a copy; the callers here pass string literals, which live as long
    // as the program.
    return {mark, label, 0, 0};
}

// Directions are in page terms: dx 1 points right and dy 1 points down, since y grows downward.
CellMark pointing(Mark mark, std::int32_t dx, std::int32_t dy) {
    return {mark, {}, dx, dy};
}

// The code only selects an icon; it is not drawn as the character it encodes. The contiguous runs
// are handled by subtraction, and the switch takes the rest.
CellMark pictureMarkOf(char16_t code) {
    static constexpr const char* LETTERS[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    static constexpr const char* DIGITS[] = {"1", "2", "3", "4"};
    // Each range must be as long as its table or a prefix of it: four digits here, eight letters
    // next, then the first five letters, A to E, ringed.
    if (code >= 0x03B1 && code <= 0x03B4)
        return labelled(Mark::LABEL, DIGITS[code - 0x03B1]);
    if (code >= 0x03B5 && code <= 0x03BC)
        return labelled(Mark::LABEL, LETTERS[code - 0x03B5]);
    if (code >= 0x24B6 && code <= 0x24BA)
        return labelled(Mark::RINGED_LABEL, LETTERS[code - 0x24B6]);
    // Circled digits 1 to 9 are the numpad's directions.
    if (code >= 0x2460 && code <= 0x2468 && code != 0x2464) {
        // n is the numpad digit less one; its remainder gives the column and its quotient the
        // line, counted from the bottom. Digit 9 has n = 8, giving (1, -1), up and right. Digit 5
        // would give (0, 0), no direction, so the condition leaves it out and it ends as NONE.
        const int n = code - 0x2460;
        return pointing(Mark::ARROW, n % 3 - 1, 1 - n / 3);
    }
    // These codes are listed singly because their icons do not follow from simple arithmetic on
    // the code: 0x32A5 is skipped among the letters, and 0x3232 comes before 0x3231 among the
    // digits.
    switch (code) {
    case 0x03BD:
        return pointing(Mark::ARROW, 0, -1);
    case 0x03BE:
        return pointing(Mark::ARROW, 0, 1);
    case 0x03BF:
        return pointing(Mark::ARROW, -1, 0);
    case 0x03C0:
        return pointing(Mark::ARROW, 1, 0);
    case 0x32A4:
        return labelled(Mark::LABEL, "A");
    case 0x32A6:
        return labelled(Mark::LABEL, "B");
    case 0x32A7:
        return labelled(Mark::LABEL, "C");
    case 0x32A8:
        return labelled(Mark::LABEL, "D");
    case 0x337B:
        return labelled(Mark::LABEL, "+");
    case 0x337C:
        return labelled(Mark::LABEL, "/");
    case 0x337D:
        return labelled(Mark::LABEL, "T");
    case 0x337E:
        return labelled(Mark::LABEL, "*");
    case 0x3232:
        return labelled(Mark::LABEL, "1");
    case 0x3231:
        return labelled(Mark::LABEL, "2");
    case 0x33C4:
        return labelled(Mark::LABEL, "3");
    case 0x33CD:
        return labelled(Mark::LABEL, "4");
    case 0x21D2:
        return pointing(Mark::DOUBLE_ARROW, 1, 0);
    case 0x21D0:
        return pointing(Mark::DOUBLE_ARROW, -1, 0);
    // A two-way arrow needs only its axis: (0, 1) is vertical and (1, 0) horizontal.
    case 0x21D5:
        return pointing(Mark::TWO_WAY_ARROW, 0, 1);
    case 0x21D4:
        return pointing(Mark::TWO_WAY_ARROW, 1, 0);
    case 0x21BB:
        return pointing(Mark::TURN_ARROW, 0, 0);
    // A code without an icon still keeps its cell, so the frame numbers after it do not shift.
    default:
        return pointing(Mark::NONE, 0, 0);
    }
}

// Shared by the cell placement and the page size, which must agree or cells would fall outside the
// page.
constexpr std::int32_t PICTURE_CELLS_PER_LINE = 16;

// One square cell per picture code of the font, sixteen a line.
std::vector<PageCell> pictureRow(std::int32_t fontId, std::int32_t size) {
    std::vector<PageCell> row;
    const std::span<const char16_t> codes = fontPictureCodes(fontId);
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const auto i = static_cast<std::int32_t>(k);
        row.push_back(cell((i % PICTURE_CELLS_PER_LINE) * size, (i / PICTURE_CELLS_PER_LINE) * size,
                           size, size, k));
    }
    return row;
}

// The page is sixteen cells wide even if the font has fewer codes.
std::int32_t picturePageWidth(std::int32_t size) {
    return PICTURE_CELLS_PER_LINE * size;
}

// The line count is rounded up: 33 codes take (33 + 15) / 16 = 3 lines, 96 pixels at size 32. A
// font without codes still gets one line, so the page never has zero height.
std::int32_t picturePageHeight(std::int32_t fontId, std::int32_t size) {
    const auto count = static_cast<std::int32_t>(fontPictureCodes(fontId).size());
    return std::max(1, (count + PICTURE_CELLS_PER_LINE - 1) / PICTURE_CELLS_PER_LINE) * size;
}

// The icons of font 0 fill cells of its 32-pixel line, those of font 4 cells of the message
// font's 28.
constexpr std::int32_t FONT0_PICTURE_SIZE = 32;
// Each size is used both in the sheet's entry and in its mark drawer, so that marks and cells line
// up.
constexpr std::int32_t FONT4_PICTURE_SIZE = 28;

// Runs over a page whose cells are already painted. It rebuilds the same row the sheet was made
// from, so row[k] and codes[k] describe the same icon. Here rgba is the pixel buffer and hides the
// colour function of that name.
void drawPictureMarks(std::int32_t fontId, std::int32_t size, std::vector<std::uint8_t>& rgba,
                      std::int32_t width, std::int32_t height) {
    picture_cells::Canvas canvas{rgba, width, height};
    const std::span<const char16_t> codes = fontPictureCodes(fontId);
    const std::vector<PageCell> row = pictureRow(fontId, size);
    // A mark stays clear of the outline and a band of fill around it.
    constexpr std::int32_t INSET = 3;
    // The inset comes off both sides, so a 32-pixel cell leaves a 26-pixel box for the mark and a
    // 28-pixel cell leaves 22.
    for (std::size_t k = 0; k < row.size(); ++k)
        picture_cells::drawMark(canvas, row[k].x + INSET, row[k].y + INSET,
                                row[k].width - 2 * INSET, row[k].height - 2 * INSET,
                                pictureMarkOf(codes[k]), MARK);
}

// A sheet's drawer receives only pixels and page size, so the font and cell size are bound here.
// They must match those in the sheet's entry in ownSheets.
void drawFont0Marks(std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height) {
    drawPictureMarks(0, FONT0_PICTURE_SIZE, rgba, width, height);
}

void drawFont4Marks(std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height) {
    drawPictureMarks(4, FONT4_PICTURE_SIZE, rgba, width, height);
}

// Sheet 8: the level digits, 20 x 30 each from the page's top-left corner, and below them the
// level badge the HUD cuts from the same page at (2, 38), 43 x 29.
constexpr std::int32_t DIGIT_WIDTH = 20;
// The digits occupy y 0 to 29, which keeps them clear of the badge starting at y 38.
constexpr std::int32_t DIGIT_HEIGHT = 30;
constexpr std::int32_t DIGIT_SCALE = 2;
// The badge ends before x 45 and y 67, inside the 256 x 72 page.
constexpr PageCell LEVEL_BADGE = {2, 38, 43, 29, rgba(230, 200, 40), OUTLINE};

// The map's length sets the number of frames, one per character in map order. The 256-pixel page
// has room for twelve cells of 20.
std::vector<PageCell> levelDigitRow() {
    return strip(0, 0, DIGIT_WIDTH, DIGIT_HEIGHT,
                 static_cast<std::int32_t>(std::char_traits<char16_t>::length(LEVEL_DIGITS_MAP)),
                 0);
}

void drawLevelDigits(std::vector<std::uint8_t>& rgba, std::int32_t width, std::int32_t height) {
    picture_cells::Canvas canvas{rgba, width, height};
    const std::vector<PageCell> row = levelDigitRow();
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The label drawer takes narrow text, so the map's characters must fit in a char; the 0
        // ends the one-letter string.
        const char digit[2] = {static_cast<char>(LEVEL_DIGITS_MAP[i]), 0};
        const std::int32_t w = picture_cells::labelWidth(digit, DIGIT_SCALE);
        // Half of the space left over goes before the label, which centres it in the cell both
        // ways.
        picture_cells::drawLabel(canvas, row[i].x + (DIGIT_WIDTH - w) / 2,
                                 row[i].y +
                                     (DIGIT_HEIGHT - picture_cells::labelHeight(DIGIT_SCALE)) / 2,
                                 DIGIT_SCALE, digit, MARK);
    }
    // The badge is no frame of the sheet: it is painted like a cell, then lettered.
    const PageCell badgeCell = {
        0, 0, LEVEL_BADGE.width, LEVEL_BADGE.height, LEVEL_BADGE.fill, LEVEL_BADGE.outline};
    // The badge is painted at the origin of a small page of its own, because drawing it with the
    // sheet's cells would add it to the rows and so to the document as a frame.
    const std::vector<std::uint8_t> badge =
        anime_sheet::drawPage(LEVEL_BADGE.width, LEVEL_BADGE.height, std::span(&badgeCell, 1));
    const auto badgeRow = static_cast<std::size_t>(LEVEL_BADGE.width) * 4;
    // Rows below the page's end are skipped, but the width is not clipped: the page must be at
    // least 45 pixels wide.
    for (std::int32_t y = 0; y < LEVEL_BADGE.height && LEVEL_BADGE.y + y < height; ++y)
        std::copy_n(
            &badge[static_cast<std::size_t>(y) * badgeRow], badgeRow,
            &rgba[(static_cast<std::size_t>(LEVEL_BADGE.y + y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(LEVEL_BADGE.x)) *
                  4]);
    // Lettering comes after the copy, which would otherwise cover it with the badge's fill.
    picture_cells::drawLabel(canvas, LEVEL_BADGE.x + 8, LEVEL_BADGE.y + 7, DIGIT_SCALE, "Lv", MARK);
}

// Declared early because sheets() calls it ahead of its definition.
std::vector<UiSheetContent> ownSheets();

// A generated part animation's sheet: row n for animation n, frame k the picture of key k.
UiSheetContent partAnimeSheet(const PartAnimeManifest& manifest) {
    // Keeping the pictures in manifest order makes frame k the picture of key k.
    std::vector<PageCell> keys;
    for (const PartPicture& picture : manifest.pictures)
        keys.push_back(picture.cell);
    // Each row repeats the full set of cells, so a frame number means the same picture in every
    // animation. A manifest without animations still gets one row, as the page is painted from the
    // rows and would otherwise lack its pictures.
    const std::size_t rows = manifest.file.animations.empty() ? 1 : manifest.file.animations.size();
    return {manifest.uiAnimeId,
            manifest.sheetPath.c_str(),
            manifest.pagePath.c_str(),
            101,
            manifest.pageWidth,
            manifest.pageHeight,
            std::vector<std::vector<PageCell>>(rows, keys),
            manifest.drawMarks};
}

// The sheets of their own, then those of the generated part animations.
const std::vector<UiSheetContent>& sheets() {
    // Built on the first call and constant afterwards, so references and pointers into it stay
    // valid and place N always means the same sheet.
    static const std::vector<UiSheetContent> all = [] {
        std::vector<UiSheetContent> list = ownSheets();
        for (const PartAnimeManifest& manifest : partAnimeManifests())
            list.push_back(partAnimeSheet(manifest));
        return list;
    }();
    return all;
}

std::vector<UiSheetContent> ownSheets() {
    // The first number is the id used for lookups, not the place in the list. Each page size must
    // hold its cells: the damage digits need 10 * 32 by 3 * 48, which is 320 x 144.
    return {
        {0,
         u"/spec_win/ui/common01_ui.rson",
         u"/spec_win/ui/common01_ui.png",
         100,
         128,
         80,
         {commonRow()}},
        {1,
         u"/spec_win/rtex/dbg_key_display_gaiji.rson",
         u"/spec_win/rtex/dbg_key_display_gaiji.png",
         100,
         picturePageWidth(FONT0_PICTURE_SIZE),
         picturePageHeight(0, FONT0_PICTURE_SIZE),
         {pictureRow(0, FONT0_PICTURE_SIZE)},
         &drawFont0Marks},
        {2,
         u"/spec_win/rtex/command_display_gaiji.rson",
         u"/spec_win/rtex/command_display_gaiji.png",
         100,
         picturePageWidth(FONT4_PICTURE_SIZE),
         picturePageHeight(4, FONT4_PICTURE_SIZE),
         {pictureRow(4, FONT4_PICTURE_SIZE)},
         &drawFont4Marks},
        {6, u"/spec_win/ui/damage/dmg_no.rson", u"/spec_win/ui/damage/dmg_no.png", 100, 320, 144,
         digitRows()},
        // The Yes/No answers (rows 0 and 1: selected, unselected) and the icon row.
        {8,
         u"/spec_win/ui/levelNum/battle_chrlv_ver2.rson",
         u"/spec_win/ui/levelNum/battle_chrlv_ver2.png",
         100,
         256,
         72,
         {levelDigitRow()},
         &drawLevelDigits},
        {14,
         u"/spec_win/ui/dialog_yesno.rson",
         u"/spec_win/ui/dialog_yesno.png",
         100,
         256,
         144,
         {strip(0, 0, 128, 40, 2, 0), strip(0, 40, 128, 40, 2, 2), strip(0, 80, 64, 64, 4, 4)}},
        partSheet(49, u"/spec_win/ssdata/pc_pause/pc_pause.rson",
                  u"/spec_win/ssdata/pc_pause/pc_pause.png"),
        partSheet(50, u"/spec_win/ssdata/pc_training_menu/pc_training_menu.rson",
                  u"/spec_win/ssdata/pc_training_menu/pc_training_menu.png"),
        partSheet(51, u"/spec_win/ssdata/pause_dialog/pause_dialog.rson",
                  u"/spec_win/ssdata/pause_dialog/pause_dialog.png"),
        partSheet(60, u"/spec_win/ssdata/menu_window/menu_window.rson",
                  u"/spec_win/ssdata/menu_window/menu_window.png"),
    };
}

// Returns null if the block cannot be created. Empty input skips the copy, since an empty vector
// may have no data pointer.
RRef<RMemBlock> blockOf(const std::vector<std::uint8_t>& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (block && !bytes.empty())
        std::memcpy(block->data(), bytes.data(), bytes.size());
    return block;
}

// The content list takes plain functions: one pair per sheet, by its place in the list.
template <std::size_t N> RRef<RMemBlock> makeDocumentAt() {
    // Each N makes a separate function, which is how a plain function pointer can carry the
    // sheet's place.
    return makeUiSheetDocument(sheets()[N]);
}
template <std::size_t N> RRef<RMemBlock> makePageAt() {
    return makeUiSheetPage(sheets()[N]);
}

// The comma fold runs left to right, so each sheet adds its document and then its page, in list
// order.
template <std::size_t... N>
void appendAll(std::vector<ContentFile>& files, std::index_sequence<N...>) {
    ((files.push_back({sheets()[N].sheetPath, &makeDocumentAt<N>}),
      files.push_back({sheets()[N].pagePath, &makePageAt<N>})),
     ...);
}

// Sheets of their own and of part animations (one of which, the link cut-in, draws without
// its sheet).
constexpr std::size_t SHEET_COUNT = 44;

} // namespace

// The span views the static list, so callers may keep it.
std::span<const UiSheetContent> uiSheetContents() {
    return sheets();
}

// Searches from the front and returns the first sheet with the id, or null if there is none.
const UiSheetContent* uiSheetContent(std::int32_t uiAnimeId) {
    for (const UiSheetContent& sheet : sheets())
        if (sheet.uiAnimeId == uiAnimeId)
            return &sheet;
    return nullptr;
}

RRef<RMemBlock> makeUiSheetDocument(const UiSheetContent& sheet) {
    anime_sheet::SheetDocument document;
    document.version = sheet.version;
    // Only version 100 names its page in the document, by file name; for version 101 the paths
    // stay unset.
    if (sheet.version == 100)
        document.texturePaths = std::vector<std::u16string>{fileName(sheet.pagePath)};
    // Rows and frames keep their order, so their numbers agree with those uiSheetFrameColour
    // takes. Colours are not written; they exist only on the page.
    for (const std::vector<PageCell>& cells : sheet.rows) {
        anime_sheet::DocumentRow row;
        for (const PageCell& c : cells)
            row.frames.push_back({c.x, c.y, c.width, c.height});
        document.rows.push_back(std::move(row));
    }
    // The sheet path's extension chooses the form: .json gives text, and any other, such as .rson,
    // gives the rson form.
    const bool text = lowerFileExtension(sheet.sheetPath) == u".json";
    return anime_sheet::writeSheetDocument(document,
                                           text ? DocumentForm::jsonText : DocumentForm::rson);
}

// Rows are flattened because the page has no notion of them. Cells that several rows share are
// painted again at the same place, which leaves the picture unchanged.
RRef<RMemBlock> makeUiSheetPage(const UiSheetContent& sheet) {
    std::vector<PageCell> cells;
    for (const std::vector<PageCell>& row : sheet.rows)
        cells.insert(cells.end(), row.begin(), row.end());
    std::vector<std::uint8_t> rgbaPixels =
        anime_sheet::drawPage(sheet.pageWidth, sheet.pageHeight, cells);
    // Marks must follow the cells, whose fill would cover them, and precede the encoding.
    if (sheet.drawMarks)
        sheet.drawMarks(rgbaPixels, sheet.pageWidth, sheet.pageHeight);
    std::vector<std::uint8_t> png;
    if (!encodePngRgba(sheet.pageWidth, sheet.pageHeight, rgbaPixels, png))
        return nullptr;
    return blockOf(png);
}

// Gives the cell's fill, not its outline or any mark on it. Sheet 6, row 2, frame 4 has colour
// index 24, which wraps to the first palette colour, rgba(220, 40, 40). An unknown sheet, row or
// frame gives 0.
std::uint32_t uiSheetFrameColour(std::int32_t uiAnimeId, std::int32_t row, std::int32_t frame) {
    const UiSheetContent* sheet = uiSheetContent(uiAnimeId);
    if (!sheet || row < 0 || static_cast<std::size_t>(row) >= sheet->rows.size())
        return 0;
    const std::vector<PageCell>& cells = sheet->rows[static_cast<std::size_t>(row)];
    if (frame < 0 || static_cast<std::size_t>(frame) >= cells.size())
        return 0;
    return cells[static_cast<std::size_t>(frame)].fill;
}

void appendUiSheetFiles(std::vector<ContentFile>& files) {
    // The template needs the count at compile time, while the list is built at run time, so
    // SHEET_COUNT is kept by hand: ten sheets of their own and 34 part animations. A count too low
    // would leave the last sheets out, and one too high would index past the list's end. The
    // assert does nothing in builds with NDEBUG.
    assert(sheets().size() == SHEET_COUNT && "every generated sheet has its pair of makers");
    appendAll(files, std::make_index_sequence<SHEET_COUNT>{});
}
