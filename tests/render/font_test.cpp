// Bitmap fonts: the ".fnt" reader and its refusals, glyph lookup with the one-entry cache and
// the '?' fallback, scale, extra glyphs, the font list, text fitting and loading by path.
// Textures are built without a GL context (their GL calls are then no-ops).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/font_data.h"
#include "engine/render/font_writer.h"
#include "engine/render/png_writer.h"
#include "engine/render/texture.h"
#include "tests/core/file_test_fixture.h"
#include "tests/support/text_bytes.h"

namespace {

using kq::fmt_rfnt1::FontData;
using kq::fmt_rfnt1::FontFileLayout;
using kq::fmt_rfnt1::parseFontFile;
using Bytes = std::vector<std::uint8_t>;

// The three-glyph font: codes [0x20, 0x41, 0x3042], two cells per column, 24x32 cells.
FontFileContents threeGlyphs() {
    // Codes must ascend and run parallel to the advances: entry i of both describes cell i. Cells
    // fill a column downwards before the next column starts, so the third glyph sits at the top of
    // the second column and the page needs 48 x 64 pixels.
    FontFileContents contents;
    contents.codes = {0x20, 0x41, 0x3042};
    contents.advances = {8, 14, 24};
    contents.cellWidth = 24;
    contents.cellHeight = 32;
    contents.cellsPerColumn = 2;
    return contents;
}

// The same with '?' (advance 12) between the space and 'A'.
FontFileContents withQuestionMark() {
    // The insertion shifts 'A' to index 2 and U+3042 to index 3, which fills the fourth cell of
    // the same 48 x 64 page.
    FontFileContents contents = threeGlyphs();
    contents.codes = {0x20, 0x3F, 0x41, 0x3042};
    contents.advances = {8, 12, 14, 24};
    return contents;
}

std::string asString(const Bytes& bytes) {
    // Built from a range, so zero bytes inside the data are kept; a C string constructor would cut
    // the file at the first one.
    return std::string(bytes.begin(), bytes.end());
}

// A page picture of width x height, opaque white.
std::string pagePng(int width, int height) {
    Bytes png;
    // EXPECT is used because ASSERT can't return from a function with a result. The size_t cast
    // makes the whole product use that type.
    EXPECT_TRUE(encodePngRgba(width, height, Bytes(std::size_t(width) * height * 4, 255), png));
    return asString(png);
}

void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Low byte first, with bits above 16 dropped. That lets put32 hand over the whole value for
    // its lower half: 0x7FFFFFFF is stored as FF FF FF 7F.
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}

class FontTest : public file_test::FileTest {
protected:
    void TearDown() override {
        // Fonts are locals of the tests, so they are gone by now and no longer hold their pages.
        releaseAllUnusedTextures();
        file_test::FileTest::TearDown();
    }

    // Writes the font and a 48x64 page under /font and loads them.
    RRef<RFont> load(std::int32_t id, const FontFileContents& contents) {
        // Each call overwrites the same two paths, so a test can load several fonts in a row, each
        // from the contents just written.
        putData("font/f.fnt", asString(encodeFontFile(contents)));
        putData("font/f.png", pagePng(48, 64));
        return loadFont(id, u"/font/f.fnt", u"/font/f.png");
    }
};

TEST_F(FontTest, ReadsTheCellGridColumnByColumn) {
    const Bytes file = encodeFontFile(threeGlyphs());
    ASSERT_FALSE(file.empty());
    RRef<RTexture> page(new RTexture);
    ASSERT_TRUE(page->create(48, 64, 48, 64, 1, true));
    FontData data(blockOf(file), page);
    ASSERT_TRUE(data.isValid());

    struct Case {
        char16_t code;
        std::int32_t index;
        float x, y, advance;
    } cases[] = {{0x20, 0, 0, 0, 8}, {0x41, 1, 0, 32, 14}, {0x3042, 2, 24, 0, 24}};
    // Index 1 is column 0, row 1, giving (0, 32); index 2 is column 1, row 0, giving (24, 0). The
    // column is index / cellsPerColumn and the row is the remainder.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(data.glyphIndex(c.code), c.index);
        EXPECT_EQ(data.cellPosition(c.index).x, c.x);
        EXPECT_EQ(data.cellPosition(c.index).y, c.y);
        EXPECT_EQ(data.advance(c.index), c.advance);
    }
    EXPECT_EQ(data.cellSize(2).x, 24.0f);
    EXPECT_EQ(data.cellSize(2).y, 32.0f);
    // One missing code lies between stored codes and the other lies above the last, so a search
    // ending on either side must report -1.
    EXPECT_EQ(data.glyphIndex(0x42), -1);
    EXPECT_EQ(data.glyphIndex(0xFFFF), -1);
    // Just below and just past the valid range of 0 to 2. Out-of-range indices give 0 here, so the
    // -1 of a failed lookup can be passed straight on.
    EXPECT_EQ(data.advance(-1), 0.0f);
    EXPECT_EQ(data.advance(3), 0.0f);

    // A scale of 2 halves every value and gives the page the same scale.
    data.setScale(2.0f, 2.0f);
    EXPECT_EQ(data.cellPosition(2).x, 12.0f);
    EXPECT_EQ(data.cellPosition(2).y, 0.0f);
    EXPECT_EQ(data.cellPosition(1).y, 16.0f);
    EXPECT_EQ(data.cellSize(2).x, 12.0f);
    EXPECT_EQ(data.cellSize(2).y, 16.0f);
    EXPECT_EQ(data.advance(2), 12.0f);
    EXPECT_EQ(data.lineHeight(0), 16.0f);
    EXPECT_EQ(page->textureWidthF(), page->textureWidth() / 2.0f);
    // The page is the same object the font data was given, so scaling the font changes this
    // texture's own scale: 64 / 2 = 32.
    EXPECT_EQ(page->imageHeightF(), 32.0f);
    // A scale of 0 would make every metric infinite: it is ignored.
    data.setScale(0.0f, 2.0f);
    EXPECT_EQ(data.scaleX(), 2.0f);
    EXPECT_EQ(page->scaleX(), 2.0f);
}

TEST_F(FontTest, RefusesTablesOutsideTheFile) {
    // The cases patch header fields by byte offset in an encoded file, so the offsets have to
    // follow the writer's layout. The header takes 32 bytes and the first code is at byte 32.
    const Bytes good = encodeFontFile(threeGlyphs());
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        void (*spoil)(Bytes&);
    } cases[] = {
        {"shorter than the header", [](Bytes& b) { b.resize(31); }},
        {"wrong magic", [](Bytes& b) { b[1] = 'X'; }},
        {"no cell per column", [](Bytes& b) { put16(b, 28, 0); }},
        {"code table past the end", [](Bytes& b) { put32(b, 8, 8); }},
        {"code position overflowing 32 bits", [](Bytes& b) { put32(b, 8, 0xFFFFFFFF); }},
        {"glyph count past the tables", [](Bytes& b) { put16(b, 20, 40); }},
        {"advance table past the end", [](Bytes& b) { put32(b, 12, 10); }},
        {"advance records of one byte", [](Bytes& b) { put16(b, 22, 1); }},
        {"advance records too long for the file", [](Bytes& b) { put16(b, 22, 8); }},
        {"descending codes", [](Bytes& b) { put16(b, 32, 0x50); }},
        {"cell position beyond 16 bits", [](Bytes& b) { put16(b, 24, 40000); }},
        {"one cell per column reaching beyond 16 bits",
         [](Bytes& b) {
             // Either of the last two cases puts the third glyph at x = 40000, past the signed
             // 16-bit top of 32767: above as column 1 of width 40000, here as column 2 of width
             // 20000. The width alone would not do it, as with two cells per column that glyph
             // would start at 20000.
             put16(b, 28, 1);
             put16(b, 24, 20000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so one patch can't hide or cause the refusal of the next.
        Bytes bytes = good;
        c.spoil(bytes);
        FontFileLayout layout;
        EXPECT_FALSE(parseFontFile(bytes.data(), bytes.size(), layout));
        // The same bytes go through the class, which must answer as an empty font when parsing
        // fails instead of reading the tables.
        FontData data(blockOf(bytes), nullptr);
        EXPECT_FALSE(data.isValid());
        EXPECT_EQ(data.glyphIndex(0x41), -1);
        EXPECT_EQ(data.advance(1), 0.0f);
    }

    // A file whose glyphs all advance by the cell width needs no advance table.
    Bytes fixed = good;
    // Byte 2 marks the fixed advance. The table position is then set far outside the file, which
    // would be refused if it were still checked.
    fixed[2] = 1;
    put32(fixed, 12, 0x7FFFFFFF);
    FontData data(blockOf(fixed), nullptr);
    ASSERT_TRUE(data.isValid());
    EXPECT_EQ(data.advance(0), 24.0f);
    // In a fixed-advance font even index -1 gives the cell width, unlike the 0 of a font with an
    // advance table.
    EXPECT_EQ(data.advance(-1), 24.0f);
    // An empty font is valid and has no glyph.
    FontFileContents empty = threeGlyphs();
    empty.codes.clear();
    empty.advances.clear();
    FontData none(blockOf(encodeFontFile(empty)), nullptr);
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(none.glyphIndex(0), -1);
}

TEST_F(FontTest, WriterRefusesLayoutsTheReaderWould) {
    // An empty result is the writer's refusal. Contents are rebuilt before each change so that a
    // single rule is broken at a time.
    FontFileContents contents = threeGlyphs();
    contents.cellsPerColumn = 0;
    EXPECT_TRUE(encodeFontFile(contents).empty());
    contents = threeGlyphs();
    contents.codes = {0x41, 0x20, 0x3042};
    EXPECT_TRUE(encodeFontFile(contents).empty());
    contents = threeGlyphs();
    contents.advances.pop_back();
    EXPECT_TRUE(encodeFontFile(contents).empty());
    // The advances are still one short, but a fixed-advance font doesn't use them, so the same
    // contents are now accepted.
    contents.fixedAdvance = true;
    EXPECT_FALSE(encodeFontFile(contents).empty());
}

TEST_F(FontTest, LoadsByPathWithClampedNearestPage) {
    RRef<RFont> font = load(7, threeGlyphs());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->id(), 7);
    EXPECT_EQ(font->glyphBlendMode(), RFont::LOADED_BLEND_MODE);
    EXPECT_TRUE(font->fallbackOn());
    EXPECT_EQ(font->fallbackCode(), u'?');
    RRef<RTexture> page = font->pageTexture();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->wrap(), RTexture::WRAP_CLAMP);
    EXPECT_EQ(page->filter(), RTexture::FILTER_NEAREST);
    EXPECT_EQ(page->imageWidth(), 48);
    // Set through the font data and read on the page taken earlier, which shows that both refer to
    // one texture.
    font->data()->setFilter(RTexture::FILTER_LINEAR);
    EXPECT_EQ(page->filter(), RTexture::FILTER_LINEAR);
    EXPECT_EQ(font->glyphIndex(0x3042), 2);
    EXPECT_EQ(font->textAdvance(u" A\u3042"), 8.0f + 14.0f + 24.0f);
    EXPECT_EQ(font->textAdvance(u""), 0.0f);
    // Measuring stops at the first 0 unit.
    EXPECT_EQ(font->textAdvance(std::u16string_view(u"A\0A", 3)), 14.0f);

    // An unloaded font stays usable as an object: lookups report no glyph and advances are 0.
    font->unload();
    EXPECT_EQ(font->id(), RFont::NO_ID);
    EXPECT_FALSE(font->pageTexture());
    EXPECT_EQ(font->glyphIndex(0x41), -1);
    EXPECT_EQ(font->glyphAdvance(0x41), 0.0f);
}

TEST_F(FontTest, LoadFailuresLeaveNoFont) {
    putData("font/page.png", pagePng(48, 64));
    putData("font/good.fnt", asString(encodeFontFile(threeGlyphs())));
    Bytes noColumns = encodeFontFile(threeGlyphs());
    // The magic stays intact here, so this file is refused for its layout, while text.fnt is long
    // enough to pass the size check and fails on its content.
    put16(noColumns, 28, 0);
    putData("font/nocolumns.fnt", asString(noColumns));
    putData("font/text.fnt", "not a font file at all, but long enough for a header");
    putData("font/notapicture.png", "plain text");

    struct Case {
        const char16_t* font;
        const char16_t* page;
    } cases[] = {
        {u"/font/good.fnt", u"/font/missing.png"},   {u"/font/good.fnt", u"/font/notapicture.png"},
        {u"/font/missing.fnt", u"/font/page.png"},   {u"/font/text.fnt", u"/font/page.png"},
        {u"/font/nocolumns.fnt", u"/font/page.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.font) + " " + utf16ToUtf8(c.page));
        EXPECT_FALSE(loadFont(3, c.font, c.page));
        // Checked after each failure, because a font left on the list could still be found by its
        // id.
        EXPECT_EQ(fontListHead(), nullptr);
    }

    // A failed reload unloads a font that had data.
    RRef<RFont> font = loadFont(3, u"/font/good.fnt", u"/font/page.png");
    ASSERT_TRUE(font);
    // The page is good and the font file is bad. Neither the old id 3 nor the new id 4 survives,
    // so a caller can't go on with the earlier glyphs after a failed reload.
    EXPECT_FALSE(font->load(4, font->pageTexture(), u"/font/nocolumns.fnt", FILE_MODE_READ_DATA));
    EXPECT_EQ(font->id(), RFont::NO_ID);
    EXPECT_FALSE(font->data());
}

TEST_F(FontTest, FallsBackToQuestionMarkAndLooksUpRepeatedMissesAgain) {
    // Fallback is on in both fonts after loading; they differ in whether the page has a '?' to
    // fall back to.
    RRef<RFont> plain = load(1, threeGlyphs());
    RRef<RFont> withFallback = load(2, withQuestionMark());
    ASSERT_TRUE(plain && withFallback);

    // Without '?' a missing code has no glyph and no advance, every time.
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_EQ(plain->glyphIndex(u'B'), -1);
        EXPECT_EQ(plain->glyphAdvance(u'B'), 0.0f);
    }
    // With '?' the miss gives '?''s glyph; the cache then holds '?', so the next lookup of the
    // same code searches again and gives the same answer, as do lookups in between.
    EXPECT_EQ(withFallback->glyphIndex(u'B'), 1);
    EXPECT_EQ(withFallback->glyphIndex(u'B'), 1);
    EXPECT_EQ(withFallback->glyphIndex(u'?'), 1);
    EXPECT_EQ(withFallback->glyphIndex(u'A'), 2);
    EXPECT_EQ(withFallback->glyphIndex(u'B'), 1);
    EXPECT_EQ(withFallback->glyphAdvance(u'B'), 12.0f);
    EXPECT_EQ(withFallback->textAdvance(u"AB"), 14.0f + 12.0f);

    // Every glyph of a fixed-advance font advances by the cell width, fallen back or not.
    FontFileContents fixed = withQuestionMark();
    fixed.fixedAdvance = true;
    RRef<RFont> monospaced = load(3, fixed);
    ASSERT_TRUE(monospaced);
    // ' ', 'A' and U+3042 are present and 'B' falls back to '?', yet the four add up to 96 as if
    // each had its own glyph.
    EXPECT_EQ(monospaced->textAdvance(u" AB\u3042"), 4 * 24.0f);
}

TEST_F(FontTest, ExtraGlyphsReplaceWhenFullAndAreNotMeasured) {
    RRef<RFont> font = load(5, withQuestionMark());
    ASSERT_TRUE(font);
    RRef<RTexture> icons(new RTexture);
    ASSERT_TRUE(icons->create(64, 64, 64, 64, 1, true));
    // Taken before an entry exists, so later differences count the references held by the extra
    // table.
    const std::int32_t baseCount = icons->referenceCount();

    EXPECT_FALSE(font->setExtraGlyph(0xE000, {icons, 0, 0, 16, 16})); // no table yet
    ASSERT_TRUE(font->reserveExtraGlyphs(2));
    EXPECT_TRUE(font->setExtraGlyph(0xE000, {icons, 0, 0, 16, 16}));
    EXPECT_TRUE(font->setExtraGlyph(0xE001, {icons, 16, 0, 16, 16}));
    EXPECT_FALSE(font->setExtraGlyph(0xE002, {icons, 32, 0, 16, 16})); // full
    // The refused code left no entry, and the later reference count shows that it kept no
    // reference either.
    EXPECT_EQ(font->findExtraGlyph(0xE002), nullptr);
    // A code already present is replaced even though the table is full.
    EXPECT_TRUE(font->setExtraGlyph(0xE001, {icons, 48, 32, 8, 24}));
    EXPECT_EQ(font->extraCount(), 2);
    const ExtraGlyph* entry = font->findExtraGlyph(0xE001);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->x, 48);
    EXPECT_EQ(entry->y, 32);
    EXPECT_EQ(entry->width, 8);
    EXPECT_EQ(entry->height, 24);
    // Two entries hold one reference each. Replacing 0xE001 released the old entry's reference
    // when the new one was taken, so the count is not three higher.
    EXPECT_EQ(icons->referenceCount(), baseCount + 2);

    // A sprite of an extra code shows the picture; measuring uses the font's glyph ('?').
    GlyphPicture picture;
    ASSERT_TRUE(font->glyphPicture(0xE001, picture));
    EXPECT_EQ(picture.texture.get(), icons.get());
    EXPECT_EQ(picture.x, 48.0f);
    EXPECT_EQ(picture.width, 8.0f);
    // 0xE000 has a 16-pixel picture, but the text is measured with the 12 of '?': 14 + 12 = 26.
    EXPECT_EQ(font->textAdvance(u"A\uE000"), 14.0f + 12.0f);

    // Font glyphs give their cell in the font's scaled units.
    font->data()->setScale(2.0f, 2.0f);
    // This also makes picture let go of icons by overwriting its texture with the page. Without
    // it, the reference count after clearing would still be one above baseCount.
    ASSERT_TRUE(font->glyphPicture(0x3042, picture));
    EXPECT_EQ(picture.texture.get(), font->pageTexture().get());
    EXPECT_EQ(picture.x, 12.0f); // glyph 3: column 1, row 1
    EXPECT_EQ(picture.y, 16.0f);
    EXPECT_EQ(picture.width, 12.0f);
    EXPECT_EQ(picture.height, 16.0f);

    font->clearExtraGlyphs();
    EXPECT_EQ(icons->referenceCount(), baseCount);
    EXPECT_EQ(font->findExtraGlyph(0xE000), nullptr);

    // An empty table takes nothing.
    ASSERT_TRUE(font->reserveExtraGlyphs(0));
    EXPECT_FALSE(font->setExtraGlyph(0xE000, {icons, 0, 0, 16, 16}));

    // A table reserved on an unloaded font is released with it.
    RRef<RFont> bare(new RFont);
    ASSERT_TRUE(bare->reserveExtraGlyphs(1));
    EXPECT_TRUE(bare->setExtraGlyph(0xE000, {icons, 0, 0, 16, 16}));
    bare.reset();
    EXPECT_EQ(icons->referenceCount(), baseCount);
}

TEST_F(FontTest, GlyphPictureRefusesCodesWithoutGlyph) {
    RRef<RFont> font = load(6, threeGlyphs());
    ASSERT_TRUE(font);
    GlyphPicture picture;
    // This font has no '?', so a missing code finds neither a glyph of its own nor a fallback, and
    // no extra table was reserved.
    EXPECT_FALSE(font->glyphPicture(u'B', picture));
    ASSERT_TRUE(font->glyphPicture(0x3042, picture));
    EXPECT_EQ(picture.x, 24.0f);
    EXPECT_EQ(picture.y, 0.0f);
    EXPECT_EQ(picture.width, 24.0f);
    EXPECT_EQ(picture.height, 32.0f);
    EXPECT_EQ(picture.offset.x, 0.0f);
    // A font that never loaded has no data to look in and must refuse, not read through a null
    // pointer.
    RFont empty;
    EXPECT_FALSE(empty.glyphPicture(0x41, picture));
}

TEST_F(FontTest, FontListKeepsNewestFirst) {
    RRef<RFont> first = load(10, threeGlyphs());
    RRef<RFont> second = load(11, threeGlyphs());
    // Shares id 10 with the first font on purpose: duplicates are allowed, and a search from the
    // head meets the newest one first.
    RRef<RFont> third = load(10, withQuestionMark());
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(fontListHead(), third.get());
    EXPECT_EQ(third->listNext(), second.get());
    EXPECT_EQ(second->listNext(), first.get());
    EXPECT_EQ(findFont(10), third.get());
    EXPECT_EQ(findFont(12), nullptr);
    // The list holds no reference of its own: dropping the last one destroys the font and unlinks
    // it, and the older font with id 10 becomes visible again.
    third.reset();
    EXPECT_EQ(fontListHead(), second.get());
    EXPECT_EQ(findFont(10), first.get());
    second.reset();
    first.reset();
    EXPECT_EQ(fontListHead(), nullptr);
}

TEST_F(FontTest, FitsTextToWidth) {
    // Advances: space 8, '?' 12, 'A' 14, U+3042 24.
    RRef<RFont> font = load(20, withQuestionMark());
    ASSERT_TRUE(font);
    struct Case {
        const char* name;
        std::uint16_t fontId;
        float width;
        std::u16string text, suffix, expected;
    } cases[] = {
        {"fits", 20, 52, u"AA\u3042", u"?", u"AA\u3042"},
        {"cut with suffix", 20, 51, u"AA\u3042", u"?", u"AA?"},
        {"cut further", 20, 30, u"AAAA", u"?", u"A?"},
        {"only the suffix fits", 20, 13, u"AAAA", u"?", u"?"},
        {"suffix wider than the limit", 20, 10, u"AAAA", u"??", u"??"},
        {"empty suffix", 20, 29, u"AAA", u"", u"AA"},
        {"unknown font", 21, 1, u"AAAA", u"?", u"AAAA"},
        {"negative width", 20, -1, u"AAAA", u"?", u"AAAA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitTextToWidth(c.fontId, c.width, c.text, c.suffix), c.expected);
    }
}

} // namespace
