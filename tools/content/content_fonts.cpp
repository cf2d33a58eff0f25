#include "tools/content/content_fonts.h"

#include <algorithm>
#include <ostream>

#include "game/app/scene_roots.h"
#include "tools/content/program_strings.h"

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

bool isFontPictureCode(char16_t code) {
    for (const std::int32_t font : {0, 4}) {
        const std::span<const char16_t> codes = fontPictureCodes(font);
        if (std::find(codes.begin(), codes.end(), code) != codes.end() && code != u'\u3000')
            return true;
    }
    return false;
}

// The text fonts: ASCII, the Latin-1 signs the texts use, arrows, CJK punctuation, hiragana,
// katakana and the full-width forms, and every other character of the program's texts (its
// kanji above all). The codes the fonts' picture glyphs stand for are drawn from their sheets,
// so they are left to the '?' fallback of the font (the ideographic space stays a character).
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
    for (const ProgramString& string : programStrings())
        for (const char16_t code : string.text)
            if (code >= u' ' && !isFontPictureCode(code) && text.find(code) == std::u16string::npos)
                text.push_back(code);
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
