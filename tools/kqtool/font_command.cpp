/*
 * Renders chosen characters of a font file into a grid of equal cells and writes that page
 * together with a font file of codes, advances and cell layout. The command parses its arguments
 * into options, and makeFont picks the page format, has renderBitmapFont build both results in
 * memory and then writes them. A glyph's place in the sorted code list ties everything together:
 * it fixes the cell on the page and the entry in the advance list. Errors go to the err stream;
 * the exit code is 2 for bad options and 1 for later failures.
 */
#include "tools/kqtool/font_command.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/utf.h"
#include "engine/render/font_writer.h"
#include "engine/render/png_writer.h"
#include "engine/render/rtex_writer.h"
#include "platform/native_file.h"
#include "tools/kqtool/kqtool.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t PAGE_FORMAT_BGRA = 1; // texture pixel format of RTEX pages
constexpr std::size_t CHARACTER_FILE_LIMIT = std::size_t{16} << 20;
// The largest page made: 32767 pixels a side (the PNG writer's limit) and 64 Mi pixels in
// all (256 MiB of RGBA), so an oversized cell or glyph count is refused, not allocated.
constexpr std::size_t MAX_PAGE_SIDE = 0x7FFF;
constexpr std::size_t MAX_PAGE_PIXELS = std::size_t{1} << 26;

// Deriving from the request lets the parser fill its fields directly, while the two output paths
// stay out of what renderBitmapFont receives.
struct FontOptions : BitmapFontRequest {
    fs::path fontOut;
    fs::path pageOut;
};

// FT_Library is itself a pointer, so the unique_ptr is declared over the record it points to and
// this closer takes the handle.
struct FreeTypeLibraryCloser {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
// A face has to be closed before its library, because closing the library also destroys the faces
// opened from it.
struct FreeTypeFaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryCloser>;
using FreeTypeFace = std::unique_ptr<FT_FaceRec_, FreeTypeFaceCloser>;

// A positive integer option value no larger than limit; false for anything else.
bool parseCount(const std::string& text, int limit, int& out) {
    // Receives how many characters stol consumed. It stops quietly at the first one that is not a
    // digit, so "12px" gives the value 12 with 2 of 4 characters used and is refused below.
    std::size_t used = 0;
    long value = 0;
    try {
        // Throws for text without a number and for one too large for long; both count as a bad
        // value.
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        return false;
    }
    // The range is tested while the value is still a long, so the cast to int cannot change it. On
    // failure out keeps its old value.
    if (used != text.size() || value < 1 || value > limit)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Splits at the first x: "24x32" gives 24 and 32. "24x" fails on its empty second half and
// "24x32x2" on the rest "32x2". The width may already be stored when the height fails, so the
// options must not be used after a false.
bool parseCellSize(const std::string& text, BitmapFontRequest& options) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && parseCount(text.substr(0, x), 0x7FFF, options.cellWidth) &&
           parseCount(text.substr(x + 1), 0x7FFF, options.cellHeight);
}

// The characters of a text file; false, with the reason naming the file, when it is not a
// readable file.
bool readCharacterFile(const fs::path& path, std::u16string& out, std::string& problem) {
    std::string bytes;
    if (!kq::platform::readNativeInputFile(path.string(), bytes, problem, CHARACTER_FILE_LIMIT))
        return false;
    // Appends, so several character options add up. A file with the lines "AB" and "CD" adds four
    // characters.
    out += utf8ToUtf16(bytes);
    // Line breaks separate lines of characters; they are not glyphs.
    std::erase_if(out, [](char16_t c) { return c == u'\n' || c == u'\r'; });
    return true;
}

// Options after "font TTF OUT.fnt PAGE": 0 when they are good, otherwise the exit code with
// the message in err (2 for an unknown or bad option, 1 for a character file that cannot be
// read).
int parseOptions(const std::vector<std::string>& arguments, FontOptions& options,
                 std::ostream& err) {
    // Records that an option was given, not that it held text. An empty --chars value passes here
    // and is refused later by collectCodes.
    bool haveCharacters = false;
    // Arguments 0 to 3 are the command word and the three paths, so options start at index 4.
    for (std::size_t i = 4; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // The one option without a value, so it is handled before the check for a following
        // argument and may stand last.
        if (option == "--fixed") {
            options.fixedAdvance = true;
            continue;
        }
        // The name is checked before the value, so a misspelt last option is reported as unknown
        // and not as lacking a value.
        if (option != "--chars" && option != "--chars-file" && option != "--cell" &&
            option != "--per-column" && option != "--size") {
            err << "kqtool font: unknown option " << option << "\n";
            return 2;
        }
        if (i + 1 >= arguments.size()) {
            err << "kqtool font: " << option << " needs a value\n";
            return 2;
        }
        // Moves the index past the value, so the loop does not read it as the next option. A value
        // that begins with dashes is still taken as a value.
        const std::string& value = arguments[++i];
        bool good = true;
        if (option == "--chars") {
            options.characters += utf8ToUtf16(value);
            haveCharacters = true;
        } else if (option == "--chars-file") {
            std::string problem;
            if (!readCharacterFile(value, options.characters, problem)) {
                err << "kqtool font: --chars-file " << problem << "\n";
                return 1;
            }
            haveCharacters = true;
        } else if (option == "--cell") {
            good = parseCellSize(value, options);
        } else if (option == "--per-column") {
            good = parseCount(value, 0xFFFF, options.cellsPerColumn);
        } else {
            // The test above leaves only --size for this branch. It refuses 0; a request left at 0
            // asks for the size that fits the cell.
            good = parseCount(value, 0x7FFF, options.pixelSize);
        }
        if (!good) {
            err << "kqtool font: bad value for " << option << ": " << value << "\n";
            return 2;
        }
    }
    if (!haveCharacters) {
        err << "kqtool font: no characters given (--chars or --chars-file)\n";
        return 2;
    }
    return 0;
}

// The sorted, distinct code units to render; false for characters a 16-bit code table cannot
// hold.
bool collectCodes(const std::u16string& characters, std::vector<char16_t>& codes,
                  std::ostream& err) {
    for (char16_t c : characters) {
        // These are the surrogate halves with which UTF-16 writes characters above U+FFFF. U+1F600
        // arrives as D83D DE00 and is refused at its first half.
        if (c >= 0xD800 && c <= 0xDFFF) {
            err << "kqtool font: characters outside the Basic Multilingual Plane cannot be "
                   "stored in a font\n";
            return false;
        }
        codes.push_back(c);
    }
    // unique removes only neighbouring repeats, so the sort must come first: "BABA" becomes "AB".
    // The resulting order is also the order of the cells on the page.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.empty() || codes.size() > 0xFFFF) {
        err << "kqtool font: " << codes.size() << " characters; a font holds 1 to 65535\n";
        return false;
    }
    return true;
}

// The largest pixel size whose em square fits the cell width and whose ascender-to-descender
// span fits the cell height, so full-width glyphs are not cut.
int fittingPixelSize(FT_Face face, int cellWidth, int cellHeight) {
    // Without scalable outlines or a usable line height there is no ratio to compute with, so the
    // smaller cell side is taken as the size.
    if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0)
        return std::min(cellWidth, cellHeight);
    const double span = face->ascender - face->descender;
    // The descender is negative, so the span is the full line height in font units. With 2048
    // units per em, ascender 1900 and descender -500, the span is 2400 and a cell height of 32
    // gives 27.3, rounded down to 27. A cell width of 24 would then lower the result to 24.
    const int byHeight = static_cast<int>(std::floor(cellHeight * face->units_per_EM / span));
    return std::max(1, std::min(cellWidth, byHeight));
}

// A rendered glyph's coverage copied into the page's alpha at (cellX, cellY), clipped to the
// cell; the baseline lies that many pixels below the cell's top.
void blitGlyph(const FT_GlyphSlot slot, int baseline, int cellX, int cellY,
               const BitmapFontRequest& options, int pageWidth, std::vector<std::uint8_t>& rgba) {
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // bitmap_top counts upwards from the baseline: with baseline 24 and top 20, the first row
        // lands on y 4. Rows outside the cell are skipped, as they would run into the neighbouring
        // glyph.
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        if (y < 0 || y >= options.cellHeight)
            continue;
        // The pitch is the signed distance in bytes between rows and can differ from the width.
        // The cast keeps the product signed.
        const unsigned char* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // The left bearing can be negative, so a glyph may start before its cell; those
            // columns are dropped.
            const int x = slot->bitmap_left + static_cast<int>(column);
            if (x < 0 || x >= options.cellWidth)
                continue;
            // Stays 0 for pixel modes other than the two below, which leaves such a glyph
            // transparent. A mono bitmap packs eight pixels in a byte, leftmost in the highest
            // bit: column 10 is bit 5 of byte 1.
            std::uint8_t coverage = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                coverage = (source[column / 8] >> (7 - column % 8)) & 1 ? 255 : 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                coverage = source[column];
            // Widened before multiplying, as the byte offset grows with the whole page. On a page
            // 96 pixels wide, pixel (10, 2) starts at byte (2 * 96 + 10) * 4 = 808.
            const std::size_t at =
                (std::size_t(cellY + y) * std::size_t(pageWidth) + std::size_t(cellX + x)) * 4;
            rgba[at + 3] = coverage;
        }
    }
}

// Both limits matter: 32767x2048 passes, while 32767x2049 keeps to the side limit but has too many
// pixels. The sides are tested first, so the product stays small enough not to overflow. A
// negative size cast to size_t becomes huge and is refused as well.
bool pageFits(std::size_t width, std::size_t height) {
    return width >= 1 && height >= 1 && width <= MAX_PAGE_SIDE && height <= MAX_PAGE_SIDE &&
           width * height <= MAX_PAGE_PIXELS;
}

void reportPageLimit(std::size_t width, std::size_t height, std::ostream& err) {
    err << "kqtool font: a page of " << width << "x" << height << " pixels is beyond the limit of "
        << MAX_PAGE_SIDE << " pixels a side and " << MAX_PAGE_PIXELS << " pixels in all\n";
}

// The page file's bytes; null when it cannot be encoded or heap 0 is exhausted.
RRef<RMemBlock> encodePage(bool png, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The PNG is encoded into a vector first, because its size must be known before the block is
    // created.
    if (png) {
        std::vector<std::uint8_t> bytes;
        if (!encodePngRgba(width, height, rgba, bytes))
            return nullptr;
        RRef<RMemBlock> block =
            RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, 0);
        if (block && !bytes.empty())
            std::memcpy(block->data(), bytes.data(), bytes.size());
        return block;
    }
    // White glyphs: the RGBA bytes are the same in BGRA order.
    return writeRtexFile(PAGE_FORMAT_BGRA, width, height, width, height, rgba.data(),
                         static_cast<std::uint32_t>(rgba.size()), true);
}

int makeFont(const FontOptions& options, std::ostream& out, std::ostream& err) {
    // The extension decides the page format, so it is checked before any rendering is done.
    if (imageFileKindOf(options.pageOut) == ImageFileKind::NONE) {
        err << "kqtool font: the page must be a .png or .rtex file: " << options.pageOut.string()
            << "\n";
        return 1;
    }
    // Copies just the request part of the options, so that the page format can be set while the
    // options stay constant.
    BitmapFontRequest request = options;
    request.pngPage = imageFileKindOf(options.pageOut) == ImageFileKind::PNG;
    BitmapFontFiles files;
    if (!renderBitmapFont(request, files, err))
        return 1;
    // Nothing is written until both results exist in memory. The page goes first, so if writing
    // the font file fails, the new page is already on disk.
    if (!writeHostFile(options.pageOut, files.page)) {
        err << "kqtool font: cannot write " << options.pageOut.string() << "\n";
        return 1;
    }
    if (!writeHostFile(options.fontOut, files.fontFile.data(), files.fontFile.size())) {
        err << "kqtool font: cannot write " << options.fontOut.string() << "\n";
        return 1;
    }
    out << files.glyphCount << " glyphs, page " << files.pageWidth << "x" << files.pageHeight
        << ", " << files.pixelSize << " px\n";
    return 0;
}

} // namespace

bool renderBitmapFont(const BitmapFontRequest& options, BitmapFontFiles& result,
                      std::ostream& err) {
    // The command's parser keeps these ranges too, but this function can also be called directly.
    // The cells per column must not be 0, because the layout below divides by it.
    if (options.cellsPerColumn < 1 || options.cellsPerColumn > 0xFFFF || options.pixelSize < 0 ||
        options.pixelSize > 0x7FFF) {
        err << "kqtool font: " << options.cellsPerColumn << " cells per column (1 to 65535) and "
            << options.pixelSize << " px (0 to 32767) make no font\n";
        return false;
    }
    std::vector<char16_t> codes;
    if (!collectCodes(options.characters, codes, err))
        return false;
    // Even one cell must fit a page; checked before the font is loaded or sized to the cell.
    if (!pageFits(std::size_t(options.cellWidth), std::size_t(options.cellHeight))) {
        reportPageLimit(std::size_t(options.cellWidth), std::size_t(options.cellHeight), err);
        return false;
    }

    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        err << "kqtool font: FreeType cannot be initialised\n";
        return false;
    }
    // Declared before the face, so that on each return the face is destroyed first and the library
    // after it.
    FreeTypeLibrary library(rawLibrary);
    // FreeType opens the file itself: a FIFO or a folder is named before it could block.
    const std::string problem = kq::platform::nativeInputProblem(
        options.fontFile.string(), kq::platform::NativePathKind::regular);
    if (!problem.empty()) {
        err << "kqtool font: " << problem << "\n";
        return false;
    }
    // Index 0 opens the first face of the file, which matters for a collection holding several.
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), options.fontFile.string().c_str(), 0, &rawFace) != 0) {
        err << "kqtool font: not a readable font file: " << options.fontFile.string() << "\n";
        return false;
    }
    FreeTypeFace face(rawFace);
    const int pixelSize = options.pixelSize
                              ? options.pixelSize
                              : fittingPixelSize(face.get(), options.cellWidth, options.cellHeight);
    // A width of 0 means the same as the height. A font made of fixed bitmaps can refuse a size it
    // does not contain.
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        err << "kqtool font: the font has no size of " << pixelSize << " pixels\n";
        return false;
    }

    // Characters the font lacks are left out, so that the engine's '?' fallback shows them.
    std::vector<char16_t> present;
    // FreeType returns index 0 for a character the font does not map. The survivors keep their
    // sorted order, and the stream is set back to decimal after each warning because the hex
    // setting would last.
    for (char16_t code : codes) {
        if (FT_Get_Char_Index(face.get(), code) != 0)
            present.push_back(code);
        else
            err << "kqtool font: warning: the font has no glyph for U+" << std::hex
                << std::uppercase << static_cast<unsigned>(code) << std::dec << "\n";
    }
    FontFileContents contents;
    contents.codes = present;
    contents.cellWidth = static_cast<std::uint16_t>(options.cellWidth);
    contents.cellHeight = static_cast<std::uint16_t>(options.cellHeight);
    contents.cellsPerColumn = static_cast<std::uint16_t>(options.cellsPerColumn);
    contents.fixedAdvance = options.fixedAdvance;

    const std::size_t count = present.size();
    // Division rounded up: 100 glyphs at 32 per column need 4 columns, the last holding 4. With
    // fewer glyphs than one column holds, the page is only as tall as the glyphs it has.
    const std::size_t columns = (count + options.cellsPerColumn - 1) / options.cellsPerColumn;
    const std::size_t rows = std::min<std::size_t>(count, options.cellsPerColumn);
    const std::size_t pageWidth = columns * options.cellWidth;
    const std::size_t pageHeight = rows * options.cellHeight;
    // Tested before the page limit, which would also refuse an empty page but with a message about
    // its size.
    if (count == 0) {
        err << "kqtool font: the font has none of the characters\n";
        return false;
    }
    if (!pageFits(pageWidth, pageHeight)) {
        reportPageLimit(pageWidth, pageHeight, err);
        err << "kqtool font: (" << count << " glyphs in cells of " << options.cellWidth << "x"
            << options.cellHeight << ", " << options.cellsPerColumn << " per column)\n";
        return false;
    }
    // Allocated only after the size check. Each pixel starts white with alpha 0 and the glyphs
    // change alpha alone, which is why encodePage can pass the same bytes on as BGRA.
    std::vector<std::uint8_t> rgba(pageWidth * pageHeight * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;

    // The line (ascender to descender) centred in the cell height.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const int descender = static_cast<int>((-face->size->metrics.descender + 32) >> 6);
    // With cell height 32, ascender 23 and descender 6, 3 pixels are spare and the baseline is 23
    // + 1 = 24. A line taller than the cell counts as having no spare room: it starts at the top
    // and loses its lower part.
    const int baseline = ascender + std::max(0, options.cellHeight - ascender - descender) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const FT_UInt glyph = FT_Get_Char_Index(face.get(), present[i]);
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_RENDER) != 0) {
            err << "kqtool font: the glyph of U+" << std::hex << std::uppercase
                << static_cast<unsigned>(present[i]) << std::dec << " cannot be rendered\n";
            return false;
        }
        // The slot belongs to the face and is overwritten by the next load, so both the bitmap and
        // the advance are read within this pass.
        const FT_GlyphSlot slot = face->glyph;
        // Cells fill a column from top to bottom before the next one starts. With 32 per column
        // and cells of 24x32, glyph 35 is in column 1, row 3, at pixel (24, 96).
        const int cellX = static_cast<int>(i / options.cellsPerColumn) * options.cellWidth;
        const int cellY = static_cast<int>(i % options.cellsPerColumn) * options.cellHeight;
        blitGlyph(slot, baseline, cellX, cellY, options, static_cast<int>(pageWidth), rgba);
        // Also in 64ths of a pixel and rounded the same way, then held to the 16-bit range of the
        // stored advance. One advance is added per glyph, in the order of the codes.
        const long advance = (slot->advance.x + 32) >> 6;
        contents.advances.push_back(static_cast<std::uint16_t>(std::clamp(advance, 0L, 0xFFFFL)));
    }

    result.fontFile = encodeFontFile(contents);
    if (result.fontFile.empty()) {
        err << "kqtool font: the glyph layout does not fit a font file\n";
        return false;
    }
    // The font file is already in the result at this point, so a caller may use the result only
    // when the function returns true.
    result.page = encodePage(options.pngPage, static_cast<int>(pageWidth),
                             static_cast<int>(pageHeight), rgba);
    if (!result.page) {
        err << "kqtool font: the page cannot be encoded (heap 0 exhausted?)\n";
        return false;
    }
    result.glyphCount = count;
    result.pageWidth = pageWidth;
    result.pageHeight = pageHeight;
    // Reports the size really used, so the caller also learns the one chosen to fit the cell.
    result.pixelSize = pixelSize;
    return true;
}

// The caller must pass at least four arguments, since the three paths are read before any parsing.
int runFontCommand(const std::vector<std::string>& arguments, std::ostream& out,
                   std::ostream& err) {
    FontOptions options;
    options.fontFile = arguments[1];
    options.fontOut = arguments[2];
    options.pageOut = arguments[3];
    const int refused = parseOptions(arguments, options, err);
    return refused != 0 ? refused : makeFont(options, out, err);
}
