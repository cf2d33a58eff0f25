// The generated text content: every character of the program's own texts has a glyph in the
// generated text fonts (or is a picture glyph of font 4), and the fonts' picture glyphs, loaded
// by the application, are the cells of their generated UI sheets in the fonts' code order.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/core/heap_table.h"
#include "engine/core/utf.h"
#include "engine/render/font.h"
#include "game/app/game_app.h"
#include "game/app/scene_roots.h"
#include "tests/support/small_heaps.h"
#include "tests/support/ui/sheet_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/program_strings.h"
#include "tools/content/ui_sheet_content.h"

namespace {

// The fixture skips its tests on this result, so a machine without the font file does not report
// failures. Being able to open the file for reading is the whole check: one that exists but cannot
// be read counts as not installed.
bool textSourceFontInstalled() {
    std::FILE* file = std::fopen(CONTENT_FONT_SOURCE, "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

// Copies the bytes into a new block of the main heap, so the heaps must already be up. An empty
// vector skips the copy, and a failed creation comes back as an empty reference for the caller to
// meet.
RRef<RMemBlock> textContentBlock(const std::vector<std::uint8_t>& bytes) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(bytes.size()), 4, MAIN_HEAP_ID);
    if (block && !bytes.empty())
        std::copy(bytes.begin(), bytes.end(), block->data());
    return block;
}

// At least four hex digits: 'A' gives "U+0041". The largest char16_t gives "U+FFFF", six
// characters and the terminator, well within the 16 of the buffer.
std::string textCodeName(char16_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

class TextContent : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies may take the source
    // font for granted.
    void SetUp() override {
        if (!textSourceFontInstalled())
            GTEST_SKIP() << CONTENT_FONT_SOURCE << " is not installed";
    }

    // The generated font of that path, rendered as the generator renders it.
    bool render(const char16_t* fontPath, BitmapFontFiles& out) {
        for (const ContentFont& font : contentFonts()) {
            // The view makes this a comparison of characters; two plain pointers would compare
            // addresses.
            if (std::u16string_view(font.fontPath) != fontPath)
                continue;
            std::ostringstream err;
            const bool made = renderContentFont(font, CONTENT_FONT_SOURCE, out, err);
            EXPECT_TRUE(made) << err.str();
            // A warning fails the test without changing the result, so the caller still goes on to
            // check the font that was made.
            EXPECT_EQ(err.str(), "") << "the generator warns";
            return made;
        }
        ADD_FAILURE() << "no generated font " << utf16ToUtf8(fontPath);
        return false;
    }

    // A member, so it is built before SetUp and destroyed only after the test body's own blocks,
    // fonts and textures are gone.
    SmallHeaps heaps{48 << 20, 16 << 20};
};

TEST_F(TextContent, EveryCharacterOfTheProgramsTextsHasAGlyph) {
    const std::span<const char16_t> pictures = fontPictureCodes(4);
    const std::vector<ProgramString> strings = programStrings();
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(strings.empty());
    for (const char16_t* path : {u"/spec_win/font/message.fnt", u"/spec_win/font/higago_b.fnt"}) {
        SCOPED_TRACE(utf16ToUtf8(path));
        BitmapFontFiles files;
        ASSERT_TRUE(render(path, files));
        RFont font;
        ASSERT_TRUE(font.loadFromBlock(9, nullptr, textContentBlock(files.fontFile)));
        for (const ProgramString& string : strings) {
            for (const char16_t code : string.text) {
                // Control codes such as the line feed are layout instructions and need no glyph.
                if (code < u' ')
                    continue;
                const bool picture =
                    std::find(pictures.begin(), pictures.end(), code) != pictures.end();
                // Index 0 is a valid glyph; only a negative index means the font lacks the code.
                EXPECT_TRUE(font.data()->glyphIndex(code) >= 0 || picture)
                    << string.source << " \"" << utf16ToUtf8(string.text) << "\": no glyph for "
                    << textCodeName(code);
            }
        }
        // The ideographic space and printable ASCII are always there.
        for (char16_t code = u' '; code <= u'~'; ++code)
            EXPECT_GE(font.data()->glyphIndex(code), 0) << textCodeName(code);
        EXPECT_GE(font.data()->glyphIndex(u'\u3000'), 0);
    }
}

TEST_F(TextContent, ThePictureGlyphsAreTheCellsOfTheirGeneratedSheets) {
    // Declared outside the inner scope so that it outlives the application, and filled completely
    // before loadFonts runs.
    SheetDataRoot root;
    for (const UiSheetContent& sheet : uiSheetContents()) {
        root.put(sheet.sheetPath, makeUiSheetDocument(sheet));
        root.put(sheet.pagePath, makeUiSheetPage(sheet));
    }
    for (const ContentFont& font : contentFonts()) {
        BitmapFontFiles files;
        ASSERT_TRUE(render(font.fontPath, files));
        root.put(font.fontPath, textContentBlock(files.fontFile));
        root.put(font.pagePath, files.page);
    }
    {
        GameApp app(GameAppFactory::standard());
        app.loadFonts();
        for (const std::int32_t fontId : {0, 4}) {
            SCOPED_TRACE(fontId);
            const RRef<RFont> font = app.font(fontId);
            ASSERT_TRUE(font);
            const std::int32_t sheetId = fontPictureSheet(fontId);
            const UiSheetContent* content = uiSheetContent(sheetId);
            ASSERT_NE(content, nullptr);
            const std::span<const char16_t> codes = fontPictureCodes(fontId);
            // One cell per code in row 0 is what lets k index both lists below.
            ASSERT_EQ(content->rows[0].size(), codes.size());
            // With codes A, B, A the first A is skipped, B is compared with cell 1 and the second
            // A with cell 2.
            for (std::size_t k = 0; k < codes.size(); ++k) {
                // A code listed again takes its last cell.
                if (std::find(codes.begin() + static_cast<std::ptrdiff_t>(k) + 1, codes.end(),
                              codes[k]) != codes.end())
                    continue;
                SCOPED_TRACE(textCodeName(codes[k]));
                const ExtraGlyph* glyph = font->findExtraGlyph(codes[k]);
                ASSERT_NE(glyph, nullptr);
                const anime_sheet::PageCell& cell = content->rows[0][k];
                // The page of the sheet (the font keeps it; the sheet itself went with the
                // load).
                ASSERT_TRUE(glyph->texture);
                EXPECT_EQ(glyph->texture->imageWidth(), content->pageWidth);
                EXPECT_EQ(glyph->texture->imageHeight(), content->pageHeight);
                EXPECT_EQ(glyph->x, cell.x);
                EXPECT_EQ(glyph->y, cell.y);
                EXPECT_EQ(glyph->width, cell.width);
                EXPECT_EQ(glyph->height, cell.height);
            }
        }
        // Font 1 shares font 4's files and has no pictures.
        ASSERT_TRUE(app.font(1));
        EXPECT_EQ(app.font(1)->extraCount(), 0);
        // The loop's font references have ended by here, and the application is still alive for
        // these releases.
        app.releaseFonts();
        app.unpinUiAnimeData();
        app.clearWeakCaches();
    }
    // Runs after the application is destroyed, when its references no longer keep textures in use,
    // and while the fixture's heaps still exist.
    releaseAllUnusedTextures();
}

} // namespace
