// The character screen texts of the three screen families and the system-guide tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/utf.h"
#include "game/app/screen_text_tables.h"
#include "game/app/script_globals.h"
#include "game/app/system_guide_tables.h"

namespace {

// Converted to UTF-8, so the tables compare with plain literals and a failure prints readable
// text.
std::string screenText(std::u16string_view text) {
    return utf16ToUtf8(text);
}

// The roster's values, ids 1..16.
struct ScreenTextChara {
    int id;
    const char* shortCode;
    const char* prefix;
    const char* icon;
    // Serves two tables: as it stands for the result screen, and with ".rtex" added for the name
    // plate.
    const char* stem;
    // Has no extension, because the family decides it.
    const char* winQuote;
};

// Row i holds id i + 1. The columns cannot be derived from one another: id 2 is "bek" in the short
// code but "belric" elsewhere, and id 14 is "snerra" except in its quote file, "c14_lossa".
const ScreenTextChara SCREEN_TEXT_ROSTER[16] = {
    {1, "tovan", "result_tovan_", "icon_tovan", "Tesk_name_tovan", "c01_tovan"},
    {2, "bek", "result_bek_", "icon_belric", "Tesk_name_belric", "c02_belric"},
    {3, "garn", "result_garn_", "icon_garn", "Tesk_name_garn", "c03_garn"},
    {4, "mireth", "result_mireth_", "icon_mireth", "Tesk_name_mireth", "c04_mireth"},
    {5, "oswen", "result_oswen_", "icon_oswen", "Tesk_name_oswen", "c05_oswen"},
    {6, "quel", "result_quellin_", "icon_quellin", "Tesk_name_quellin", "c06_quellin"},
    {7, "dorn", "result_dorn_", "icon_dorn", "Tesk_name_dorn", "c07_dorn"},
    {8, "vaskor", "result_vaskor_", "icon_vaskor", "Tesk_name_vaskor", "c08_vaskor"},
    {9, "pimsy", "result_pimsy_", "icon_pimsy", "Tesk_name_pimsy", "c09_pimsy"},
    {10, "harvo", "result_harvo_", "icon_harvo", "Tesk_name_harvo", "c10_harvo"},
    {11, "elva", "result_elvarine_", "icon_elvarine", "Tesk_name_elvarine", "c11_elva"},
    {12, "tobrel", "result_tobrel_", "icon_tobrel", "Tesk_name_tobrel", "c12_tobrel"},
    {13, "yessa", "result_yessa_", "icon_yessa", "Tesk_name_yessa", "c13_yessa"},
    {14, "snerra", "result_snerra_", "icon_snerra", "Tesk_name_snerra", "c14_lossa"},
    {15, "mavik", "result_mavik_", "icon_mavik", "Tesk_name_mavik", "c15_mavik"},
    {16, "lirae", "result_lirae_", "icon_lirae", "Tesk_name_lirae", "c16_lirae"},
};

struct ScreenTextFamilyCase {
    const char* name;
    ScreenFamily family;
    // When false, both the short code and the name plate are empty for every id.
    bool hasShortCodesAndPlates;
    const char* winQuoteExtension;
    // Whether the select list has a record with key 9 before its end marker.
    bool hasSelectKey9;
};

const ScreenTextFamilyCase SCREEN_TEXT_FAMILIES[] = {
    {"online", ScreenFamily::ONLINE, true, ".rson", true},
    {"consumer", ScreenFamily::CONSUMER, false, ".rson", true},
    {"arcade", ScreenFamily::ARCADE, true, ".json", false},
};

// Ids 0 and 17..20 are placeholders: empty, or character 1's value, each table by its own rule;
// ids outside a table answer empty strings.
TEST(ScreenTextTables, CharacterTablesOverEveryIdAndFamily) {
    for (const ScreenTextFamilyCase& family : SCREEN_TEXT_FAMILIES) {
        // Runs one past each end of the records 0..20, so -1 and 21 cover the ids outside them.
        for (int id = -1; id <= 21; ++id) {
            SCOPED_TRACE(std::string(family.name) + " id " + std::to_string(id));
            const bool real = id >= 1 && id <= 16;
            // Every id that is not a real character falls back to row 0. Whether that value is
            // then expected, or an empty string, is decided for each table below: id 17 takes
            // "tovan" as its short code but has no result names.
            const ScreenTextChara& chara = SCREEN_TEXT_ROSTER[real ? id - 1 : 0];
            const bool inRecords = id >= 0 && id <= 20;

            std::string shortCode;
            // The short codes fall back to character 1 for 17..19 only; 0 and 20 are empty.
            if (family.hasShortCodesAndPlates && id >= 1 && id <= 19)
                shortCode = chara.shortCode;
            EXPECT_EQ(screenText(charaShortCode(family.family, id)), shortCode);

            const ResultCharaName names = resultCharaName(family.family, id);
            // The result names have no fallback, so each id outside 1..16 gives three empty
            // strings.
            EXPECT_EQ(screenText(names.prefix), real ? chara.prefix : "");
            EXPECT_EQ(screenText(names.icon), real ? chara.icon : "");
            EXPECT_EQ(screenText(names.stem), real ? chara.stem : "");

            // The quote files fill all the records 0..20 and exist in each family: id 0 gives
            // "c01_tovan.rson" online and "c01_tovan.json" in the arcade.
            const std::string quote =
                inRecords ? std::string(chara.winQuote) + family.winQuoteExtension : "";
            EXPECT_EQ(screenText(winQuoteFile(family.family, id)), quote);

            std::string plate;
            // The plates run from 0 to 18, one lower at both ends than the short codes' 1..19.
            if (family.hasShortCodesAndPlates && id >= 0 && id <= 18)
                plate = std::string(chara.stem) + ".rtex";
            EXPECT_EQ(screenText(namePlateTexture(family.family, id)), plate);
        }
    }
}

TEST(ScreenTextTables, PlaceholdersAndOddRowsHoldTheirValues) {
    // The edge values spelled out, so a fault in the rule above cannot hide in both places.
    EXPECT_EQ(screenText(charaShortCode(ScreenFamily::ARCADE, 0)), "");
    EXPECT_EQ(screenText(charaShortCode(ScreenFamily::ONLINE, 19)), "tovan");
    EXPECT_EQ(screenText(charaShortCode(ScreenFamily::ONLINE, 2)), "bek");
    EXPECT_EQ(screenText(namePlateTexture(ScreenFamily::ONLINE, 0)), "Tesk_name_tovan.rtex");
    EXPECT_EQ(screenText(namePlateTexture(ScreenFamily::ARCADE, 19)), "");
    EXPECT_EQ(screenText(winQuoteFile(ScreenFamily::ARCADE, 20)), "c01_tovan.json");
    EXPECT_EQ(screenText(winQuoteFile(ScreenFamily::CONSUMER, 14)), "c14_lossa.rson");
    EXPECT_EQ(screenText(resultCharaName(ScreenFamily::CONSUMER, 6).prefix), "result_quellin_");
    EXPECT_EQ(screenText(resultCharaName(ScreenFamily::ONLINE, 17).stem), "");
}

TEST(ScreenTextTables, ModesMapToTheirFamilies) {
    struct Case {
        int mode;
        // Empty for a mode that belongs to no family.
        std::optional<ScreenFamily> family;
    } cases[] = {
        {23, ScreenFamily::ONLINE},
        {24, ScreenFamily::ONLINE},
        {25, ScreenFamily::ONLINE},
        {16, ScreenFamily::CONSUMER},
        {17, ScreenFamily::CONSUMER},
        {8, ScreenFamily::ARCADE},
        {10, ScreenFamily::ARCADE},
        {13, ScreenFamily::ARCADE},
        {18, std::nullopt},
        {12, std::nullopt},
        {0, std::nullopt},
        {-1, std::nullopt},
        {50, std::nullopt},
    };
    // The mapping goes by single modes, not by ranges: 12 lies between the arcade modes 10 and 13
    // and has no family, and neither has 18, right after the consumer mode 17.
    for (const Case& c : cases)
        EXPECT_EQ(screenFamilyOfMode(c.mode), c.family) << "mode " << c.mode;
}

// The document path joins the folder of the current text language and the family's file.
TEST(ScreenTextTables, WinQuotePathFollowsTheTextLanguage) {
    // The language is global state that outlives this test, so it is kept here and put back at the
    // end. The EXPECT checks between do not return early, so a failed one does not skip that.
    const std::int32_t language = textLanguageIndex();
    EXPECT_EQ(screenText(winQuoteFolder(ScreenFamily::ONLINE, 0)), "/result_text/jp/");
    EXPECT_EQ(screenText(winQuoteFolder(ScreenFamily::ARCADE, 1)), "/result_text/en/");
    // Only languages 0 and 1 are shown to have a folder; 2 gives an empty string.
    EXPECT_EQ(screenText(winQuoteFolder(ScreenFamily::CONSUMER, 2)), "");
    setTextLanguageIndex(1);
    EXPECT_EQ(screenText(winQuotePath(ScreenFamily::ARCADE, 1)), "/result_text/en/c01_tovan.json");
    // Placeholder id 0 leads to character 1's file in the path as well.
    EXPECT_EQ(screenText(winQuotePath(ScreenFamily::ONLINE, 0)), "/result_text/en/c01_tovan.rson");
    setTextLanguageIndex(0);
    EXPECT_EQ(screenText(winQuotePath(ScreenFamily::CONSUMER, 11)),
              "/result_text/jp/c11_elva.rson");
    // With no file for id 21 the whole path is empty, not just the folder's name.
    EXPECT_EQ(screenText(winQuotePath(ScreenFamily::CONSUMER, 21)), "");
    setTextLanguageIndex(7);
    // Likewise a language without a folder gives an empty path, even though character 3 has a
    // file.
    EXPECT_EQ(screenText(winQuotePath(ScreenFamily::ARCADE, 3)), "");
    setTextLanguageIndex(language);
}

TEST(ScreenTextTables, SelectResourceListsEndAtKeyMinusOne) {
    // Indexed by record key. Within each pair "02" comes before "01", so key 0 is base02 and key 1
    // is base01.
    const char* cursorPaths[8] = {
        "/spec_win/ui/charaselect/cursor_1p_base02.rtex",
        "/spec_win/ui/charaselect/cursor_1p_base01.rtex",
        "/spec_win/ui/charaselect/cursor_2p_base02.rtex",
        "/spec_win/ui/charaselect/cursor_2p_base01.rtex",
        "/spec_win/ui/charaselect/cursor_1p_moji02.rtex",
        "/spec_win/ui/charaselect/cursor_1p_moji01.rtex",
        "/spec_win/ui/charaselect/cursor_2p_moji02.rtex",
        "/spec_win/ui/charaselect/cursor_2p_moji01.rtex",
    };
    for (const ScreenTextFamilyCase& family : SCREEN_TEXT_FAMILIES) {
        SCOPED_TRACE(family.name);
        const auto list = selectResourceList(family.family);
        // Eight cursor textures, key 8 and the end marker make 10; key 9 makes 11. It is an ASSERT
        // because the fixed indexes below rely on the length.
        ASSERT_EQ(list.size(), family.hasSelectKey9 ? 11u : 10u);
        for (int key = 0; key < 8; ++key) {
            EXPECT_EQ(list[key].key, key);
            EXPECT_EQ(list[key].kind, SELECT_RESOURCE_TEXTURE_FILE);
            EXPECT_EQ(screenText(list[key].path), cursorPaths[key]);
        }
        EXPECT_EQ(list[8].key, 8);
        EXPECT_EQ(list[8].kind, SELECT_RESOURCE_SHEET_FRAME);
        EXPECT_EQ(list[8].frame, 26);
        // Without key 9, index 9 is already the end marker, so these checks would not apply.
        if (family.hasSelectKey9) {
            EXPECT_EQ(list[9].key, 9);
            EXPECT_EQ(list[9].kind, SELECT_RESOURCE_SHEET_FRAME);
            EXPECT_EQ(list[9].frame, 4);
        }
        EXPECT_EQ(list.back().key, -1);
        // Leaves out the last record. An earlier -1 would cut the list short for a reader that
        // stops at the first one.
        for (const SelectResource& record : list.first(list.size() - 1))
            EXPECT_NE(record.key, -1);
    }
}

TEST(ScreenTextTables, CardWaitMessageIsFiveLinesOf68Characters) {
    for (const ScreenTextFamilyCase& family : SCREEN_TEXT_FAMILIES) {
        SCOPED_TRACE(family.name);
        const std::u16string_view message = cardWaitMessage(family.family);
        // Counts UTF-16 units, line breaks included.
        EXPECT_EQ(message.size(), 68u);
        std::array<std::u16string_view, 5> lines;
        std::size_t start = 0;
        for (int line = 0; line < 5; ++line) {
            // The last line has no break after it, so it ends where the message ends.
            const std::size_t end = line < 4 ? message.find(u'\n', start) : message.size();
            // Has to stop the test: going on from npos, end + 1 would wrap to 0 and the next line
            // would be cut from the start of the message again.
            ASSERT_NE(end, std::u16string_view::npos);
            lines[line] = message.substr(start, end - start);
            start = end + 1;
        }
        EXPECT_TRUE(lines[2].empty());
        EXPECT_TRUE(lines[1].starts_with(u"\u3000\u3000"));
        EXPECT_NE(lines[1][2], u'\u3000');
        EXPECT_TRUE(lines[3].starts_with(u" ") && lines[4].starts_with(u" "));
        EXPECT_NE(lines[3].find(u"START"), std::u16string_view::npos);
    }
}

TEST(SystemGuideTables, FramePiecesAndPageHeadlines) {
    struct Piece {
        int record;
        const char* name;
        int x;
        int y;
    } pieces[] = {
        {0, "kazari_U", 256, 17}, {1, "kazari_D", 1300, 800}, {2, "window02", 25, 19},
        {3, "select01", 32, 100}, {4, "select02", 46, 116},   {5, "sentakushi", 63, 103},
        {6, "kazari_L", 0, 17},   {7, "screen_bg", 306, 163}, {8, "txt_waku", 282, 452},
        {9, "kalvo", 1138, 510},
    };
    // Record numbers index the guide's image table directly, and the names share one path prefix
    // and extension.
    for (const Piece& piece : pieces) {
        const GuideImage image = guideImage(piece.record);
        EXPECT_EQ(screenText(image.path),
                  std::string("/spec_win/ui/systemGuide/system_setsumei_") + piece.name + ".rtex");
        EXPECT_EQ(image.x, piece.x);
        EXPECT_EQ(image.y, piece.y);
    }

    // Topics 0..2 use headlines 14..16, topics 3..10 headlines 01..08, topics 11..14 10..13.
    const int headlineNumbers[GUIDE_TOPIC_COUNT] = {14, 15, 16, 1,  2,  3,  4, 5,
                                                   6,  7,  8,  10, 11, 12, 13};
    // The headline files skip number 09, and the page index is not the file number: page 3 has
    // headline 01 and page 11 has headline 10.
    for (int page = 0; page < GUIDE_TOPIC_COUNT; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const GuideImage headline = guideTopicHeadline(page);
        char name[64];
        // %02d pads to two digits, so page 3 gives "midashi_01".
        std::snprintf(name, sizeof name,
                      "/spec_win/ui/systemGuide/system_setsumei_midashi_%02d.rtex",
                      headlineNumbers[page]);
        EXPECT_EQ(screenText(headline.path), name);
        // The topic headlines are not a table apart: page p is image record
        // GUIDE_FRAME_PIECE_COUNT + p, right after the frame pieces. A piece added to the frame
        // moves them all.
        EXPECT_EQ(screenText(headline.path),
                  screenText(guideImage(GUIDE_FRAME_PIECE_COUNT + page).path));
        EXPECT_EQ(headline.x, 301);
        EXPECT_EQ(headline.y, 61);
        EXPECT_TRUE(guideTopicDocument(page).starts_with(u"/script_tat/systemguide/"));
        EXPECT_TRUE(guideTopicDocument(page).ends_with(u".json"));
    }
    // The number in a document's name follows neither the page nor the headline: page 11 has
    // headline 10 and document 09, and page 14 has headline 13 and document 12.
    EXPECT_EQ(screenText(guideTopicDocument(0)), "/script_tat/systemguide/manual01_gamen.json");
    EXPECT_EQ(screenText(guideTopicDocument(11)),
              "/script_tat/systemguide/systemguide09_suport1.json");
    EXPECT_EQ(screenText(guideTopicDocument(14)),
              "/script_tat/systemguide/systemguide12_linkforce.json");

    // The nearest indexes on either side of the valid pages. They answer empty values, so a caller
    // can test for emptiness instead of checking the range first.
    for (int outside : {-1, GUIDE_TOPIC_COUNT}) {
        EXPECT_TRUE(guideTopicDocument(outside).empty());
        EXPECT_TRUE(guideTopicHeadline(outside).path.empty());
    }
    EXPECT_TRUE(guideImage(-1).path.empty());
    EXPECT_TRUE(guideImage(GUIDE_IMAGE_COUNT).path.empty());
}

} // namespace
