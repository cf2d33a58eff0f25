// The rows of the effect table: key (the scene file's name) and default lifetime of every
// effect id 1 to 231.
#include "game/battle/effect_table.h"

#include <string>

namespace {

// The row's position is the effect id: effectTableRow indexes with the id itself, and the numbers
// in the trailing comments are only for the reader. Inserting or removing a row in the middle
// would shift every later id to another scene and lifetime, so a new effect goes at the end. The
// array size is written out: one initialiser too many fails to compile, but one too few compiles
// and leaves a zeroed row whose key is null, which the loop in effectScenePath would then
// dereference. Row 0 is a placeholder that keeps ids and indexes equal.
constexpr EffectTableRow EFFECT_TABLE_ROWS[EFFECT_TABLE_SIZE] = {
    {"-", "-", "", 0},                                     // 0: never used
    {"-", "-", "hit_ef_ren_slash_jaku", 60},               // 1
    {"-", "-", "hit_ef_ren_slash_chuu", 60},               // 2
    {"-", "-", "hit_ef_ren_slash", 60},                    // 3
    {"-", "-", "hit_ef_ren_blow_jaku", 60},                // 4
    {"-", "-", "hit_ef_ren_blow_chuu", 60},                // 5
    {"-", "-", "hit_ef_ren_blow", 60},                     // 6
    {"-", "-", "hit_ef_ren_blow_comic_jaku", 60},          // 7
    {"-", "-", "hit_ef_ren_blow_comic_chuu", 60},          // 8
    {"-", "-", "hit_ef_ren_blow_comic", 60},               // 9
    {"-", "-", "hit_ef_ren_blow_neko_jaku", 60},           // 10
    {"-", "-", "hit_ef_ren_blow_neko_chuu", 60},           // 11
    {"-", "-", "hit_ef_ren_blow_neko", 60},                // 12
    {"-", "-", "hit_counter", 60},                         // 13
    {"-", "-", "hit_critical", 60},                        // 14
    {"-", "-", "hit_ef_ren_guard", 60},                    // 15
    {"-", "-", "hit_ef_ren_guard2", 60},                   // 16
    {"-", "-", "hit_fire", 180},                           // 17
    {"-", "-", "hit_ice", 60},                             // 18
    {"-", "-", "hit_electro", 45},                         // 19
    {"-", "-", "hit_darkfire", 120},                       // 20
    {"-", "-", "eff_nage", 30},                            // 21
    {"-", "-", "eff_nage_cancel", 30},                     // 22
    {"-", "-", "ashi_kemuri01", 40},                       // 23
    {"-", "-", "eff_dash_ashi", 100},                      // 24
    {"-", "-", "eff_dash_ashi_short", 80},                 // 25
    {"-", "-", "eff_dash_ashi_pimsy", 100},                // 26
    {"-", "-", "kemuri_jump_ashi", 80},                    // 27
    {"-", "-", "kemuri_jump_gr", 120},                     // 28
    {"-", "-", "kemuri_highjump_gr", 120},                 // 29
    {"-", "-", "kemuri_jump_ashi_pimsy", 120},             // 30
    {"-", "-", "eff_dash_f", 60},                          // 31
    {"-", "-", "eff_dash_b", 60},                          // 32
    {"-", "-", "kemuri_nidan_jump_gr", 80},                // 33
    {"-", "-", "kemuri_dush_jump_gr", 80},                 // 34
    {"-", "-", "eff_kemuri_down", 70},                     // 35
    {"-", "-", "eff_bound_gr", 70},                        // 36
    {"-", "-", "eff_bound_side", 70},                      // 37
    {"-", "-", "kemuri_hard_chakuchi", 70},                // 38
    {"-", "-", "eff_offorce_01", 60},                      // 39
    {"-", "-", "eff_offorce_02", 90},                      // 40
    {"-", "-", "eff_offorce_01_guard", 60},                // 41
    {"-", "-", "eff_offorce_01_blue", 60},                 // 42
    {"-", "-", "eff_huttobi_tame", 60},                    // 43
    {"-", "-", "eff_huttobi_attack01", 90},                // 44
    {"-", "-", "eff_huttobi_attack02", 90},                // 45
    {"-", "-", "eff_huttobi_attack03", 90},                // 46
    {"-", "-", "eff_superex", 50},                         // 47
    {"-", "-", "magic_circle01", 50},                      // 48
    {"-", "-", "eff_cancel", 30},                          // 49
    {"-", "-", "eff_cut_in", 180},                         // 50
    {"-", "-", "hit_ef_guard_ex_start", 30},               // 51
    {"-", "-", "hit_ef_guard_ex", 60},                     // 52
    {"-", "-", "eff_no_damage", -1},                       // 53
    {"-", "-", "eff_ex_dash", 120},                        // 54
    {"-", "-", "eff_ex_dash_kousoku", 120},                // 55
    {"-", "-", "eff_ex_dash_zimen", 90},                   // 56
    {"-", "-", "eff_ex_dash_zimen_kousoku", 90},           // 57
    {"-", "-", "eff_hissatsu_start", 30},                  // 58
    {"-", "-", "eff_hissatsu_tobi_ashi", 120},             // 59
    {"-", "-", "eff_finish_akebono", -1},                  // 60
    {"-", "-", "eff_link_magic_start", 110},               // 61
    {"-", "-", "eff_link_magic_loop", 60},                 // 62
    {"-", "-", "eff_link_up_speed", 60},                   // 63
    {"-", "-", "eff_link_up_speed_gr", 60},                // 64
    {"-", "-", "eff_link_up_speed_moji", 60},              // 65
    {"-", "-", "eff_link_down_speed", 60},                 // 66
    {"-", "-", "eff_link_down_speed_gr", 60},              // 67
    {"-", "-", "eff_link_down_speed_moji", 60},            // 68
    {"-", "-", "eff_link_up_str", 60},                     // 69
    {"-", "-", "eff_link_up_str_gr", 60},                  // 70
    {"-", "-", "eff_link_up_str_moji", 60},                // 71
    {"-", "-", "eff_link_down_str", 60},                   // 72
    {"-", "-", "eff_link_down_str_gr", 60},                // 73
    {"-", "-", "eff_link_down_str_moji", 60},              // 74
    {"-", "-", "eff_link_up_def", 60},                     // 75
    {"-", "-", "eff_link_up_def_gr", 60},                  // 76
    {"-", "-", "eff_link_up_def_moji", 60},                // 77
    {"-", "-", "eff_link_down_def", 60},                   // 78
    {"-", "-", "eff_link_down_def_gr", 60},                // 79
    {"-", "-", "eff_link_down_def_moji", 60},              // 80
    {"-", "-", "eff_link_up_hp", 120},                     // 81
    {"-", "-", "eff_link_up_hp_gr", 120},                  // 82
    {"-", "-", "eff_link_up_hp_moji", 120},                // 83
    {"-", "-", "eff_link_down_hp", 120},                   // 84
    {"-", "-", "eff_link_down_hp_gr", 120},                // 85
    {"-", "-", "eff_link_down_hp_moji", 120},              // 86
    {"-", "-", "eff_link_up_link", 120},                   // 87
    {"-", "-", "eff_link_up_link_gr", 120},                // 88
    {"-", "-", "eff_link_down_link", 120},                 // 89
    {"-", "-", "eff_link_down_link_gr", 120},              // 90
    {"-", "-", "eff_link_up_force", 120},                  // 91
    {"-", "-", "eff_link_up_force_gr", 120},               // 92
    {"-", "-", "eff_link_up_force_moji", 120},             // 93
    {"-", "-", "eff_link_down_force", 120},                // 94
    {"-", "-", "eff_link_down_force_gr", 120},             // 95
    {"-", "-", "eff_link_down_force_moji", 120},           // 96
    {"-", "-", "eff_link_gaugelock", 90},                  // 97
    {"-", "-", "eff_link_fire", -1},                       // 98
    {"-", "-", "eff_link_ice", -1},                        // 99
    {"-", "-", "eff_link_ground", -1},                     // 100
    {"-", "-", "eff_link_thunder", -1},                    // 101
    {"-", "-", "eff_link_poison", -1},                     // 102
    {"-", "-", "eff_icespike_zimen", 300},                 // 103
    {"-", "-", "eff_snerravel_in", 90},                    // 104
    {"-", "-", "eff_snerravel_attack", 100},               // 105
    {"-", "-", "eff_snerravel_attack_loop", -1},           // 106
    {"-", "-", "ef_henshin_mireth", 120},                  // 107
    {"-", "-", "eff_crimson01", 120},                      // 108
    {"-", "-", "eff_mireth_tame", -1},                     // 109
    {"-", "-", "eff_mireth_tame_max", -1},                 // 110
    {"-", "-", "eff_mireth_max", 60},                      // 111
    {"-", "-", "eff_belric_downbiri", 90},                 // 112
    {"-", "-", "eff_tobi_belric_biri", 60},                // 113
    {"-", "-", "eff_tobi_belric_biri_end", 60},            // 114
    {"-", "-", "eff_belric_ex01", 60},                     // 115
    {"-", "-", "eff_belric_seiryukyaku", 60},              // 116
    {"-", "-", "eff_belric_shoryu_chu", 60},               // 117
    {"-", "-", "eff_belric_ex02", 120},                    // 118
    {"-", "-", "eff_belric_ex01_head", 600},               // 119
    {"-", "-", "eff_tobi_tovan", 60},                      // 120
    {"-", "-", "eff_tobi_tovan_end", 60},                  // 121
    {"-", "-", "eff_tobi_tovan_gr", 60},                   // 122
    {"-", "-", "eff_tovan_ex01", 120},                     // 123
    {"-", "-", "eff_tovan_ex01_head", 600},                // 124
    {"-", "-", "eff_oswen_arrow_fire01", 60},              // 125
    {"-", "-", "eff_oswen_arrow_01", 60},                  // 126
    {"-", "-", "eff_oswen_arrow_01_end", 60},              // 127
    {"-", "-", "eff_oswen_arrow_01_gr", 60},               // 128
    {"-", "-", "eff_oswen_arrow_fire03", 60},              // 129
    {"-", "-", "eff_oswen_arrow_04", 60},                  // 130
    {"-", "-", "eff_oswen_arrow_04_end", 60},              // 131
    {"-", "-", "eff_oswen_arrow_fire02", 60},              // 132
    {"-", "-", "eff_oswen_arrow_03_hissatsu", 60},         // 133
    {"-", "-", "eff_oswen_arrow_03_hissatsu_end", 60},     // 134
    {"-", "-", "eff_oswen_arrow_03_hissatsu_gr", 60},      // 135
    {"-", "-", "eff_oswen_arrow_03_hissatsu_sita_gr", 60}, // 136
    {"-", "-", "eff_oswen_arrow_tame", 60},                // 137
    {"-", "-", "eff_oswen_arrow_tornado", 60},             // 138
    {"-", "-", "eff_oswen_arrow_tornado_gr", 60},          // 139
    {"-", "-", "eff_oswen_malstorm_chakudan", 60},         // 140
    {"-", "-", "eff_oswen_arrow_03_hissatsu_sita", 60},    // 141
    {"-", "-", "eff_link_ground02", 70},                   // 142
    {"-", "-", "eff_quellin_kuchu", 60},                   // 143
    {"-", "-", "eff_quellin_ex_finish", 60},               // 144
    {"-", "-", "eff_pimsy_ex01", 270},                     // 145
    {"-", "-", "eff_pimsy_yokodai_02", 600},               // 146
    {"-", "-", "eff_pimsy_rakka_01", 600},                 // 147
    {"-", "-", "eff_pimsy_rakka_02", 600},                 // 148
    {"-", "-", "eff_pimsy_rakka_03", 600},                 // 149
    {"-", "-", "eff_pimsy_rakka_04", 600},                 // 150
    {"-", "-", "eff_pimsy_rakka_05", 600},                 // 151
    {"-", "-", "eff_pimsy_rakka_06", 600},                 // 152
    {"-", "-", "eff_pimsy_bowan01", 90},                   // 153
    {"-", "-", "eff_pimsy_ex02_01", 110},                  // 154
    {"-", "-", "eff_pimsy_his_01", 1200},                  // 155
    {"-", "-", "eff_pimsy_his_02", 110},                   // 156
    {"-", "-", "eff_pimsy_ex02_02b", 1200},                // 157
    {"-", "-", "eff_pimsy_ex02_03", 360},                  // 158
    {"-", "-", "eff_pimsy_ex02_04", 100},                  // 159
    {"-", "-", "eff_tobi_blade", 60},                      // 160
    {"-", "-", "eff_tobi_blade_end", 60},                  // 161
    {"-", "-", "eff_tobi_blade_gr", 60},                   // 162
    {"-", "-", "eff_vaskor_houko", 110},                   // 163
    {"-", "-", "eff_vaskor_tatekaiten", 90},               // 164
    {"-", "-", "eff_vaskor_yokokaiten", 90},               // 165
    {"-", "-", "eff_elva_valhalla", 150},                  // 166
    {"-", "-", "eff_tobrel_laser_yoko", 60},               // 167
    {"-", "-", "eff_tobrel_laser_naname", 60},             // 168
    {"-", "-", "eff_tobrel_laser_naname_chakudan", 90},    // 169
    {"-", "-", "eff_tobrel_exlaser", 120},                 // 170
    {"-", "-", "eff_dorn_ex01", 120},                      // 171
    {"-", "-", "eff_dorn_ex02", 150},                      // 172
    {"-", "-", "eff_dorn_ex02b", 150},                     // 173
    {"-", "-", "eff_dorn_aura_01", -1},                    // 174
    {"-", "-", "eff_dorn_aura_02", -1},                    // 175
    {"-", "-", "eff_dorn_aura_03", -1},                    // 176
    {"-", "-", "eff_dorn_aura_04", -1},                    // 177
    {"-", "-", "eff_dorn_aura_05", -1},                    // 178
    {"-", "-", "eff_harvo_button_a", 120},                 // 179
    {"-", "-", "eff_harvo_button_a_ng", 120},              // 180
    {"-", "-", "eff_harvo_button_b", 120},                 // 181
    {"-", "-", "eff_harvo_button_b_ng", 40},               // 182
    {"-", "-", "eff_harvo_button_c", 40},                  // 183
    {"-", "-", "eff_harvo_button_c_ng", 40},               // 184
    {"-", "-", "eff_harvo_button_ok", 30},                 // 185
    {"-", "-", "eff_harvo_fire_chakudan", 80},             // 186
    {"-", "-", "eff_harvo_fire", 70},                      // 187
    {"-", "-", "eff_harvo_ex02_fire", 90},                 // 188
    {"-", "-", "eff_harvo_ex02_hit", 70},                  // 189
    {"-", "-", "eff_harvo_ex01_cutin", 120},               // 190
    {"-", "-", "eff_harvo_ex01_bomb", 90},                 // 191
    {"-", "-", "eff_yessa_tobi_01", -1},                   // 192
    {"-", "-", "eff_yessa_tobi_01_guard", 60},             // 193
    {"-", "-", "eff_yessa_ex01", -1},                      // 194
    {"-", "-", "eff_yessa_ex01_stop", 120},                // 195
    {"-", "-", "eff_yessa_ex01_gr", 120},                  // 196
    {"-", "-", "eff_yessa_ex01_stop_gr", 70},              // 197
    {"-", "-", "eff_yessa_warp", 110},                     // 198
    {"-", "-", "eff_snerra_icewall01", -1},                // 199
    {"-", "-", "eff_snerra_ex01", 80},                     // 200
    {"-", "-", "eff_snerra_mae", 90},                      // 201
    {"-", "-", "eff_snerra_furuero", 90},                  // 202
    {"-", "-", "eff_snerra_body", -1},                     // 203
    {"-", "-", "eff_lirae_change01", 60},                  // 204
    {"-", "-", "eff_lirae_change01b", -1},                 // 205
    {"-", "-", "eff_lirae_change03", 160},                 // 206
    {"-", "-", "eff_lirae_change02", 180},                 // 207
    {"-", "-", "eff_lirae_inadumakick_02", 90},            // 208
    {"-", "-", "eff_lirae_inadumakick_02_EX", 90},         // 209
    {"-", "-", "eff_lirae_ex01", -1},                      // 210
    {"-", "-", "eff_lirae_ex02", -1},                      // 211
    {"-", "-", "eff_lirae_ex02_b", -1},                    // 212
    {"-", "-", "eff_mavik_secchi_fire", -1},               // 213
    {"-", "-", "eff_mavik_secchi_fire2", -1},              // 214
    {"-", "-", "eff_mavik_secchi_fire_end", 50},           // 215
    {"-", "-", "eff_mavik_secchi_fire2_end", 50},          // 216
    {"-", "-", "eff_mavik_secchi_fire_hassha", 60},        // 217
    {"-", "-", "eff_tobi_mavik_fire", -1},                 // 218
    {"-", "-", "eff_tobi_mavik_fire_end", 80},             // 219
    {"-", "-", "eff_mavik_secchi_dark", -1},               // 220
    {"-", "-", "eff_mavik_secchi_dark_2", -1},             // 221
    {"-", "-", "eff_mavik_secchi_dark_end", 50},           // 222
    {"-", "-", "eff_mavik_secchi_dark_2_end", 50},         // 223
    {"-", "-", "eff_mavik_secchi_dark_hassha", 60},        // 224
    {"-", "-", "eff_tobi_mavik_dark", -1},                 // 225
    {"-", "-", "eff_tobi_mavik_dark_end", 80},             // 226
    {"-", "-", "eff_mavik_ex_bomb", 90},                   // 227
    {"-", "-", "hit_bomb", 60},                            // 228
    {"-", "-", "hit_bomb_dark", 60},                       // 229
    {"-", "-", "eff_shadow_ex01", 180},                    // 230
    {"-", "-", "eff_shadow_ex02", 120},                    // 231
};

// It ends in a slash because effectScenePath appends the key directly, with no separator of its
// own. The text is UTF-16 because the loader's loadScene and startLoad take their path as
// std::u16string_view. A change here moves the lookup of all 231 scenes at once.
constexpr std::u16string_view EFFECT_SCENE_FOLDER = u"/spec_win/effect/";
// The dot is part of the constant, so the keys in the table must not carry an extension. The
// ending also decides how the file is read: EffectLoader::loadScene treats a path ending in
// ".rscn" as a memfs archive, so another extension here would change the loading route as well as
// the file name.
constexpr std::u16string_view EFFECT_SCENE_EXTENSION = u".rscn";

} // namespace

// The pointer leads into the constant array, so it stays valid for the whole run, is shared by all
// callers and must not be freed. Callers have to test for null, because effect ids go beyond the
// table: the spawner table has slots for ids such as 233 and 254, and for those there is no row,
// no key and no default lifetime here. For id 53 the answer is the row of "eff_no_damage" with
// lifetime -1, the endless mark, which must not be used as a frame count.
const EffectTableRow* effectTableRow(std::int32_t effectId) {
    // Both ends are inclusive: 1 and 231 pass. Id 0 is refused although its row exists, because
    // its key is empty and would give a path without a file name. The id is signed, so negative
    // values have to be stopped here before they become an index, and 232 would already be one
    // past the last row. The last id and the table size are separate constants: a longer table
    // needs both raised, with the last id one below the size, and EffectLoader::ENTRY_COUNT, also
    // 232, has to grow with them for the new scene to have an entry.
    if (effectId < 1 || effectId > LAST_TABLE_EFFECT_ID)
        return nullptr;
    // No subtraction is needed, since row 0 takes up the first place: id 1 reads index 1,
    // "hit_ef_ren_slash_jaku", and id 231 reads index 231, the last row.
    return &EFFECT_TABLE_ROWS[effectId];
}

// Joins folder, key and extension into a new string that the caller owns. For id 17 the key is
// "hit_fire", so the result is "/spec_win/effect/hit_fire.rscn": 17 characters of folder, 8 of key
// and 5 of extension, 30 in all. Whether the file exists is not checked here; the path says only
// where the scene is expected, and a failed open shows up later in the loader's request.
std::u16string effectScenePath(std::int32_t effectId) {
    // Going through effectTableRow keeps the range rule in one place, so an id is valid for a path
    // exactly when it has a row. Ids 0, 232 and 254 all come back null and end as an empty string,
    // and the key is not touched before that test.
    const EffectTableRow* row = effectTableRow(effectId);
    if (!row)
        return {};
    // The conversion from a view to a string is explicit in the standard library, hence the
    // constructor call instead of an assignment. It copies the folder text, so the appends below
    // grow this local string and leave the constant alone.
    std::u16string path(EFFECT_SCENE_FOLDER);
    // Widens the key one byte at a time up to its terminating zero. This is no UTF-8 decoding: it
    // is right for the ASCII keys of the table, where byte and UTF-16 unit have the same value,
    // but a key with multi-byte characters would come out as one wrong unit per byte. The step
    // through unsigned char matters where char is signed: a byte 0xE9 becomes 0x00E9, while a
    // direct cast would sign-extend it to 0xFFE9. Letter case is kept, so row 209 asks for a file
    // name ending in "_EX", and the key must match the file's case wherever the file system tells
    // the two apart.
    for (const char* c = row->key; *c; ++c)
        path.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    // Appended last, so the path ends in the extension that the loader tests for.
    path += EFFECT_SCENE_EXTENSION;
    // A successful result holds at least the folder and the extension, so it cannot be empty, and
    // callers can use an empty string as the sign of an id without a row.
    return path;
}
