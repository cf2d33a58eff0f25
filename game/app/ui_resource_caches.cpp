// The UI resource caches: sprite-sheet definitions and part-animation files, pinned for the whole
// run or shared weakly by resource id, so a resource is loaded once however many screens hold it
// and stays loaded exactly as long as one does.
#include "game/app/ui_resource_tables.h"

#include "engine/core/call_log.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "game/app/game_app.h"

namespace {

// Raw UI files sit on heap 0 with this alignment.
constexpr std::uint32_t UI_FILE_ALIGNMENT = 4;

// The row index is the UI anime id, so inserting or moving a row renumbers the ids after it and
// changes what callers receive. The array length is fixed by UI_ANIME_SLOTS: an extra row does not
// compile, while a dropped one leaves a last row with a null path.
constexpr UiAnimeRow UI_ANIME_ROWS[GameApp::UI_ANIME_SLOTS] = {
    {u"/spec_win/ui/common01_ui.rson", true, true},                               // 0
    {u"/spec_win/rtex/dbg_key_display_gaiji.rson", false, false},                 // 1
    {u"/spec_win/rtex/command_display_gaiji.rson", false, false},                 // 2
    {u"/spec_win/rtex/tesk/tesk_network_icon.json", false, false},                // 3
    {u"/spec_win/rtex/tesk/charasel_tesk_yes_no.json", false, false},             // 4
    {u"/spec_win/rtex/tesk/charasel_tesk_dialog.json", false, false},             // 5
    {u"/spec_win/ui/damage/dmg_no.rson", true, true},                             // 6
    {u"/spec_win/ui/levelNum/tesk_charalv.rson", false, false},                   // 7
    {u"/spec_win/ui/levelNum/battle_chrlv_ver2.rson", false, false},              // 8
    {u"/spec_win/ui/vs/vs_battle_num.rson", false, false},                        // 9
    {u"/spec_win/ui/vs/vs_winrate_num.rson", false, false},                       // 10
    {u"/spec_win/ui/result/result_user_exp_number.rson", false, false},           // 11
    {u"/spec_win/ui/result/result_chara_exp_number.rson", false, false},          // 12
    {u"/spec_win/effect/anime_test/circle_normal.rson", false, false},            // 13
    {u"/spec_win/ui/dialog_yesno.rson", true, true},                              // 14
    {u"/spec_win/ssdata/saveicon/saveicon.rson", true, true},                     // 15
    {u"/spec_win/ssdata/autosaveicon/autosaveicon.rson", true, true},             // 16
    {u"/spec_win/ssdata/nowloading/nowloading.rson", true, true},                 // 17
    {u"/spec_win/ssdata/sp_bg/sp_bg.rson", false, false},                         // 18
    {u"/spec_win/ssdata/cut_in/cutin_tovan.rson", false, false},                  // 19
    {u"/spec_win/ssdata/cut_in/cutin_belric.rson", false, false},                 // 20
    {u"/spec_win/ssdata/cut_in/cutin_garn.rson", false, false},                   // 21
    {u"/spec_win/ssdata/cut_in/cutin_mireth.rson", false, false},                 // 22
    {u"/spec_win/ssdata/cut_in/cutin_oswen.rson", false, false},                  // 23
    {u"/spec_win/ssdata/cut_in/cutin_quellin.rson", false, false},                // 24
    {u"/spec_win/ssdata/cut_in/cutin_dorn.rson", false, false},                   // 25
    {u"/spec_win/ssdata/cut_in/cutin_vaskor.rson", false, false},                 // 26
    {u"/spec_win/ssdata/cut_in/cutin_pimsy.rson", false, false},                  // 27
    {u"/spec_win/ssdata/cut_in/cutin_harvo.rson", false, false},                  // 28
    {u"/spec_win/ssdata/cut_in/cutin_tobrel.rson", false, false},                 // 29
    {u"/spec_win/ssdata/cut_in/cutin_elvarine.rson", false, false},               // 30
    {u"/spec_win/ssdata/cut_in/cutin_yessa.rson", false, false},                  // 31
    {u"/spec_win/ssdata/cut_in/cutin_snerravel.rson", false, false},              // 32
    {u"/spec_win/ssdata/cut_in/cutin_mavik.rson", false, false},                  // 33
    {u"/spec_win/ssdata/cut_in/cutin_lirae.rson", false, false},                  // 34
    {u"/spec_win/ssdata/link_force_attack/link_force_attack.rson", false, false}, // 35
    {u"/spec_win/ssdata/akebono_finish/akebono_finish.rson", false, false},       // 36
    {u"/spec_win/ssdata/combo/combo.rson", true, true},                           // 37
    {u"/spec_win/ssdata/combo/combo_eff.rson", true, true},                       // 38
    {u"/spec_win/ssdata/combo_tec/combo_tec.rson", true, true},                   // 39
    {u"/spec_win/ssdata/battle/battle.rson", true, true},                         // 40
    {u"/spec_win/ssdata/title/title.rson", false, false},                         // 41
    {u"/spec_win/ssdata/charaselect/charaselect.rson", false, false},             // 42
    {u"/spec_win/ssdata/vs/vs.rson", false, false},                               // 43
    {u"/spec_win/ssdata/round_anm/round_anm.rson", false, false},                 // 44
    {u"/spec_win/ssdata/chrchange/chrchange.rson", false, false},                 // 45
    {u"/spec_win/ssdata/result/result.rson", false, false},                       // 46
    {u"/spec_win/ssdata/gameover/gameover.rson", false, false},                   // 47
    {u"/spec_win/ssdata/pc_menu/pc_menu.rson", false, false},                     // 48
    {u"/spec_win/ssdata/pc_pause/pc_pause.rson", true, true},                     // 49
    {u"/spec_win/ssdata/pc_training_menu/pc_training_menu.rson", true, true},     // 50
    {u"/spec_win/ssdata/pause_dialog/pause_dialog.rson", true, true},             // 51
    {u"/spec_win/ssdata/sel_controler/sel_controler.rson", false, false},         // 52
    {u"/spec_win/ssdata/sel_difficulty/sel_difficulty.rson", false, false},       // 53
    {u"/spec_win/ssdata/sel_stage/sel_stage.rson", false, false},                 // 54
    {u"/spec_win/ssdata/option_back/option_back.rson", false, false},             // 55
    {u"/spec_win/ssdata/option/option.rson", false, false},                       // 56
    {u"/spec_win/ssdata/training_damage/training_damage.rson", false, false},     // 57
    {u"/spec_win/ui/option/option_sound_suji.rson", false, false},                // 58
    {u"/spec_win/ssdata/pause_charaselect/pause_charaselect.rson", false, false}, // 59
    {u"/spec_win/ssdata/menu_window/menu_window.rson", true, true},               // 60
    {u"/spec_win/ssdata/guide_back/guide_back.rson", false, false},               // 61
    {u"/spec_win/ssdata/online_matching/online_matching.rson", false, false},     // 62
};

// Indexed by a numbering of its own. A part file's sheet sits 15 ids higher in UI_ANIME_ROWS up to
// id 42 (training_damage is 42 here and 57 there) and 16 higher from id 43, because UI id 58 has
// no part file. The pin flags are independent of the sheet's: combo.bin is not pinned although
// combo.rson is.
constexpr SsDataRow SS_DATA_ROWS[GameApp::PART_ANIME_SLOTS] = {
    {u"/spec_win/ssdata/saveicon/saveicon.bin", true},                    // 0
    {u"/spec_win/ssdata/autosaveicon/autosaveicon.bin", true},            // 1
    {u"/spec_win/ssdata/nowloading/nowloading.bin", true},                // 2
    {u"/spec_win/ssdata/sp_bg/sp_bg.bin", false},                         // 3
    {u"/spec_win/ssdata/cut_in/cutin_tovan.bin", false},                  // 4
    {u"/spec_win/ssdata/cut_in/cutin_belric.bin", false},                 // 5
    {u"/spec_win/ssdata/cut_in/cutin_garn.bin", false},                   // 6
    {u"/spec_win/ssdata/cut_in/cutin_mireth.bin", false},                 // 7
    {u"/spec_win/ssdata/cut_in/cutin_oswen.bin", false},                  // 8
    {u"/spec_win/ssdata/cut_in/cutin_quellin.bin", false},                // 9
    {u"/spec_win/ssdata/cut_in/cutin_dorn.bin", false},                   // 10
    {u"/spec_win/ssdata/cut_in/cutin_vaskor.bin", false},                 // 11
    {u"/spec_win/ssdata/cut_in/cutin_pimsy.bin", false},                  // 12
    {u"/spec_win/ssdata/cut_in/cutin_harvo.bin", false},                  // 13
    {u"/spec_win/ssdata/cut_in/cutin_tobrel.bin", false},                 // 14
    {u"/spec_win/ssdata/cut_in/cutin_elvarine.bin", false},               // 15
    {u"/spec_win/ssdata/cut_in/cutin_yessa.bin", false},                  // 16
    {u"/spec_win/ssdata/cut_in/cutin_snerravel.bin", false},              // 17
    {u"/spec_win/ssdata/cut_in/cutin_mavik.bin", false},                  // 18
    {u"/spec_win/ssdata/cut_in/cutin_lirae.bin", false},                  // 19
    {u"/spec_win/ssdata/link_force_attack/link_force_attack.bin", false}, // 20
    {u"/spec_win/ssdata/akebono_finish/akebono_finish.bin", false},       // 21
    {u"/spec_win/ssdata/combo/combo.bin", false},                         // 22
    {u"/spec_win/ssdata/combo/combo_eff.bin", false},                     // 23
    {u"/spec_win/ssdata/combo_tec/combo_tec.bin", false},                 // 24
    {u"/spec_win/ssdata/battle/battle.bin", false},                       // 25
    {u"/spec_win/ssdata/title/title.bin", false},                         // 26
    {u"/spec_win/ssdata/charaselect/charaselect.bin", false},             // 27
    {u"/spec_win/ssdata/vs/vs.bin", false},                               // 28
    {u"/spec_win/ssdata/round_anm/round_anm.bin", false},                 // 29
    {u"/spec_win/ssdata/chrchange/chrchange.bin", false},                 // 30
    {u"/spec_win/ssdata/result/result.bin", false},                       // 31
    {u"/spec_win/ssdata/gameover/gameover.bin", false},                   // 32
    {u"/spec_win/ssdata/pc_menu/pc_menu.bin", false},                     // 33
    {u"/spec_win/ssdata/pc_pause/pc_pause.bin", true},                    // 34
    {u"/spec_win/ssdata/pc_training_menu/pc_training_menu.bin", true},    // 35
    {u"/spec_win/ssdata/pause_dialog/pause_dialog.bin", true},            // 36
    {u"/spec_win/ssdata/sel_controler/sel_controler.bin", false},         // 37
    {u"/spec_win/ssdata/sel_difficulty/sel_difficulty.bin", false},       // 38
    {u"/spec_win/ssdata/sel_stage/sel_stage.bin", false},                 // 39
    {u"/spec_win/ssdata/option_back/option_back.bin", false},             // 40
    {u"/spec_win/ssdata/option/option.bin", false},                       // 41
    {u"/spec_win/ssdata/training_damage/training_damage.bin", false},     // 42
    {u"/spec_win/ssdata/pause_charaselect/pause_charaselect.bin", false}, // 43
    {u"/spec_win/ssdata/menu_window/menu_window.bin", true},              // 44
    {u"/spec_win/ssdata/guide_back/guide_back.bin", false},               // 45
    {u"/spec_win/ssdata/online_matching/online_matching.bin", false},     // 46
};

// Guards the table and the two UI anime caches as well as the pin arrays, which are all indexed by
// the same id: 0 and 62 pass, -1 and 63 do not.
bool validUiAnimeId(std::int32_t id) {
    return id >= 0 && id < GameApp::UI_ANIME_SLOTS;
}

// The same guard for the part-animation numbering, which ends earlier: 46 is the last id, so a UI
// anime id such as 57 is refused here.
bool validSsDataId(std::int32_t id) {
    return id >= 0 && id < GameApp::PART_ANIME_SLOTS;
}

} // namespace

std::span<const UiAnimeRow> uiAnimeTable() {
    return UI_ANIME_ROWS;
}

std::span<const SsDataRow> ssDataTable() {
    return SS_DATA_ROWS;
}

RRef<RMemBlock> readUiResourceFile(std::u16string_view path) {
    return loadFileToMemBlock(path, MAIN_HEAP_ID, UI_FILE_ALIGNMENT, FILE_MODE_READ_DATA, nullptr,
                              nullptr);
}

// File reads of both caches go through this hook. Without one the answer is null, which the
// callers handle just as they do a file that could not be read.
RRef<RMemBlock> GameApp::readUiFile(std::u16string_view path) {
    return m_factory.uiResourceFile ? m_factory.uiResourceFile(path) : nullptr;
}

// Answers the live sheet if somebody still holds it, otherwise builds one from the raw file and
// remembers it weakly. The caller's reference is what keeps a fresh sheet loaded, so dropping the
// result at once means the next call loads it again.
RRef<LAnimeData> GameApp::uiAnimeData(std::int32_t id) {
    if (!validUiAnimeId(id))
        return nullptr;
    // lock() yields a strong reference or null in one step, so the sheet cannot disappear between
    // the test and the return.
    if (RRef<LAnimeData> alive = m_uiAnimeDataCache[id].lock())
        return alive;
    // Going through uiAnimeFile reuses a raw block that is still held elsewhere instead of reading
    // it again. The local reference keeps the block alive until load has finished with it.
    const RRef<RMemBlock> file = uiAnimeFile(id);
    // Without a factory, or when it gives nothing, the function leaves before touching the cache
    // slot, so a later call starts over.
    RRef<LAnimeData> data = m_factory.animeData ? m_factory.animeData() : nullptr;
    if (!data)
        return nullptr;
    // A missing file still gives a sheet: loaded without a block, it reads the path itself or
    // stays empty, and its users draw empty pictures.
    data->load(UI_ANIME_ROWS[id].path, file);
    data->loadTextures();
    // Stored only after the definition and its textures have been loaded, so later requests for
    // this id find a sheet that has been through both steps. The slot is weak and does not extend
    // the sheet's life.
    m_uiAnimeDataCache[id] = data;
    return data;
}

// Shares the raw definition file separately from the sheet built out of it: the block can be
// dropped while the sheet lives on in its own cache, and the other way round.
RRef<RMemBlock> GameApp::uiAnimeFile(std::int32_t id) {
    if (!validUiAnimeId(id))
        return nullptr;
    if (RRef<RMemBlock> alive = m_uiAnimeFileCache[id].lock())
        return alive;
    RRef<RMemBlock> file = readUiFile(UI_ANIME_ROWS[id].path);
    // A failed read stores null, which looks the same as an expired entry. The failure is
    // therefore not remembered, and the next request for the id tries the file again.
    m_uiAnimeFileCache[id] = file;
    return file;
}

// Works as uiAnimeFile does, but over the part-animation table and cache. The two numberings must
// not be mixed: id 0 is saveicon.bin here and common01_ui.rson there.
RRef<RMemBlock> GameApp::ssDataFile(std::int32_t id) {
    if (!validSsDataId(id))
        return nullptr;
    if (RRef<RMemBlock> alive = m_partAnimeFileCache[id].lock())
        return alive;
    RRef<RMemBlock> file = readUiFile(SS_DATA_ROWS[id].path);
    m_partAnimeFileCache[id] = file;
    return file;
}

// Adds a strong reference to the one the caller gets, so the sheet outlives the screens that use
// it until unpinUiAnimeData. Pinning an id twice finds the live sheet through the weak cache and
// stores the same one again.
RRef<LAnimeData> GameApp::pinUiAnimeData(std::int32_t id) {
    RRef<LAnimeData> data = uiAnimeData(id);
    // uiAnimeData has already answered null for a bad id, but the pin array still needs its own
    // check, since indexing it with -1 or 63 would write outside it.
    if (validUiAnimeId(id))
        m_pinnedUiAnimeData[id] = data;
    return data;
}

// Pins the raw block alone; no sheet is built and no textures are loaded. A read that failed
// leaves the slot null, so nothing is held for that id.
RRef<RMemBlock> GameApp::pinUiAnimeFile(std::int32_t id) {
    RRef<RMemBlock> file = uiAnimeFile(id);
    if (validUiAnimeId(id))
        m_pinnedUiAnimeFiles[id] = file;
    return file;
}

// The part-animation counterpart, with its own pin array. As with the other two, the result may be
// null even for a valid id, when the file could not be read.
RRef<RMemBlock> GameApp::pinSsDataFile(std::int32_t id) {
    RRef<RMemBlock> file = ssDataFile(id);
    if (validSsDataId(id))
        m_pinnedPartAnimeFiles[id] = file;
    return file;
}

// Fills the pin arrays from the table flags. The references returned by the pin calls are dropped
// here, so the arrays alone keep these resources loaded afterwards.
void GameApp::preloadResidentUiResources() {
    for (std::int32_t id = 0; id < UI_ANIME_SLOTS; ++id) {
        // pinData takes precedence: row 0 has both flags set and gets only its sheet pinned, with
        // no separate pin on the raw file. The second branch serves rows that set pinFile alone.
        if (UI_ANIME_ROWS[id].pinData)
            pinUiAnimeData(id);
        else if (UI_ANIME_ROWS[id].pinFile)
            pinUiAnimeFile(id);
    }
    // Part files are pinned by their own flag, whatever happened to the matching sheet. With this
    // table that selects ids 0, 1, 2, 34, 35, 36 and 44.
    for (std::int32_t id = 0; id < PART_ANIME_SLOTS; ++id)
        if (SS_DATA_ROWS[id].pin)
            pinSsDataFile(id);
}

// Gives up only the application's own hold. A sheet that a screen still references stays loaded
// and can still be found through the weak cache; the others are released as their slot is reset.
void GameApp::unpinUiAnimeData() {
    recordCall("GameApp::unpinUiAnimeData");
    for (RRef<LAnimeData>& data : m_pinnedUiAnimeData)
        data.reset();
}

// Slots that were never pinned are null already, and resetting them does nothing, so this may run
// whatever the preload chose, and more than once.
void GameApp::unpinUiAnimeFiles() {
    recordCall("GameApp::unpinUiAnimeFiles");
    for (RRef<RMemBlock>& file : m_pinnedUiAnimeFiles)
        file.reset();
}

// Independent of the two functions above: releasing sheets or raw definition files leaves the part
// files pinned, so a full release needs all three calls.
void GameApp::unpinSsDataFiles() {
    recordCall("GameApp::unpinSsDataFiles");
    for (RRef<RMemBlock>& file : m_pinnedPartAnimeFiles)
        file.reset();
}

// The weak records go back to their pool before the pools are released.
void GameApp::clearWeakCaches() {
    recordCall("GameApp::clearWeakCaches");
    // Resetting a weak entry frees no resource that is still held; it only loses the way back to
    // it. A sheet pinned at this point would stay in memory while the next uiAnimeData call loaded
    // a second copy, so the pins should be dropped first.
    for (RWeakRef<LAnimeData>& data : m_uiAnimeDataCache)
        data.reset();
    for (RWeakRef<RMemBlock>& file : m_uiAnimeFileCache)
        file.reset();
    for (RWeakRef<RMemBlock>& file : m_partAnimeFileCache)
        file.reset();
}
