// The fixed tables the start-up fills name: leaderboard platform names, battle-HUD and
// character-change pictures, the move-list resources and the controller-settings captions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/utf.h"
#include "game/app/character_picture_paths.h"
#include "game/app/command_list_tables.h"
#include "game/app/controller_captions.h"
#include "game/app/leaderboard_names.h"

namespace {

// The tables hold UTF-16. Converting to UTF-8 lets them be compared with plain literals and makes
// a failed check readable.
std::string tableText(std::u16string_view text) {
    return utf16ToUtf8(text);
}

// Ordered by character id, with id 1 at index 0, so users must subtract one and stay within 1..16.
const char* const STARTUP_TABLE_STEMS[16] = {
    "tovan", "belric", "garn",     "mireth", "oswen", "quellin", "dorn",  "vaskor",
    "pimsy", "harvo",  "elvarine", "tobrel", "yessa", "snerra",  "mavik", "lirae",
};

// The monthly rows begin at 18 and repeat the fixed ones in order: row 20 is 18 + 2 and answers
// row 2's name, and row 35 is 18 + 17 and answers row 17's. Row 36 is the first one outside.
TEST(LeaderboardNames, MonthlyRowsShareTheFixedRowsNames) {
    for (int k = 0; k < LEADERBOARD_NAME_COUNT; ++k)
        EXPECT_EQ(leaderboardPlatformName(k), leaderboardPlatformName(18 + k)) << "row " << k;
    EXPECT_EQ(leaderboardPlatformName(0), "EXP_RANK_BOARD_00_USER");
    EXPECT_EQ(leaderboardPlatformName(1), "EXP_RANK_BOARD_01_CHARA");
    EXPECT_EQ(leaderboardPlatformName(2), "EXP_RANK_BOARD_02_TOVAN");
    EXPECT_EQ(leaderboardPlatformName(20), "EXP_RANK_BOARD_02_TOVAN");
    EXPECT_EQ(leaderboardPlatformName(15), "EXP_RANK_BOARD_15_SNERRAVEL");
    EXPECT_EQ(leaderboardPlatformName(35), "EXP_RANK_BOARD_17_LIRAE");
    for (int outside : {-1, 36, 1000}) {
        const std::string_view name = leaderboardPlatformName(outside);
        EXPECT_TRUE(name.empty()) << "row " << outside;
        ASSERT_NE(name.data(), nullptr); // still a zero-ended text for the platform call
        EXPECT_EQ(name.data()[0], '\0');
    }
}

// Ids 17..20 read the tables' own empty rows; every other id outside 1..16 is refused.
TEST(BattleHudPaths, AnswerEmptyStringsOutsideTheRoster) {
    // The range runs past both ends of the roster, so the edges at 0, 16, 17, 20 and 21 are all
    // crossed.
    for (int id = -1; id <= 21; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        const HudPaths paths = hudPaths(id);
        if (id >= 1 && id <= 16) {
            const std::string stem = STARTUP_TABLE_STEMS[id - 1];
            // Both icon paths end in an underscore without an extension, so they are beginnings
            // that still need completing. The name plate is a whole file path.
            EXPECT_EQ(tableText(paths.mainIcon),
                      "/ui/battle_hud/face/chara_main/battle_icon_" + stem + "_");
            EXPECT_EQ(tableText(paths.supportIcon),
                      "/ui/battle_hud/face/chara_support/battle_sup_icon_" + stem + "_");
            EXPECT_EQ(tableText(paths.namePlate),
                      "/spec_win/ui/battle_hud/face/name/name_" + stem + ".rtex");
        } else {
            EXPECT_TRUE(paths.mainIcon.empty() && paths.supportIcon.empty() &&
                        paths.namePlate.empty());
            // An empty answer still has to point at something, as code may hand data() on as a
            // text.
            ASSERT_NE(paths.mainIcon.data(), nullptr);
        }
    }
    // Ids this far out must be refused before they are used as an index, where they would reach
    // well beyond the table.
    EXPECT_TRUE(hudPaths(1 << 30).namePlate.empty());
    EXPECT_TRUE(hudPaths(-(1 << 30)).mainIcon.empty());
}

// Unlike the HUD paths these are bare names, without folder or extension. Ids outside 1..16 give
// an empty text for both, with no fallback to another character.
TEST(CharacterChangePictures, PlaceholdersAreEmpty) {
    for (int id = -1; id <= 21; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        const CharacterChangePictures pictures = characterChangePictures(id);
        const bool real = id >= 1 && id <= 16;
        const std::string stem = real ? STARTUP_TABLE_STEMS[id - 1] : "";
        EXPECT_EQ(tableText(pictures.picture), real ? "change_" + stem : "");
        EXPECT_EQ(tableText(pictures.name), real ? "name_" + stem : "");
    }
}

TEST(CommandListTables, DocumentsFoldersAndWindowPictures) {
    EXPECT_EQ(tableText(commandListFolder(0)), "/script_tat/commandlist/jp/");
    EXPECT_EQ(tableText(commandListFolder(1)), "/script_tat/commandlist/en/");
    EXPECT_TRUE(commandListFolder(2).empty());
    EXPECT_TRUE(commandListFolder(-1).empty());

    // The file names cannot be built from the stems above: id 11 uses elva and id 14 uses lossa,
    // so the table has to spell them out. Ids 0 and 17..20 fall back to the document of id 1,
    // whereas -1 and 21 give an empty name.
    struct Document {
        int id;
        const char* name;
    } documents[] = {
        {0, "c01_tovan_cmd.rson"},
        {1, "c01_tovan_cmd.rson"},
        {2, "c02_belric_cmd.rson"},
        {6, "c06_quellin_cmd.rson"},
        {11, "c11_elva_cmd.rson"},
        {14, "c14_lossa_cmd.rson"},
        {16, "c16_lirae_cmd.rson"},
        {17, "c01_tovan_cmd.rson"},
        {18, "c01_tovan_cmd.rson"},
        {19, "c01_tovan_cmd.rson"},
        {20, "c01_tovan_cmd.rson"},
        {21, ""},
        {-1, ""},
    };
    for (const Document& document : documents)
        EXPECT_EQ(tableText(commandListDocument(document.id)), document.name)
            << "id " << document.id;

    // Each row carries its own place on the screen along with its file. Row 7 names the same
    // picture as row 8, the first character row, at the same position.
    struct Picture {
        int row;
        const char* name;
        int x;
        int y;
    } fixed[] = {
        {0, "command_win01_window01", 78, 15},  {1, "command_win01_window02", 1102, 15},
        {2, "command_win01_window03", 78, 527}, {3, "command_win01_window04", 1102, 527},
        {4, "command_win01_help_01", 20, 800},  {5, "command_gauge", 1371, 71},
        {6, "command_gauge_bar", 320, 800},     {7, "command_win01_01", 516, 68},
    };
    for (const Picture& picture : fixed) {
        const CommandListPicture read = commandListWindowPicture(picture.row);
        EXPECT_EQ(tableText(read.path),
                  std::string("/spec_win/ui/commandList/") + picture.name + ".rtex");
        EXPECT_EQ(read.x, picture.x);
        EXPECT_EQ(read.y, picture.y);
    }
    // The character rows: row 7 + id, the number being row - 7.
    for (int row = 8; row < COMMAND_LIST_WINDOW_PICTURE_COUNT; ++row) {
        // The longest path here takes 46 characters and the closing zero, so it fits. snprintf
        // would cut a longer one short, and the comparison would then fail.
        char path[64];
        std::snprintf(path, sizeof path, "/spec_win/ui/commandList/command_win01_%02d.rtex",
                      row - COMMAND_LIST_CHARACTER_PICTURE_ROW);
        const CommandListPicture read = commandListWindowPicture(row);
        EXPECT_EQ(tableText(read.path), path) << "row " << row;
        EXPECT_EQ(read.x, 516);
        EXPECT_EQ(read.y, 68);
    }
    // The last character row: 23 - 7 gives picture 16. Row 24 is the first past the table and
    // answers an empty path.
    EXPECT_EQ(tableText(commandListWindowPicture(23).path),
              "/spec_win/ui/commandList/command_win01_16.rtex");
    EXPECT_TRUE(commandListWindowPicture(24).path.empty());
    EXPECT_TRUE(commandListWindowPicture(-1).path.empty());
}

TEST(ControllerCaptions, DeviceCaptionsAndRowsOfBothLanguages) {
    // Slot 0 is the keyboard, so game pad n is found in slot n, and slot 4 is already outside.
    const char* devices[4] = {"<< Keyboard >>", "<< GamePad 1 >>", "<< GamePad 2 >>",
                              "<< GamePad 3 >>"};
    for (int slot = 0; slot < DEVICE_CAPTION_COUNT; ++slot)
        EXPECT_EQ(tableText(deviceCaption(slot)), devices[slot]);
    EXPECT_TRUE(deviceCaption(4).empty());
    EXPECT_TRUE(deviceCaption(-1).empty());

    // Rows 1..16 edit bindings 4..19; the heading and the command rows edit none.
    for (int language = 0; language < 2; ++language) {
        for (int row = 0; row < CONTROLLER_CAPTION_ROW_COUNT; ++row) {
            SCOPED_TRACE("language " + std::to_string(language) + " row " + std::to_string(row));
            const ControllerCaption caption = controllerCaption(language, row);
            const bool binding = row >= 1 && row <= 16;
            EXPECT_EQ(caption.row, row);
            // The binding is the row plus 3, so row 1 edits 4 and row 16 edits 19. A row that
            // edits nothing has -1, which must not be used as an index.
            EXPECT_EQ(caption.binding, binding ? row + 3 : -1);
            EXPECT_EQ(caption.kind, row == 0  ? CONTROLLER_ROW_HEADING
                                    : binding ? CONTROLLER_ROW_BINDING
                                              : CONTROLLER_ROW_COMMAND);
            // Row 17 is a real command row with an empty caption in both languages, so an empty
            // caption alone does not mean that a row is missing.
            EXPECT_EQ(caption.caption.empty(), row == 17);
        }
    }
    // A sample from both languages, compared character for character, with the wide U+3000 spaces
    // counted as part of the text.
    struct Text {
        int language;
        int row;
        std::u16string_view caption;
    } texts[] = {
        {0, 0, u"コントローラー："},
        {1, 0, u"CONTROLER:"},
        {0, 1, u"Ⓐ\u3000弱攻撃"},
        {1, 1, u"Light Attack Ⓐ"},
        {0, 4, u"Ⓓ\u3000サポートリンク / 決定"},
        {1, 3, u"Strong Attack Ⓒ\u3000/ Back"},
        {0, 9, u"A + B + C"},
        {1, 9, u"Ⓐ\u3000+ Ⓑ\u3000+ Ⓒ"},
        {0, 12, u"C + サポート"},
        {1, 15, u"SYSTEM / Traning restart"},
        {0, 20, u"戻る"},
        {1, 18, u"Return to default settings"},
    };
    for (const Text& text : texts)
        EXPECT_EQ(tableText(controllerCaption(text.language, text.row).caption),
                  tableText(text.caption))
            << "language " << text.language << " row " << text.row;

    // One bad index is enough, whether language or row. The answer then carries row -1, which sets
    // it apart from row 17, whose caption is empty but whose row number is its own.
    for (auto [language, row] :
         {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 21}, std::pair{1, -1}}) {
        const ControllerCaption outside = controllerCaption(language, row);
        EXPECT_EQ(outside.row, -1);
        EXPECT_EQ(outside.binding, -1);
        EXPECT_TRUE(outside.caption.empty());
    }
}

} // namespace
