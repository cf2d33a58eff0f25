// kqtool font: renders characters of a TrueType or OpenType font through FreeType into a page
// image (PNG or RTEX) and the ".fnt" file that maps code units to its cells.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// arguments: "font", the font file, the ".fnt" output, the page output, then options:
//   --chars TEXT (UTF-8; repeatable) and/or --chars-file FILE (UTF-8, line breaks ignored)
//   --cell WxH (default 32x32), --per-column K (default 16), --size PX (default: the largest
//   size whose em square fits the cell width and whose ascender-to-descender span fits the
//   cell height), --fixed (every glyph advances
//   by the cell width)
// Answers 0 on success, 1 when the font cannot be made, 2 for bad options.
int runFontCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
