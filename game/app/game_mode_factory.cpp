// The game-mode factory: creates the game mode of an id and runs the class-wide reset and
// teardown of every mode class.
#include "game/app/game_mode_factory.h"

#include "game/app/game_mode_classes.h"

namespace {

// Each instantiation returns its new object as an LGameMode pointer, so the creators of unrelated
// classes share one function type and fit in one table. A class listed there must derive from
// LGameMode and be constructible without arguments.
template <class Mode> LGameMode* createGameModeOf() {
    return new Mode;
}

// Indexed by mode id.
constexpr LGameMode* (*GAME_MODE_CREATORS[GAMEMODE_COUNT])() = {
    &createGameModeOf<LGameMode_initPlaceholder>,
    &createGameModeOf<LGameMode_title_debugPlaceholder>,
    &createGameModeOf<LGameMode_kvd_testmenuPlaceholder>,
    &createGameModeOf<LGameMode_tesk_accesCodePlaceholder>,
    &createGameModeOf<LGameMode_boot_logoPlaceholder>,
    &createGameModeOf<LGameMode_op_moviePlaceholder>,
    &createGameModeOf<LGameMode_titlePlaceholder>,
    &createGameModeOf<LGameMode_tat_eventPlaceholder>,
    &createGameModeOf<LGameMode_selectCharaPlaceholder>,
    &createGameModeOf<LGameMode_selectStagePlaceholder>,
    &createGameModeOf<LGameMode_hariaiPlaceholder>,
    &createGameModeOf<LGameMode_arcadeStgCtrlPlaceholder>,
    &createGameModeOf<LGameMode_stagePlaceholder>,
    &createGameModeOf<LGameMode_resultPlaceholder>,
    &createGameModeOf<LGameMode_gameOverPlaceholder>,
    &createGameModeOf<LGameMode_CS_mainmenuPlaceholder>,
    &createGameModeOf<LGameMode_CS_selectCharaPlaceholder>,
    &createGameModeOf<LGameMode_CS_resultPlaceholder>,
    &createGameModeOf<LGameMode_CS_systemGuidePlaceholder>,
    &createGameModeOf<LGameMode_stm_option>,
    &createGameModeOf<LGameMode_CS_onlineMode_topMenu>,
    &createGameModeOf<LGameMode_CS_onlineMode_matchmaking>,
    &createGameModeOf<LGameMode_CS_onlineMode_viewRankBoard>,
    &createGameModeOf<LGameMode_CS_onlineMode_selectCharaPlaceholder>,
    &createGameModeOf<LGameMode_CS_onlineMode_hariaiPlaceholder>,
    &createGameModeOf<LGameMode_CS_onlineMode_resultPlaceholder>,
    &createGameModeOf<LGameMode_CS_onlineMode_top>,
    &createGameModeOf<LGameMode_CS_onlineMode_room>,
    &createGameModeOf<LGameMode_CS_onlineMode_ranking>,
    &createGameModeOf<LGameMode_test_scenario>,
    &createGameModeOf<LGameMode_testview_particle_world0_fg>,
    &createGameModeOf<LGameMode_test_preview_effect>,
    &createGameModeOf<LGameMode_test_preview_stgbg>,
    &createGameModeOf<LGameMode_test_preview_character>,
    &createGameModeOf<LGameMode_test_preview_ssdata>,
    &createGameModeOf<LGameMode_test_pelgor>,
    &createGameModeOf<LGameMode_test_risko>,
    &createGameModeOf<LGameMode_test_munek>,
    &createGameModeOf<LGameMode_test_tavrin>,
    &createGameModeOf<LGameMode_test_semla>,
    &createGameModeOf<LGameMode_test_dorvin>,
    &createGameModeOf<LGameMode_test_sample>,
    &createGameModeOf<LGameMode_test_001>,
    &createGameModeOf<LGameMode_test_002>,
    &createGameModeOf<LGameMode_test_003>,
    &createGameModeOf<LGameMode_test_004>,
    &createGameModeOf<LGameMode_test_005>,
    &createGameModeOf<LGameMode_test_006>,
    &createGameModeOf<LGameMode_test_007>,
    &createGameModeOf<LGameMode_test_008>,
};

} // namespace

// The id is checked before the operation, so a bad id gives null whatever is asked. Creation picks
// the class by table position alone: id 12 reaches the thirteenth row, LGameMode_stagePlaceholder.
// Inserting, removing or moving a row therefore changes the class of other ids.
LGameMode* gameModeFactory(int operation, std::int32_t id) {
    if (!isGameModeId(id))
        return nullptr;
    switch (operation) {
    case GAME_MODE_CREATE:
        // The array has GAMEMODE_COUNT places however many rows are written, so a forgotten last
        // row would still compile and leave a null pointer to be called here.
        return GAME_MODE_CREATORS[id]();
    case GAME_MODE_RESET_CLASS:
        // The launcher's remembered cursor is static and outlives its instances, so destroying the
        // mode does not forget it; this puts it back to -1. For the other ids the reset changes
        // nothing.
        if (id == GAMEMODE_TEST_SCENARIO)
            LGameMode_test_scenario::resetClass();
        return nullptr;
    // Any operation number besides create and reset lands here too, so an unknown one is answered
    // like the teardown.
    default: // the teardown: no class holds anything to release
        return nullptr;
    }
}
