/*
 * Answers the application's requests for game modes with the match screens' own classes. One
 * function takes an operation and an id, tries a table of makers registered at run time, then a
 * fixed chain of classes, and hands what is left to the application's gameModeFactory. A separate
 * query reports from the same table and from a list of ids, without creating anything. Two
 * installers connect this to the application: one puts the function into a GameAppFactory, the
 * other sets the opener of message dialogs.
 */
#include "game/screens/screen_factory.h"

#include "game/app/game_app.h"
#include "game/app/game_mode_factory.h"
#include "game/app/message_dialog.h"
#include "game/screens/access_code_mode.h"
#include "game/screens/arcade_select_mode.h"
#include "game/screens/arcade_stage_control.h"
#include "game/screens/attract_scenes_mode.h"
#include "game/screens/battle_mode.h"
#include "game/screens/boot_logo_mode.h"
#include "game/screens/game_over_mode.h"
#include "game/screens/main_menu.h"
#include "game/screens/online_intro_mode.h"
#include "game/screens/online_result_mode.h"
#include "game/screens/online_select_mode.h"
#include "game/screens/result_mode.h"
#include "game/screens/select_chara_mode.h"
#include "game/screens/select_stage_mode.h"
#include "game/screens/startup_loader.h"
#include "game/screens/stub_modes.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/system_guide.h"
#include "game/screens/tat_event_mode.h"
#include "game/screens/title_mode.h"
#include "game/screens/versus_intro_mode.h"

namespace {

// One maker per mode id, null where none is registered. The table is indexed directly by id, so
// each access has to come after isGameModeId has accepted it.
LGameMode* (*registeredScreens[GAMEMODE_COUNT])() = {};

// The ids the chain below makes itself.
constexpr std::int32_t BUILT_IN_SCREENS[] = {
    GAMEMODE_INIT,
    GAMEMODE_BOOT_LOGO,
    GAMEMODE_OP_MOVIE,
    GAMEMODE_TITLE,
    GAMEMODE_CS_MAINMENU,
    GAMEMODE_CS_SYSTEMGUIDE,
    GAMEMODE_STAGE,
    GAMEMODE_HARIAI,
    GAMEMODE_CS_SELECT_CHARA,
    GAMEMODE_SELECT_STAGE,
    GAMEMODE_TAT_EVENT,
    GAMEMODE_ARCADE_STGCTRL,
    GAMEMODE_SELECT_CHARA,
    GAMEMODE_CS_ONLINE_SELECT_CHARA,
    GAMEMODE_RESULT,
    GAMEMODE_GAMEOVER,
    GAMEMODE_CS_RESULT,
};

} // namespace

// Looks in the registered makers first, then in the built-in list. It creates nothing, so it can
// be asked at no cost before a mode is requested.
bool screensMakeMode(std::int32_t id) {
    if (!isGameModeId(id))
        return false;
    if (registeredScreens[id])
        return true;
    // This list is separate from the factory's chain: a class added to the chain is reported here
    // only once its id is listed too.
    for (std::int32_t builtIn : BUILT_IN_SCREENS)
        if (builtIn == id)
            return true;
    return false;
}

// The last registration for an id wins and affects later creations only. A null maker clears the
// entry, after which the chain or the application's factory answers for the id again.
void registerScreenMode(std::int32_t id, LGameMode* (*make)()) {
    if (isGameModeId(id))
        registeredScreens[id] = make;
}

LGameMode* screensGameModeFactory(int operation, std::int32_t id) {
    // A registered maker comes before the chain, so registering a built-in id replaces that
    // screen. Its result is returned as it is; a null from it does not fall through to the
    // built-in class. The order of the tests matters, as the id check guards the table lookup.
    if (operation == GAME_MODE_CREATE && isGameModeId(id) && registeredScreens[id])
        return registeredScreens[id]();
    // The three reset branches do not return. After resetting the screen's class, control runs on
    // past the create branches to the last line, so the application's factory receives the reset
    // as well. Registered makers play no part in a reset.
    if (operation == GAME_MODE_RESET_CLASS && id == GAMEMODE_INIT)
        LGameMode_init::resetClass();
    if (operation == GAME_MODE_RESET_CLASS && id == GAMEMODE_OP_MOVIE)
        LGameMode_op_movie::resetClass();
    if (operation == GAME_MODE_RESET_CLASS && id == GAMEMODE_SELECT_STAGE)
        LGameMode_selectStage::resetClass();
    // From here each branch returns a newly allocated mode and keeps no pointer to it, so two
    // requests for one id give two separate objects.
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_INIT)
        return new LGameMode_init;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_TITLE_DEBUG)
        return new LGameMode_title_debug;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_KVD_TESTMENU)
        return new LGameMode_kvd_testmenu;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_TESK_ACCESSCODE)
        return new LGameMode_tesk_accesCode;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_BOOT_LOGO)
        return new LGameMode_boot_logo;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_OP_MOVIE)
        return new LGameMode_op_movie;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_TITLE)
        return new LGameMode_title;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_MAINMENU)
        return new LGameMode_CS_mainmenu;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_SYSTEMGUIDE)
        return new LGameMode_CS_systemGuide;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_STAGE)
        return new LGameMode_stage;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_HARIAI)
        return new LGameMode_hariai;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_SELECT_CHARA)
        return new LGameMode_CS_selectChara;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_SELECT_STAGE)
        return new LGameMode_selectStage;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_TAT_EVENT)
        return new LGameMode_tat_event;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_ARCADE_STGCTRL)
        return new LGameMode_arcadeStgCtrl;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_SELECT_CHARA)
        return new LGameMode_selectChara;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_ONLINE_SELECT_CHARA)
        return new LGameMode_CS_onlineMode_selectChara;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_RESULT)
        return new LGameMode_result;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_GAMEOVER)
        return new LGameMode_gameOver;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_RESULT)
        return new LGameMode_CS_result;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_ONLINE_HARIAI)
        return new LGameMode_CS_onlineMode_hariai;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_ONLINE_RESULT)
        return new LGameMode_CS_onlineMode_result;
    // Reached by ids without a branch, by operations other than create, and by each reset,
    // including those handled above.
    return gameModeFactory(operation, id);
}

// Independent of withMatchScreens: installing the factory alone leaves the message dialog opener
// unset by this code.
void installScreenServices() {
    setMessageDialogOpener(&LSubMode_dialog::openMessage);
}

// Works on a copy and replaces only its gameMode entry, so the other entries pass through and the
// caller has to use the returned value.
GameAppFactory withMatchScreens(GameAppFactory factory) {
    factory.gameMode = &screensGameModeFactory;
    return factory;
}
