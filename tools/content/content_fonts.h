// The game's bitmap fonts in the generated content: each rendered in process by kqtool's font
// maker from a system font into a ".fnt" file and its RTEX page.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "tools/kqtool/font_command.h"

// Debian's fonts-ipafont-gothic (tools/install-deps.sh installs it): a gothic face with Latin,
// kana and full-width forms, the same file on every machine of the project.
constexpr const char* CONTENT_FONT_SOURCE = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

struct ContentFont {
    const char16_t* fontPath; // virtual paths under the data root
    const char16_t* pagePath;
    std::u16string (*characters)();
    int cellWidth;
    int cellHeight;
};

// Every font the generator writes, in the order it writes them.
std::span<const ContentFont> contentFonts();

// Renders the font from sourceFile; false, with the reason on err, when it cannot be made.
// Needs a started WriterRuntime.
bool renderContentFont(const ContentFont& font, const char* sourceFile, BitmapFontFiles& out,
                       std::ostream& err);
