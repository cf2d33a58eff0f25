#include "game/screens/screen_factory.h"

#include "game/app/game_app.h"
#include "game/app/game_mode_factory.h"
#include "game/app/message_dialog.h"
#include "game/screens/battle_mode.h"
#include "game/screens/select_chara_mode.h"
#include "game/screens/sub_mode_dialog.h"
#include "game/screens/versus_intro_mode.h"

LGameMode* screensGameModeFactory(int operation, std::int32_t id) {
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_STAGE)
        return new LGameMode_stage;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_HARIAI)
        return new LGameMode_hariai;
    if (operation == GAME_MODE_CREATE && id == GAMEMODE_CS_SELECT_CHARA)
        return new LGameMode_CS_selectChara;
    return gameModeFactory(operation, id);
}

void installScreenServices() {
    setMessageDialogOpener(&LSubMode_dialog::openMessage);
}

GameAppFactory withMatchScreens(GameAppFactory factory) {
    factory.gameMode = &screensGameModeFactory;
    return factory;
}
