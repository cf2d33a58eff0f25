// The move-list sub-mode's folders, documents and window pictures.
#include "game/app/command_list_tables.h"

namespace {

// Each folder ends in a slash, so a document name can be appended directly: language 1 with
// character 3 makes "/script_tat/commandlist/en/c03_garn_cmd.rson".
constexpr std::u16string_view COMMAND_LIST_FOLDERS[2] = {
    u"/script_tat/commandlist/jp/",
    u"/script_tat/commandlist/en/",
};

// Indexed by character id; the placeholders 0 and 17..20 name the first character's list.
constexpr std::u16string_view COMMAND_LIST_DOCUMENTS[COMMAND_LIST_DOCUMENT_COUNT] = {
    u"c01_tovan_cmd.rson",  u"c01_tovan_cmd.rson", u"c02_belric_cmd.rson",  u"c03_garn_cmd.rson",
    u"c04_mireth_cmd.rson", u"c05_oswen_cmd.rson", u"c06_quellin_cmd.rson", u"c07_dorn_cmd.rson",
    u"c08_vaskor_cmd.rson", u"c09_pimsy_cmd.rson", u"c10_harvo_cmd.rson",   u"c11_elva_cmd.rson",
    u"c12_tobrel_cmd.rson", u"c13_yessa_cmd.rson", u"c14_lossa_cmd.rson",   u"c15_mavik_cmd.rson",
    u"c16_lirae_cmd.rson",  u"c01_tovan_cmd.rson", u"c01_tovan_cmd.rson",   u"c01_tovan_cmd.rson",
    u"c01_tovan_cmd.rson",
};

// Joins folder, name and extension into one literal at compile time, so the name passed in must
// itself be a literal.
#define COMMAND_PICTURE(name) u"/spec_win/ui/commandList/" name u".rtex"

// Rows are found by position: 0..6 are the shared window parts, 7..23 the character pictures,
// which all sit at 516, 68. A row inserted before row 7 shifts every character picture, so
// COMMAND_LIST_CHARACTER_PICTURE_ROW has to move with it.
constexpr CommandListPicture COMMAND_LIST_WINDOW_PICTURES[COMMAND_LIST_WINDOW_PICTURE_COUNT] = {
    {COMMAND_PICTURE(u"command_win01_window01"), 78, 15},
    {COMMAND_PICTURE(u"command_win01_window02"), 1102, 15},
    {COMMAND_PICTURE(u"command_win01_window03"), 78, 527},
    {COMMAND_PICTURE(u"command_win01_window04"), 1102, 527},
    {COMMAND_PICTURE(u"command_win01_help_01"), 20, 800},
    {COMMAND_PICTURE(u"command_gauge"), 1371, 71},
    {COMMAND_PICTURE(u"command_gauge_bar"), 320, 800},
    // Row 7 + character id; id 0 shows the first character's picture.
    {COMMAND_PICTURE(u"command_win01_01"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_01"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_02"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_03"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_04"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_05"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_06"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_07"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_08"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_09"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_10"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_11"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_12"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_13"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_14"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_15"), 516, 68},
    {COMMAND_PICTURE(u"command_win01_16"), 516, 68},
};

#undef COMMAND_PICTURE

} // namespace

// The limit 1 is written out here, so a further language needs both a new folder entry and a wider
// check.
std::u16string_view commandListFolder(std::int32_t language) {
    if (language < 0 || language > 1)
        return u"";
    return COMMAND_LIST_FOLDERS[language];
}

// The stems in these names are not always those of the picture tables: id 11 is "elva" here and
// "elvarine" there, id 14 "lossa" and "snerra". A document name therefore cannot be built from a
// picture stem.
std::u16string_view commandListDocument(std::int32_t characterId) {
    if (characterId < 0 || characterId >= COMMAND_LIST_DOCUMENT_COUNT)
        return u"";
    return COMMAND_LIST_DOCUMENTS[characterId];
}

// Takes a table row, not a character id; the caller adds the offset first. Character 16 is row 7 +
// 16 = 23, the last one, while id 17 would give row 24 and get the empty path.
CommandListPicture commandListWindowPicture(std::int32_t row) {
    if (row < 0 || row >= COMMAND_LIST_WINDOW_PICTURE_COUNT)
        return {u"", 0, 0};
    return COMMAND_LIST_WINDOW_PICTURES[row];
}
