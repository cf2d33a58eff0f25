#include "tools/content/content_fonts.h"

#include <ostream>

namespace {

void appendRange(std::u16string& text, char16_t first, char16_t last) {
    for (char16_t c = first; c <= last; ++c)
        text.push_back(c);
}

// Printable ASCII: the edged digits and captions.
std::u16string asciiCharacters() {
    std::u16string text;
    appendRange(text, 0x20, 0x7E);
    return text;
}

// The text fonts: ASCII, the Latin-1 signs the texts use, arrows, CJK punctuation, hiragana,
// katakana and the full-width forms. Kanji are not rendered yet: they fall back to '?'.
std::u16string textCharacters() {
    std::u16string text = asciiCharacters();
    text += u"\u00A9\u00B0\u00D7\u00F7\u2026\u2190\u2191\u2192\u2193\u2605\u2606\u266A";
    appendRange(text, 0x3000, 0x3003); // the font has no U+3004
    appendRange(text, 0x3005, 0x3015);
    text.push_back(0x301C);
    appendRange(text, 0x3041, 0x3093);
    appendRange(text, 0x309B, 0x309E);
    appendRange(text, 0x30A1, 0x30F6);
    appendRange(text, 0x30FB, 0x30FE);
    appendRange(text, 0xFF01, 0xFF5E);
    return text;
}

constexpr int CELLS_PER_COLUMN = 16;

constexpr ContentFont CONTENT_FONTS[] = {
    {u"/spec_win/font/higago_b.fnt", u"/spec_win/font/higago_b.rtex", textCharacters, 32, 32},
    {u"/spec_win/font/message.fnt", u"/spec_win/font/message.rtex", textCharacters, 28, 28},
    {u"/spec_win/font/edged_ascii.fnt", u"/spec_win/font/edged_ascii.rtex", asciiCharacters, 24,
     32},
};

} // namespace

std::span<const ContentFont> contentFonts() {
    return CONTENT_FONTS;
}

bool renderContentFont(const ContentFont& font, const char* sourceFile, BitmapFontFiles& out,
                       std::ostream& err) {
    BitmapFontRequest request;
    request.fontFile = sourceFile;
    request.characters = font.characters();
    request.cellWidth = font.cellWidth;
    request.cellHeight = font.cellHeight;
    request.cellsPerColumn = CELLS_PER_COLUMN;
    return renderBitmapFont(request, out, err);
}
