// The character screen texts of the three screen families, built from one row per character.
#include "game/app/screen_text_tables.h"

#include <array>

#include "game/app/mode.h"
#include "game/app/script_globals.h"

namespace {

// One character's values. Short codes, result prefixes, stems and win-quote files do not always
// agree for one character (ids 2, 6, 11, 14): each is used as it stands.
struct ScreenCharaRow {
    // Not always the start of the other names: id 2 has "bek" here but "belric" in its icon, stem
    // and quote file.
    std::u16string_view shortCode;
    ResultCharaName resultName;
    // The stem of resultName with ".rtex" added, so the two cannot drift apart.
    std::u16string_view namePlate;
    std::u16string_view winQuoteRson;
    std::u16string_view winQuoteJson;
};

// The empty u"" before each argument turns the joined literal into UTF-16, so rows can be written
// with plain string literals. The stem and quote arguments are each used twice, which keeps the
// paired names in step.
#define SCREEN_CHARA_ROW(code, prefix, icon, stem, quote)                                          \
    {                                                                                              \
        u"" code, {u"" prefix, u"" icon, u"" stem}, u"" stem ".rtex", u"" quote ".rson",           \
            u"" quote ".json"                                                                      \
    }

// Characters 1..16 in roster order, at index id - 1.
constexpr ScreenCharaRow SCREEN_CHARA_ROWS[16] = {
    SCREEN_CHARA_ROW("tovan", "result_tovan_", "icon_tovan", "Tesk_name_tovan", "c01_tovan"),
    SCREEN_CHARA_ROW("bek", "result_bek_", "icon_belric", "Tesk_name_belric", "c02_belric"),
    SCREEN_CHARA_ROW("garn", "result_garn_", "icon_garn", "Tesk_name_garn", "c03_garn"),
    SCREEN_CHARA_ROW("mireth", "result_mireth_", "icon_mireth", "Tesk_name_mireth", "c04_mireth"),
    SCREEN_CHARA_ROW("oswen", "result_oswen_", "icon_oswen", "Tesk_name_oswen", "c05_oswen"),
    SCREEN_CHARA_ROW("quel", "result_quellin_", "icon_quellin", "Tesk_name_quellin", "c06_quellin"),
    SCREEN_CHARA_ROW("dorn", "result_dorn_", "icon_dorn", "Tesk_name_dorn", "c07_dorn"),
    SCREEN_CHARA_ROW("vaskor", "result_vaskor_", "icon_vaskor", "Tesk_name_vaskor", "c08_vaskor"),
    SCREEN_CHARA_ROW("pimsy", "result_pimsy_", "icon_pimsy", "Tesk_name_pimsy", "c09_pimsy"),
    SCREEN_CHARA_ROW("harvo", "result_harvo_", "icon_harvo", "Tesk_name_harvo", "c10_harvo"),
    SCREEN_CHARA_ROW("elva", "result_elvarine_", "icon_elvarine", "Tesk_name_elvarine", "c11_elva"),
    SCREEN_CHARA_ROW("tobrel", "result_tobrel_", "icon_tobrel", "Tesk_name_tobrel", "c12_tobrel"),
    SCREEN_CHARA_ROW("yessa", "result_yessa_", "icon_yessa", "Tesk_name_yessa", "c13_yessa"),
    SCREEN_CHARA_ROW("snerra", "result_snerra_", "icon_snerra", "Tesk_name_snerra", "c14_lossa"),
    SCREEN_CHARA_ROW("mavik", "result_mavik_", "icon_mavik", "Tesk_name_mavik", "c15_mavik"),
    SCREEN_CHARA_ROW("lirae", "result_lirae_", "icon_lirae", "Tesk_name_lirae", "c16_lirae"),
};

#undef SCREEN_CHARA_ROW

// Room for the longest list: eight cursors, two sheet frames and the closing record. A new record
// needs this raised as well.
constexpr std::int32_t SELECT_RESOURCE_CAPACITY = 11;

// One family's copy of every table, indexed as the screens index them.
struct ScreenFamilyTables {
    // When false, the short-code and name-plate arrays keep default views, whose data() is null.
    // The lookups therefore test this flag first and answer a literal u"" instead, which keeps the
    // promise of a terminating zero.
    bool hasShortCodesAndNamePlates = false;
    std::array<std::u16string_view, CHARA_SHORT_CODE_COUNT> charaShortCodes{};
    std::array<ResultCharaName, SCREEN_CHARA_RECORD_COUNT> resultCharaNames{};
    std::array<std::u16string_view, WIN_QUOTE_FOLDER_COUNT> winQuoteFolders{};
    std::array<std::u16string_view, SCREEN_CHARA_RECORD_COUNT> winQuoteFiles{};
    std::array<std::u16string_view, SCREEN_CHARA_RECORD_COUNT> namePlateTextures{};
    std::array<SelectResource, SELECT_RESOURCE_CAPACITY> selectResources{};
    std::int32_t selectResourceCount = 0; // with the closing record
    std::u16string_view cardWaitMessage;
};

// 68 characters in five lines; the third is empty.
constexpr std::u16string_view CARD_WAIT_MESSAGE = u"対戦相手のカードを認証しています。\n"
                                                  u"\u3000\u3000しばらくお待ちください。\n"
                                                  u"\n"
                                                  u" STARTボタンでプレイヤーカードを\n"
                                                  u" 使わずにゲームを始めます。";

// Expands the sixteen rows into arrays that also cover the placeholder ids, so the lookups need
// only a range check and no special cases. What an id without a row receives differs from table to
// table and is decided here.
constexpr ScreenFamilyTables makeScreenFamilyTables(ScreenFamily family) {
    ScreenFamilyTables tables;
    const bool arcade = family == ScreenFamily::ARCADE;
    tables.hasShortCodesAndNamePlates = family != ScreenFamily::CONSUMER;
    const ScreenCharaRow& first = SCREEN_CHARA_ROWS[0];
    for (std::int32_t id = 0; id < SCREEN_CHARA_RECORD_COUNT; ++id) {
        const bool real = id >= 1 && id <= 16;
        // Ids without a row borrow character 1's. Id 16 reads index 15, while ids 0 and 17 to 20
        // read index 0; testing the id first keeps id - 1 inside the array.
        const ScreenCharaRow& row = real ? SCREEN_CHARA_ROWS[id - 1] : first;
        // The loop runs to id 20 but this table ends at 19, so the bound must be tested before the
        // write. Id 0 is emptied, and ids 17 to 19 keep the borrowed code.
        if (id < CHARA_SHORT_CODE_COUNT && tables.hasShortCodesAndNamePlates)
            tables.charaShortCodes[id] = id == 0 ? u"" : row.shortCode;
        // Unlike the quote files, placeholders get empty names here and not character 1's. They
        // are written as literals because a default view would have a null data().
        tables.resultCharaNames[id] = real ? row.resultName : ResultCharaName{u"", u"", u""};
        tables.winQuoteFiles[id] = arcade ? row.winQuoteJson : row.winQuoteRson;
        // Ids 17 and 18 keep the borrowed plate, and so does id 0; only 19 and 20 are emptied.
        if (tables.hasShortCodesAndNamePlates)
            tables.namePlateTextures[id] = id >= 19 ? u"" : row.namePlate;
    }
    tables.winQuoteFolders = {u"/result_text/jp/", u"/result_text/en/"};
    const SelectResource cursors[] = {
        {u"/spec_win/ui/charaselect/cursor_1p_base02.rtex", 0, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_1p_base01.rtex", 1, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_2p_base02.rtex", 2, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_2p_base01.rtex", 3, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_1p_moji02.rtex", 4, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_1p_moji01.rtex", 5, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_2p_moji02.rtex", 6, SELECT_RESOURCE_TEXTURE_FILE, 0},
        {u"/spec_win/ui/charaselect/cursor_2p_moji01.rtex", 7, SELECT_RESOURCE_TEXTURE_FILE, 0},
    };
    // Counts the records written so far and so is also the next free slot. Entries must be added
    // through it, with the closing record last.
    std::int32_t count = 0;
    for (const SelectResource& cursor : cursors)
        tables.selectResources[count++] = cursor;
    tables.selectResources[count++] = {u"", 8, SELECT_RESOURCE_SHEET_FRAME, 26};
    // Without this record the arcade list has ten entries instead of eleven; the closing record
    // moves up one slot, so no gap appears before it.
    if (!arcade)
        tables.selectResources[count++] = {u"", 9, SELECT_RESOURCE_SHEET_FRAME, 4};
    // The key -1 marks the end for readers that walk the list without using its length.
    tables.selectResources[count++] = {u"", -1, SELECT_RESOURCE_TEXTURE_FILE, 0};
    tables.selectResourceCount = count;
    tables.cardWaitMessage = CARD_WAIT_MESSAGE;
    return tables;
}

// The three tables are built at compile time, so a write past one of the arrays while filling them
// stops the build. They also live for the whole program, which lets the lookups hand out views and
// spans into them.
constexpr ScreenFamilyTables ONLINE_SCREEN_TABLES = makeScreenFamilyTables(ScreenFamily::ONLINE);
constexpr ScreenFamilyTables CONSUMER_SCREEN_TABLES =
    makeScreenFamilyTables(ScreenFamily::CONSUMER);
constexpr ScreenFamilyTables ARCADE_SCREEN_TABLES = makeScreenFamilyTables(ScreenFamily::ARCADE);

// Has no default label, so a compiler that warns about unhandled enumerators can point here when a
// family is added. Until it gets its own case, such a value would read the arcade tables.
const ScreenFamilyTables& screenFamilyTables(ScreenFamily family) {
    switch (family) {
    case ScreenFamily::ONLINE:
        return ONLINE_SCREEN_TABLES;
    case ScreenFamily::CONSUMER:
        return CONSUMER_SCREEN_TABLES;
    case ScreenFamily::ARCADE:
        break;
    }
    return ARCADE_SCREEN_TABLES;
}

// The index is signed, so a negative one must be refused explicitly before it is used as an array
// subscript.
bool inScreenTable(std::int32_t index, std::int32_t count) {
    return index >= 0 && index < count;
}

} // namespace

// Several modes share a family, and a mode outside the list gives no value, so callers must test
// the result before using it.
std::optional<ScreenFamily> screenFamilyOfMode(std::int32_t modeId) {
    switch (modeId) {
    case GAMEMODE_CS_ONLINE_SELECT_CHARA:
    case GAMEMODE_CS_ONLINE_HARIAI:
    case GAMEMODE_CS_ONLINE_RESULT:
        return ScreenFamily::ONLINE;
    case GAMEMODE_CS_SELECT_CHARA:
    case GAMEMODE_CS_RESULT:
        return ScreenFamily::CONSUMER;
    case GAMEMODE_SELECT_CHARA:
    case GAMEMODE_HARIAI:
    case GAMEMODE_RESULT:
        return ScreenFamily::ARCADE;
    default:
        return std::nullopt;
    }
}

// The limit here is 20 ids, one fewer than for the other character tables: id 20 is refused
// although it has a result name record.
std::u16string_view charaShortCode(ScreenFamily family, std::int32_t characterId) {
    const ScreenFamilyTables& tables = screenFamilyTables(family);
    if (!tables.hasShortCodesAndNamePlates || !inScreenTable(characterId, CHARA_SHORT_CODE_COUNT))
        return u"";
    return tables.charaShortCodes[characterId];
}

ResultCharaName resultCharaName(ScreenFamily family, std::int32_t characterId) {
    if (!inScreenTable(characterId, SCREEN_CHARA_RECORD_COUNT))
        return {u"", u"", u""};
    return screenFamilyTables(family).resultCharaNames[characterId];
}

std::u16string_view winQuoteFolder(ScreenFamily family, std::int32_t language) {
    if (!inScreenTable(language, WIN_QUOTE_FOLDER_COUNT))
        return u"";
    return screenFamilyTables(family).winQuoteFolders[language];
}

std::u16string_view winQuoteFile(ScreenFamily family, std::int32_t characterId) {
    if (!inScreenTable(characterId, SCREEN_CHARA_RECORD_COUNT))
        return u"";
    return screenFamilyTables(family).winQuoteFiles[characterId];
}

// Joins two lookups that can fail separately: a language index other than 0 or 1 empties the
// folder, and an id outside 0 to 20 empties the file. Either one empties the whole result, so no
// partial path is returned. With the online family, language 1 and character 2 it gives
// "/result_text/en/c02_belric.rson".
std::u16string winQuotePath(ScreenFamily family, std::int32_t characterId) {
    const std::u16string_view folder = winQuoteFolder(family, textLanguageIndex());
    const std::u16string_view file = winQuoteFile(family, characterId);
    if (folder.empty() || file.empty())
        return {};
    std::u16string path(folder);
    path += file;
    return path;
}

// An id in range can still give an empty string, so callers must test the result before adding it
// to a folder.
std::u16string_view namePlateTexture(ScreenFamily family, std::int32_t characterId) {
    const ScreenFamilyTables& tables = screenFamilyTables(family);
    if (!tables.hasShortCodesAndNamePlates ||
        !inScreenTable(characterId, SCREEN_CHARA_RECORD_COUNT))
        return u"";
    return tables.namePlateTextures[characterId];
}

// Spans only the records written: eleven for the online and consumer families, ten for arcade. The
// array's spare slot in the arcade table stays outside.
std::span<const SelectResource> selectResourceList(ScreenFamily family) {
    const ScreenFamilyTables& tables = screenFamilyTables(family);
    return {tables.selectResources.data(), static_cast<std::size_t>(tables.selectResourceCount)};
}

std::u16string_view cardWaitMessage(ScreenFamily family) {
    return screenFamilyTables(family).cardWaitMessage;
}
