// Fuzz target: bitmap fonts loaded through the file system with their page texture. The input
// is a 4-byte little-endian length, the ".fnt" file, then the page picture (any image kind
// the texture loader reads); both are written under a private data root and loaded by
// loadFont, and the loaded font answers glyph, advance, picture and fitting queries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/font.h"
#include "engine/render/graphics_system.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_files.h"

namespace {

constexpr std::size_t MAX_INPUT_BYTES = 1 << 16;
constexpr std::int32_t FONT_ID = 5;

// The folder of the two files, and the graphics state that textures are made in (GL calls
// are no-ops without a context).
const std::filesystem::path& fontFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = ensureFuzzFileSystem("fuzz_font_pages") / "font";
        std::filesystem::create_directories(f);
        auto* graphics = new RGraphicsSystem;
        graphics->setTextureReleaseDelay(1);
        graphics->initResources(nullptr);
        return f;
    }();
    return folder;
}

void queryFont(RFont& font, const std::uint8_t* data, std::size_t size) {
    const RFontData* fontData = font.data();
    if (!fontData || !font.pageTexture())
        __builtin_trap(); // a loaded font has both
    // Codes from the input's own bytes, the fallback and the ends of the range.
    std::u16string text = {u'?', u' ', u'A', u'\0', u'\uFFFF'};
    for (std::size_t i = 0; i + 1 < size && text.size() < 64; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    for (char16_t code : text) {
        const std::int32_t index = font.glyphIndex(code);
        if (index < -1)
            __builtin_trap();
        (void)font.glyphAdvance(code);
        GlyphPicture picture;
        (void)font.glyphPicture(code, picture);
    }
    (void)font.textAdvance(text);
    (void)fitTextToWidth(FONT_ID, 40.0f, text, u"...");
    (void)fitTextToWidth(FONT_ID, 0.0f, text, u"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fontFolder();
    if (size < 4 || size > MAX_INPUT_BYTES)
        return 0;
    const std::size_t fontSize = fuzzFirstPartSize(data, size);
    writeFuzzHostFile(folder / "f.fnt", data + 4, fontSize);
    writeFuzzHostFile(folder / "page", data + 4 + fontSize, size - 4 - fontSize);
    {
        RRef<RFont> font = loadFont(FONT_ID, u"/font/f.fnt", u"/font/page");
        if (font) {
            queryFont(*font, data, size);
            font->unload();
        }
    }
    releaseAllUnusedTextures();
    return 0;
}
