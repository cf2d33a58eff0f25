// kqtool font: renders characters of a TrueType or OpenType font through FreeType into a page
// image (PNG or RTEX) and the ".fnt" file that maps code units to its cells.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/mem_block.h"

// What a bitmap font is rendered from, with the command's defaults.
struct BitmapFontRequest {
    std::filesystem::path fontFile; // TrueType or OpenType
    std::u16string characters;      // duplicates are rendered once
    int cellWidth = 32;
    int cellHeight = 32;
    int cellsPerColumn = 16;
    int pixelSize = 0; // 0: the largest size that fits the cell
    bool fixedAdvance = false;
    bool pngPage = false; // the page as PNG; else RTEX
};

// A rendered font: the ".fnt" file and its page file, and what the command reports.
struct BitmapFontFiles {
    std::vector<std::uint8_t> fontFile;
    RRef<RMemBlock> page;
    std::size_t glyphCount = 0;
    std::size_t pageWidth = 0;
    std::size_t pageHeight = 0;
    int pixelSize = 0;
};

// Renders the request's characters that the font has (the others are left out with a warning on
// err, so that the engine's '?' fallback shows them). Needs a started engine runtime: the page
// is built on heap 0. False, with the reason on err, when the font cannot be read or sized, no
// character is present, a character lies outside the Basic Multilingual Plane, or the page
// would pass the size limit. Content makers call it in process; the command writes its result.
bool renderBitmapFont(const BitmapFontRequest& request, BitmapFontFiles& out, std::ostream& err);

// arguments: "font", the font file, the ".fnt" output, the page output, then options:
//   --chars TEXT (UTF-8; repeatable) and/or --chars-file FILE (UTF-8, line breaks ignored)
//   --cell WxH (default 32x32), --per-column K (default 16), --size PX (default: the largest
//   size whose em square fits the cell width and whose ascender-to-descender span fits the
//   cell height), --fixed (every glyph advances
//   by the cell width)
// Answers 0 on success, 1 when the font cannot be made, 2 for bad options.
int runFontCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
