/*
 * Collects texts from the game's tables and constants into one flat list, each with a label that
 * says where it came from. programStrings passes the same vector to one adder after another; those
 * defined here walk a table or name single constants and hand each text to add. The title version
 * and the stage rows are formatted first, so they are listed with their values filled in. add
 * merges nothing: a text that stands in two tables is listed twice, under both labels.
 */
#include "tools/content/program_strings.h"

#include "engine/core/format.h"
#include "game/app/controller_captions.h"
#include "game/app/leaderboard_table.h"
#include "game/app/rank_tables.h"
#include "game/app/screen_text_tables.h"
#include "game/app/story_constants.h"
#include "game/battle/stage_table.h"
#include "game/screens/access_code_mode.h"
#include "game/screens/battle_mode.h"
#include "game/screens/main_menu.h"
#include "game/screens/select_stage_mode.h"
#include "game/screens/title_mode.h"
#include "game/ui/button_guide.h"
#include "tools/content/select_screen_manifest.h"
#include "tools/content/story_window_content.h"
#include "tools/content/system_guide_content.h"
#include "tools/content/win_quote_content.h"

namespace {

// The view is copied into a string of the entry's own, so a caller may pass a temporary, as the
// formatString calls do. An empty text is dropped, but the callers have counted it already, so the
// labels after it still match their table positions.
void add(std::vector<ProgramString>& list, std::string source, std::u16string_view text) {
    if (!text.empty())
        list.push_back({std::move(source), std::u16string(text)});
}

// entry("rank title", 3) gives "rank title 3"; the number is the text's position or id in its
// table.
std::string entry(const char* table, int index) {
    return std::string(table) + " " + std::to_string(index);
}

void addScreenTexts(std::vector<ProgramString>& list) {
    const struct {
        ScreenFamily family;
        const char* name;
    } families[] = {{ScreenFamily::ONLINE, "online"},
                    {ScreenFamily::CONSUMER, "consumer"},
                    {ScreenFamily::ARCADE, "arcade"}};
    for (const auto& f : families)
        add(list, std::string("card wait message (") + f.name + ")", cardWaitMessage(f.family));
}

void addControllerCaptions(std::vector<ProgramString>& list) {
    for (int slot = 0; slot < DEVICE_CAPTION_COUNT; ++slot)
        add(list, entry("device caption", slot), deviceCaption(slot));
    // Languages 0 and 1, row by row. The label carries both numbers: row 3 of language 1 becomes
    // "controller caption 1/3".
    for (int language = 0; language < 2; ++language)
        for (int row = 0; row < CONTROLLER_CAPTION_ROW_COUNT; ++row)
            add(list, "controller caption " + std::to_string(language) + "/" + std::to_string(row),
                controllerCaption(language, row).caption);
}

void addRankingTexts(std::vector<ProgramString>& list) {
    for (int rank = 0; rank < RANK_COUNT; ++rank)
        add(list, entry("rank title", rank), rankRow(rank).title);
    for (int board = 0; board < LEADERBOARD_COUNT; ++board)
        add(list, entry("leaderboard title", board), leaderboardDef(board).title);
}

void addStoryConstants(std::vector<ProgramString>& list) {
    int slot = 0;
    for (const ScriptConstant& constant : scriptConstantTable())
        add(list, entry("story constant", slot++), constant.defaultText);
}

void addButtonGuideCaptions(std::vector<ProgramString>& list) {
    int slot = 0;
    for (const std::u16string_view text : buttonGuideCaptionTexts())
        add(list, entry("button guide caption", slot++), text);
}

void addStorySampleTexts(std::vector<ProgramString>& list) {
    const StorySampleTexts& sample = storySampleTexts();
    add(list, "story sample name", sample.name);
    add(list, "story sample line", sample.line);
    int slot = 0;
    for (const std::u16string_view choice : sample.choices)
        add(list, entry("story sample choice", slot++), choice);
}

void addStartupScreenTexts(std::vector<ProgramString>& list) {
    add(list, "title version",
        formatString(TITLE_VERSION_FORMAT, TITLE_VERSION_MAJOR, TITLE_VERSION_MINOR));
    int slot = 0;
    for (const MainMenuItem& item : MAIN_MENU_ITEMS)
        add(list, entry("main menu description", slot++), item.description);
    add(list, "main menu offline message", MAIN_MENU_OFFLINE_MESSAGE);
    // Counts from 0 again, since the guide pages are numbered apart from the menu items.
    slot = 0;
    for (const std::u16string& text : guideTopicTexts())
        add(list, entry("system guide page", slot++), text);
}

// The stage list: its heading, each stage's row with its display name, the random entry.
void addStageSelectTexts(std::vector<ProgramString>& list) {
    add(list, "stage select heading", SELECT_STAGE_HEADING);
    // Stage ids start at 1, so STAGE_COUNT itself is the last one, and the label shows the id
    // rather than an index from 0.
    for (std::int32_t id = 1; id <= LGameMode_selectStage::STAGE_COUNT; ++id) {
        // A stage without a row, or a row without a display name, is still listed, with an empty
        // name in the format.
        const StageBoundsRow* row = stageTableRow(id);
        add(list, entry("stage select row", id),
            formatString(SELECT_STAGE_ROW_FORMAT, id,
                         row && row->displayName ? row->displayName : u""));
    }
    add(list, "stage select random row", SELECT_STAGE_RANDOM_ROW);
}

// What the select screens' player panel shows of a fresh profile.
void addDefaultProfileTexts(std::vector<ProgramString>& list) {
    add(list, "default profile name", DEFAULT_PROFILE_NAME);
    add(list, "default profile comment", DEFAULT_PROFILE_COMMENT);
}

void addAccessCodeAndStandbyTexts(std::vector<ProgramString>& list) {
    using Screen = LGameMode_tesk_accesCode;
    add(list, "access code card prompt", Screen::CARD_PROMPT);
    add(list, "access code no-reader prompt", Screen::NO_READER_PROMPT);
    add(list, "access code hold prompt", Screen::HOLD_PROMPT);
    add(list, "access code page", Screen::CODE_FORMAT);
    add(list, "standby question (Japanese)", LGameMode_stage::STANDBY_QUESTION_JAPANESE);
    add(list, "standby question", LGameMode_stage::STANDBY_QUESTION);
}

} // namespace

// Builds the list anew on each call and returns it by value. An adder that is not called here
// leaves its texts out of the list.
std::vector<ProgramString> programStrings() {
    std::vector<ProgramString> list;
    addScreenTexts(list);
    addControllerCaptions(list);
    addRankingTexts(list);
    addStoryConstants(list);
    addButtonGuideCaptions(list);
    addStorySampleTexts(list);
    addWinQuoteStrings(list);
    addStartupScreenTexts(list);
    addStageSelectTexts(list);
    addDefaultProfileTexts(list);
    addAccessCodeAndStandbyTexts(list);
    return list;
}
