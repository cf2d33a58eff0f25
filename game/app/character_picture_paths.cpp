// The battle-HUD path tables and the character-change picture names.
#include "game/app/character_picture_paths.h"

namespace {

// Adjacent literals join at compile time, so the stem has to be a string literal and each path is
// one zero-terminated string. The order follows the fields of HudPaths: HUD_ROW(u"garn") gives the
// main icon prefix ending in "battle_icon_garn_", the support prefix ending in
// "battle_sup_icon_garn_" and the complete name plate path ending in "name_garn.rtex".
#define HUD_ROW(stem)                                                                              \
    {                                                                                              \
        u"/ui/battle_hud/face/chara_main/battle_icon_" stem u"_",                                  \
            u"/ui/battle_hud/face/chara_support/battle_sup_icon_" stem u"_",                       \
            u"/spec_win/ui/battle_hud/face/name/name_" stem u".rtex"                               \
    }

// Indexed by character id - 1; the last four rows stay empty.
constexpr HudPaths BATTLE_HUD_PATH_TABLE[BATTLE_HUD_PATH_COUNT] = {
    HUD_ROW(u"tovan"), HUD_ROW(u"belric"),  HUD_ROW(u"garn"),     HUD_ROW(u"mireth"),
    HUD_ROW(u"oswen"), HUD_ROW(u"quellin"), HUD_ROW(u"dorn"),     HUD_ROW(u"vaskor"),
    HUD_ROW(u"pimsy"), HUD_ROW(u"harvo"),   HUD_ROW(u"elvarine"), HUD_ROW(u"tobrel"),
    HUD_ROW(u"yessa"), HUD_ROW(u"snerra"),  HUD_ROW(u"mavik"),    HUD_ROW(u"lirae"),
    {u"", u"", u""},   {u"", u"", u""},     {u"", u"", u""},      {u"", u"", u""},
};

#undef HUD_ROW

// Gives bare names without folder or extension: CHANGE_ROW(u"dorn") is "change_dorn" and
// "name_dorn".
#define CHANGE_ROW(stem)                                                                           \
    { u"change_" stem, u"name_" stem }

// Indexed by character id; rows 0 and 17..20 are empty.
constexpr CharacterChangePictures CHARACTER_CHANGE_PICTURES[CHARACTER_CHANGE_PICTURE_COUNT] = {
    {u"", u""},
    CHANGE_ROW(u"tovan"),
    CHANGE_ROW(u"belric"),
    CHANGE_ROW(u"garn"),
    CHANGE_ROW(u"mireth"),
    CHANGE_ROW(u"oswen"),
    CHANGE_ROW(u"quellin"),
    CHANGE_ROW(u"dorn"),
    CHANGE_ROW(u"vaskor"),
    CHANGE_ROW(u"pimsy"),
    CHANGE_ROW(u"harvo"),
    CHANGE_ROW(u"elvarine"),
    CHANGE_ROW(u"tobrel"),
    CHANGE_ROW(u"yessa"),
    CHANGE_ROW(u"snerra"),
    CHANGE_ROW(u"mavik"),
    CHANGE_ROW(u"lirae"),
    {u"", u""},
    {u"", u""},
    {u"", u""},
    {u"", u""},
};

#undef CHANGE_ROW

} // namespace

// The result is a copy of three views into string literals, so a caller may keep it for the whole
// run.
HudPaths hudPaths(std::int32_t characterId) {
    // Checked against the table itself, so ids 17..20 read its empty rows and nothing reads
    // past it.
    if (characterId < 1 || characterId > BATTLE_HUD_PATH_COUNT)
        return {u"", u"", u""};
    // The table has no row for id 0, hence the shift: id 1 reads row 0, id 16 reads row 15.
    return BATTLE_HUD_PATH_TABLE[characterId - 1];
}

// Id 0 passes the check here, unlike in hudPaths, because this table has a row of its own for it.
CharacterChangePictures characterChangePictures(std::int32_t characterId) {
    if (characterId < 0 || characterId >= CHARACTER_CHANGE_PICTURE_COUNT)
        return {u"", u""};
    // No shift: id 7 reads row 7, "change_dorn", while hudPaths reads row 6 for the same
    // character. A character added to both tables therefore sits one row later here.
    return CHARACTER_CHANGE_PICTURES[characterId];
}
