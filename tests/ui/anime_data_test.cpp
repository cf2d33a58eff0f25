// Sprite sheets read from files the project's sheet writer made in a temporary data root: the
// extension chooses the form, a version 101 sheet finds its picture beside it, every document
// failure shows its box with the exact caption and text, and the text form's lines, values and
// endings, including files that end badly or hold nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/platform_state.h"
#include "engine/core/utf.h"
#include "engine/core/value_document.h"
#include "game/app/screen_layer_services.h"
#include "platform/message_box.h"
#include "tests/support/ui/sheet_files.h"
#include "tests/support/ui/ui_app_fixture.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

using anime_sheet::SheetDocument;
using anime_sheet::TextFrame;
using anime_sheet::TextPattern;

struct ShownBox {
    std::u16string caption;
    std::u16string text;
};

// The boxes the reader showed since the test began.
std::vector<ShownBox> shownBoxes;

void recordBox(const std::u16string& caption, const std::u16string& text) {
    shownBoxes.push_back({caption, text});
}

const std::u16string DASHES(50, u'-');

std::u16string definitionBox(std::u16string_view path, std::u16string_view detail) {
    return u"アニメ定義ファイルエラー\n\n下記のファイルに定義エラーがあります。\n"
           u"エラー箇所を修正してください。\n\nファイル名：\n\"" +
           std::u16string(path) + u"\"\n\nエラーの詳細：\n" + DASHES + u"\n" +
           std::u16string(detail) + u"\n" + DASHES + u"\n";
}

std::u16string syntaxBox(std::u16string_view path, std::u16string_view detail) {
    return u"アニメ定義ファイルエラー\n\nJSONファイルに文法エラーがあります。\n"
           u"エラー箇所を修正してください。\n\nファイル名：\n\"" +
           std::u16string(path) + u"\"\n\nエラーの詳細：\n" + DASHES + u"\n" +
           std::u16string(detail) + u"\n" + DASHES + u"\n";
}

// Two rows: row 0 a four-value frame and a six-value frame on the first texture, row 1 one
// frame on the second.
SheetDocument twoRowSheet() {
    SheetDocument sheet;
    sheet.rows = {{u"idle", {{1, 2, 30, 40}, {0, 5, 6, 7, 8, 9}}}, {u"", {{1, 11, 12, 13, 14, 1}}}};
    sheet.texturePaths = std::vector<std::u16string>{u"page.png", u"second.png"};
    return sheet;
}

// The same rows in the text form.
std::vector<TextPattern> twoRowText() {
    return {{"idle", {{"page.png", 1, 2, 30, 40, 60}, {"page.png", 5, 6, 7, 8, 540}}},
            {"other", {{"second.png", 11, 12, 13, 14, 60}}}};
}

class AnimeDataTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root.emplace();
        shownBoxes.clear();
        m_savedBox = setAnimeDataErrorBox(&recordBox);
    }
    void TearDown() override {
        setAnimeDataErrorBox(m_savedBox);
        shownBoxes.clear();
        root.reset();
        releaseAllUnusedTextures();
        UiTest::TearDown();
    }

    RRef<LAnimeData> loaded(std::u16string_view path, bool expected = true) {
        RRef<LAnimeData> sheet = createAnimeData();
        EXPECT_EQ(sheet->load(path), expected) << utf16ToUtf8(std::u16string(path));
        return sheet;
    }

    // What a failed read leaves: nothing at all.
    static void expectCleared(const LAnimeData& sheet) {
        EXPECT_FALSE(sheet.isLoaded());
        EXPECT_TRUE(sheet.path().empty());
        EXPECT_TRUE(sheet.document().isNull());
        EXPECT_EQ(sheet.rowCount(), 0u);
        EXPECT_EQ(sheet.textureCount(), 0);
        EXPECT_EQ(sheet.frameCount(0), 0);
    }

    std::optional<SheetDataRoot> root;

private:
    AnimeDataErrorBox m_savedBox = nullptr;
};

std::string utf8(std::u16string_view text) {
    return utf16ToUtf8(std::u16string(text));
}

// The lower-cased extension decides the form, whatever the bytes hold; both forms answer the
// same queries alike.
TEST_F(AnimeDataTest, TheExtensionChoosesTheFormAndBothFormsAnswerAlike) {
    root->put(u"/s/doc.json",
              anime_sheet::writeSheetDocument(twoRowSheet(), DocumentForm::jsonText));
    root->put(u"/s/doc.JSON",
              anime_sheet::writeSheetDocument(twoRowSheet(), DocumentForm::jsonText));
    root->put(u"/s/doc.rson", anime_sheet::writeSheetDocument(twoRowSheet(), DocumentForm::rson));
    root->put(u"/s/text.txt", anime_sheet::writeSheetText(twoRowText()));
    root->put(u"/s/text", anime_sheet::writeSheetText(twoRowText()));
    root->put(u"/s/doc_as_text.txt",
              anime_sheet::writeSheetDocument(twoRowSheet(), DocumentForm::jsonText));
    root->put(u"/s/text_as_doc.json", anime_sheet::writeSheetText(twoRowText()));
    struct Case {
        const char16_t* path;
        bool reads;
        bool document;
        int boxes;
    };
    const Case cases[] = {
        {u"/s/doc.json", true, true, 0},
        {u"/s/doc.JSON", true, true, 0},
        {u"/s/doc.rson", true, true, 0},
        {u"/s/text.txt", true, false, 0},
        {u"/s/text", true, false, 0},
        // A JSON document under another extension is text whose first line has no "=".
        {u"/s/doc_as_text.txt", false, false, 0},
        // Text under ".json" is no document: the syntax box.
        {u"/s/text_as_doc.json", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.path));
        shownBoxes.clear();
        const RRef<LAnimeData> sheet = loaded(c.path, c.reads);
        EXPECT_EQ(shownBoxes.size(), static_cast<std::size_t>(c.boxes));
        if (!c.reads) {
            expectCleared(*sheet);
            continue;
        }
        EXPECT_EQ(sheet->path(), c.path);
        EXPECT_EQ(!sheet->document().isNull(), c.document);
        ASSERT_EQ(sheet->rowCount(), 2u);
        EXPECT_EQ(sheet->frameCount(0), 2);
        EXPECT_EQ(sheet->frameCount(1), 1);
        EXPECT_EQ(sheet->frameCount(2), 0);
        EXPECT_EQ(sheet->frameCount(-1), 0);
        ASSERT_EQ(sheet->textureCount(), 2);
        EXPECT_EQ(sheet->texturePath(0), u"page.png");
        EXPECT_EQ(sheet->texturePath(1), u"second.png");
        EXPECT_EQ(sheet->texturePath(2), u"");
        EXPECT_EQ(sheet->texturePath(-1), u"");
        EXPECT_EQ(sheet->textureIndexOf(u"second.png"), 1);
        EXPECT_EQ(sheet->textureIndexOf(u"Second.png"), LAnimeData::NO_TEXTURE);

        LAnimeFrame frame;
        ASSERT_TRUE(sheet->getFrame(0, 0, frame));
        EXPECT_EQ(frame.textureIndex, 0);
        EXPECT_EQ(frame.delay, 1);
        EXPECT_EQ(frame.x, 1);
        EXPECT_EQ(frame.y, 2);
        EXPECT_EQ(frame.width, 30);
        EXPECT_EQ(frame.height, 40);
        ASSERT_TRUE(sheet->getFrame(0, 1, frame));
        EXPECT_EQ(frame.x, 5);
        EXPECT_EQ(frame.height, 8);
        EXPECT_EQ(frame.delay, 9);
        ASSERT_TRUE(sheet->getFrame(1, 0, frame));
        EXPECT_EQ(frame.textureIndex, 1);
        for (const auto& [row, index] :
             {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, -1}})
            EXPECT_FALSE(sheet->getFrame(row, index, frame)) << row << ", " << index;
    }
}

// The RSON form is read in place: the sheet keeps the packed document and reads its frames
// from it, never converting it.
TEST_F(AnimeDataTest, AnRsonSheetKeepsItsPackedDocument) {
    RRef<LAnimeData> sheet = createAnimeData();
    ASSERT_TRUE(sheet->load(u"/m/doc.rson",
                            anime_sheet::writeSheetDocument(twoRowSheet(), DocumentForm::rson)));
    EXPECT_TRUE(sheet->document().isPacked());
    LAnimeFrame frame;
    EXPECT_TRUE(sheet->getFrame(0, 1, frame));
    EXPECT_EQ(frame.y, 6);
}

// Frames of four values are (x, y, width, height) on texture 0 with delay 1, of six values
// (texture, x, y, width, height, delay); any other shape is no frame. Values keep their low
// 16 bits, as the record's fields hold them.
TEST_F(AnimeDataTest, OnlyFramesOfFourOrSixValuesAreFrames) {
    SheetDocument document;
    document.texturePaths = std::vector<std::u16string>{u"p.png"};
    document.rows = {{u"",
                      {{1, 2, 3},
                       {1, 2, 3, 4, 5},
                       {1, 2, 3, 4, 5, 6, 7},
                       {},
                       {1, 2, 3, 4},
                       {7, 1, 2, 3, 4, 50},
                       {65536 + 3, -1, 70000, -2, 0x18000, 1}}}};
    RRef<LAnimeData> sheet = createAnimeData();
    ASSERT_TRUE(sheet->load(u"/m/shapes.json",
                            anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)));
    struct Case {
        int index;
        bool frame;
        LAnimeFrame expected;
    };
    const Case cases[] = {
        {0, false, {}},
        {1, false, {}},
        {2, false, {}},
        {3, false, {}},
        {4, true, {0, 1, 1, 2, 3, 4}},
        {5, true, {7, 50, 1, 2, 3, 4}},
        {6, true, {3, 1, 0xFFFF, 70000 - 65536, -2, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        LAnimeFrame frame{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(sheet->getFrame(0, c.index, frame), c.frame);
        const LAnimeFrame& want = c.frame ? c.expected : LAnimeFrame{9, 9, 9, 9, 9, 9};
        EXPECT_EQ(frame.textureIndex, want.textureIndex);
        EXPECT_EQ(frame.delay, want.delay);
        EXPECT_EQ(frame.x, want.x);
        EXPECT_EQ(frame.y, want.y);
        EXPECT_EQ(frame.width, want.width);
        EXPECT_EQ(frame.height, want.height);
    }
}

// A version 101 sheet without a texture list takes the first picture of its own stem beside
// it, .rtex before .png.
TEST_F(AnimeDataTest, AVersion101SheetTakesThePictureOfItsNameBesideIt) {
    SheetDocument document = twoRowSheet();
    document.version = 101;
    document.texturePaths.reset();
    const std::vector<anime_sheet::PageCell> cells = {{0, 0, 4, 4, anime_sheet::rgba(255, 0, 0)}};
    struct Case {
        const char* name;
        std::vector<const char16_t*> pictures;
        const char16_t* chosen;
    };
    const Case cases[] = {
        {"png and rtex", {u"/v/both.png", u"/v/both.rtex"}, u"both.rtex"},
        {"png only", {u"/v/png.png"}, u"png.png"},
        {"jpeg before tiff", {u"/v/late.tiff", u"/v/late.jpeg"}, u"late.jpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string stem =
            std::u16string(c.chosen).substr(0, std::u16string(c.chosen).find(u'.'));
        const std::u16string path = u"/v/" + stem + u".json";
        root->put(path, anime_sheet::writeSheetDocument(document, DocumentForm::jsonText));
        // Every picture holds a PNG: the loader tells the kind by the bytes.
        for (const char16_t* picture : c.pictures)
            root->putPage(picture, 4, 4, cells);
        const RRef<LAnimeData> sheet = loaded(path);
        ASSERT_EQ(sheet->textureCount(), 1);
        EXPECT_EQ(sheet->texturePath(0), c.chosen);
        EXPECT_TRUE(sheet->loadTextures());
        ASSERT_TRUE(sheet->texture(0));
        EXPECT_EQ(sheet->texture(0)->imageWidth(), 4);
        EXPECT_TRUE(shownBoxes.empty());
    }
}

// Each failure of a document shows its box, with the exact caption and text, and leaves the
// sheet as it was before any load.
TEST_F(AnimeDataTest, EachDocumentFailureShowsItsBoxAndLeavesTheSheetCleared) {
    const auto withHeader = [](const char16_t* type, std::int32_t version) {
        SheetDocument d = twoRowSheet();
        d.fileType = type;
        d.version = version;
        return d;
    };
    SheetDocument noList = twoRowSheet();
    noList.hasAnimeList = false;
    SheetDocument noPaths = twoRowSheet();
    noPaths.texturePaths.reset();
    SheetDocument lonely = noPaths;
    lonely.version = 101;
    SheetDocument lonelyWithoutList = lonely;
    lonelyWithoutList.hasAnimeList = false;
    RVariant typeless;
    typeless.setEmptyTable();
    typeless.set(u"@version", RVariant(100));

    const std::u16string broken = u"{ \"@fileType\": \"LAnimeData\", ";
    std::u16string parserMessage;
    {
        RRef<RMemBlock> block = anime_sheet::blockOfText(utf16ToUtf8(broken));
        EXPECT_TRUE(parseValueDocument(block, &parserMessage).isNull());
    }
    struct Case {
        const char* name;
        RRef<RMemBlock> bytes;
        bool syntax;
        std::u16string detail;
    };
    const std::u16string pictureText =
        u"アニメ定義ファイルに対応する画像ファイルが見つかりません。\n"
        u"画像ファイルはアニメ定義ファイルと同じ名前で、\n"
        u"下記のいずれかの拡張子にする必要があります。\n\n.rtex .png .tga .bmp .jpg .jpeg .tif "
        u".tiff";
    const Case cases[] = {
        {"unparsable text", anime_sheet::blockOfText(utf16ToUtf8(broken)), true, parserMessage},
        {"file type LAnimeDataX",
         anime_sheet::writeSheetDocument(withHeader(u"LAnimeDataX", 100), DocumentForm::jsonText),
         false, u"非対応のファイルタイプです : LAnimeDataX"},
        {"no file type", encodeDocument(typeless, DocumentForm::jsonText), false,
         u"非対応のファイルタイプです : null"},
        {"version 102",
         anime_sheet::writeSheetDocument(withHeader(u"LAnimeData", 102), DocumentForm::rson), false,
         u"非対応バージョンです : 102"},
        {"no animeList", anime_sheet::writeSheetDocument(noList, DocumentForm::jsonText), false,
         u"必須のフィールド 'animeList' が見つかりません"},
        {"no texurePathList in version 100",
         anime_sheet::writeSheetDocument(noPaths, DocumentForm::jsonText), false,
         u"必須のフィールド 'texurePathList' が見つかりません"},
        {"no picture for version 101",
         anime_sheet::writeSheetDocument(lonely, DocumentForm::jsonText), false, pictureText},
        // Version 101 asks for the picture before the rows.
        {"no picture and no rows for version 101",
         anime_sheet::writeSheetDocument(lonelyWithoutList, DocumentForm::jsonText), false,
         pictureText},
    };
    const std::u16string path = u"/bad/sheet.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.bytes);
        shownBoxes.clear();
        RRef<LAnimeData> sheet = createAnimeData();
        // A sheet that held something is emptied by the failed load.
        ASSERT_TRUE(sheet->load(u"/m/good.json", anime_sheet::writeSheetDocument(
                                                     twoRowSheet(), DocumentForm::jsonText)));
        EXPECT_FALSE(sheet->load(path, c.bytes));
        expectCleared(*sheet);
        ASSERT_EQ(shownBoxes.size(), 1u);
        EXPECT_EQ(utf8(shownBoxes[0].caption),
                  utf8(c.syntax ? windowTitle() + u"アニメ定義ファイルエラー"
                                : std::u16string(u"アニメ定義ファイルエラー")));
        EXPECT_EQ(utf8(shownBoxes[0].text),
                  utf8(c.syntax ? syntaxBox(path, c.detail) : definitionBox(path, c.detail)));
    }
    EXPECT_FALSE(parserMessage.empty());
}

// A file that cannot be read fails without a box.
TEST_F(AnimeDataTest, AMissingFileFailsWithoutABox) {
    const RRef<LAnimeData> sheet = loaded(u"/nowhere/sheet.rson", false);
    expectCleared(*sheet);
    EXPECT_TRUE(shownBoxes.empty());
}

// Without an installed box of its own, the application's error box shows the reader's box:
// the platform's box receives the caption and the text with the application's copy hint.
TEST_F(AnimeDataTest, TheApplicationShowsTheBoxThroughItsErrorBox) {
    installScreenLayerServices();
    static std::string caption;
    static std::string text;
    const auto previous =
        kq::platform::setMessageBoxBackend([](const kq::platform::MessageBoxRequest& request) {
            caption = request.caption;
            text = request.text;
        });
    RRef<LAnimeData> sheet = createAnimeData();
    SheetDocument document = twoRowSheet();
    document.version = 7;
    EXPECT_FALSE(sheet->load(u"/m/seven.rson",
                             anime_sheet::writeSheetDocument(document, DocumentForm::rson)));
    kq::platform::setMessageBoxBackend(previous);
    EXPECT_EQ(caption, "アニメ定義ファイルエラー");
    EXPECT_EQ(text, utf8(definitionBox(u"/m/seven.rson", u"非対応バージョンです : 7")) + "\n" +
                        "※このダイアログの内容はCtrl+Cでコピーできます。\n");
}

// DELAY is in sixtieths: the record keeps max(DELAY / 60, 1).
TEST_F(AnimeDataTest, TextFormDelaysAreSixtiethsOfAtLeastOneStep) {
    const std::int32_t delays[] = {30, 150, 0, 60, 119, -120};
    const std::uint16_t stored[] = {1, 2, 1, 1, 1, 1};
    TextPattern pattern{"p", {}};
    for (const std::int32_t delay : delays)
        pattern.frames.push_back({"page.png", 0, 0, 8, 8, delay});
    RRef<LAnimeData> sheet = createAnimeData();
    ASSERT_TRUE(sheet->load(u"/m/delays.txt", anime_sheet::writeSheetText({&pattern, 1})));
    for (std::size_t i = 0; i < std::size(delays); ++i) {
        LAnimeFrame frame;
        ASSERT_TRUE(sheet->getFrame(0, static_cast<std::int32_t>(i), frame));
        EXPECT_EQ(frame.delay, stored[i]) << "DELAY=" << delays[i];
    }
}

// The text form's lines: what ends them, what a line may hold, and what the reader does with
// files that end badly or hold nothing. Each case's rows are listed as frame counts.
TEST_F(AnimeDataTest, TextFormLinesEndingsAndOddFiles) {
    const std::string longName(100000, 'n');
    struct Case {
        const char* name;
        std::string text;
        bool reads;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"ends in CR LF", "PATTERN_NAME=a\r\nFRAME_NUMBER=0\r\nSRC_X=1\r\n", true, {1}},
        {"last line without a line break",
         "PATTERN_NAME=a\r\nFRAME_NUMBER=0\r\nSRC_X=1",
         false,
         {}},
        // The last byte is never read: a file ending in a lone LF loses its line break.
        {"ends in a lone LF", "PATTERN_NAME=a\nFRAME_NUMBER=0\n", false, {}},
        {"lines ended by CR, the file by CR LF",
         "PATTERN_NAME=a\rFRAME_NUMBER=0\rFRAME_NUMBER=1\r\n",
         true,
         {2}},
        {"empty lines and comments",
         "\r\n;comment\r\n\r\nPATTERN_NAME=a\r\n;FRAME_NUMBER=0\r\n",
         true,
         {0}},
        {"a line without =", "PATTERN_NAME=a\r\nFRAME_NUMBER 0\r\n", false, {}},
        {"a frame before the first row is dropped",
         "FRAME_NUMBER=0\r\nSRC_X=5\r\nPATTERN_NAME=a\r\nFRAME_NUMBER=0\r\n",
         true,
         {1}},
        {"empty file", "", false, {}},
        {"one byte", "\n", true, {}},
        {"only comments", ";one\r\n;two\r\n", true, {}},
        {"a comment without its line break", ";one\r\n;two", false, {}},
        {"a very long line", "PATTERN_NAME=" + longName + "\r\nFRAME_NUMBER=0\r\n", true, {1}},
        {"rows and frames in file order",
         "PATTERN_NAME=a\r\nFRAME_NUMBER=9\r\nFRAME_NUMBER=3\r\nPATTERN_NAME=b\r\n"
         "PATTERN_NAME=c\r\nFRAME_NUMBER=0\r\n\r\n",
         true,
         {2, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shownBoxes.clear();
        RRef<LAnimeData> sheet = createAnimeData();
        EXPECT_EQ(sheet->load(u"/m/lines.txt", anime_sheet::blockOfText(c.text)), c.reads);
        EXPECT_TRUE(shownBoxes.empty());
        if (!c.reads) {
            expectCleared(*sheet);
            continue;
        }
        std::vector<int> rows;
        for (std::uint32_t r = 0; r < sheet->rowCount(); ++r)
            rows.push_back(sheet->frameCount(static_cast<std::int32_t>(r)));
        EXPECT_EQ(rows, c.rows);
    }
}

// Values: leading spaces, tabs before the key, case-sensitive keys, text after the number,
// values that persist from frame to frame, names cut to their file name, and numbers too long
// for 32 bits saturating before they are narrowed to the record's 16 bits.
TEST_F(AnimeDataTest, TextFormValuesPersistSaturateAndNameTextures) {
    const std::string text = "PATTERN_NAME=walk\r\n"
                             "\tFRAME_NUMBER=0\r\n"
                             "\t\tFILENAME=c:\\art\\sub/page.png\r\n"
                             "SRC_X=  12px\r\n"
                             "src_y=99\r\n"
                             "SRC_Y=-3\r\n"
                             "WIDTH=100000000000000000000000000000\r\n"
                             "HEIGHT=-100000000000000000000000000000\r\n"
                             "DELAY=120\r\n"
                             "DEST_X=5\r\n"
                             "FRAME_NUMBER=1\r\n"
                             "FILENAME=other.png\r\n"
                             "FRAME_NUMBER=2\r\n"
                             "FILENAME=page.png\r\n"
                             "SRC_X=\r\n";
    RRef<LAnimeData> sheet = createAnimeData();
    ASSERT_TRUE(sheet->load(u"/m/values.txt", anime_sheet::blockOfText(text)));
    ASSERT_EQ(sheet->textureCount(), 2);
    EXPECT_EQ(sheet->texturePath(0), u"page.png");
    EXPECT_EQ(sheet->texturePath(1), u"other.png");
    EXPECT_EQ(sheet->patternNames(), std::vector<std::u16string>{u"walk"});
    struct Expected {
        std::uint16_t texture, x, y;
        std::int16_t width, height;
        std::uint16_t delay;
    };
    // 2^31 - 1 keeps 0xFFFF (-1 as a signed field), -2^31 keeps 0.
    const Expected expected[] = {
        {0, 12, 0xFFFD, -1, 0, 2}, {1, 12, 0xFFFD, -1, 0, 2}, {0, 0, 0xFFFD, -1, 0, 2}};
    ASSERT_EQ(sheet->frameCount(0), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        LAnimeFrame frame;
        ASSERT_TRUE(sheet->getFrame(0, i, frame));
        EXPECT_EQ(frame.textureIndex, expected[i].texture);
        EXPECT_EQ(frame.x, expected[i].x);
        EXPECT_EQ(frame.y, expected[i].y);
        EXPECT_EQ(frame.width, expected[i].width);
        EXPECT_EQ(frame.height, expected[i].height);
        EXPECT_EQ(frame.delay, expected[i].delay);
    }
}

// A text-form texture that does not load is tried under its stem with ".rtx"; a document's
// texture is not.
TEST_F(AnimeDataTest, OnlyATextFormTextureIsTriedAgainAsRtx) {
    const std::vector<anime_sheet::PageCell> cells = {{0, 0, 2, 2, anime_sheet::rgba(0, 0, 255)}};
    root->putPage(u"/t/page.rtx", 2, 2, cells);
    TextPattern pattern{"p", {{"page.png", 0, 0, 2, 2}}};
    root->put(u"/t/text.txt", anime_sheet::writeSheetText({&pattern, 1}));
    SheetDocument document;
    document.rows = {{u"", {{0, 0, 2, 2}}}};
    document.texturePaths = std::vector<std::u16string>{u"page.png"};
    root->put(u"/t/doc.json", anime_sheet::writeSheetDocument(document, DocumentForm::jsonText));

    const RRef<LAnimeData> text = loaded(u"/t/text.txt");
    EXPECT_TRUE(text->loadTextures());
    ASSERT_TRUE(text->texture(0));
    EXPECT_EQ(text->texture(0)->imageWidth(), 2);
    const RRef<LAnimeData> doc = loaded(u"/t/doc.json");
    EXPECT_TRUE(doc->loadTextures());
    EXPECT_EQ(doc->textureCount(), 1);
    EXPECT_FALSE(doc->texture(0));
    EXPECT_FALSE(doc->texture(1));
}

} // namespace
