/*
 * Two modes that end on their first update after asking for the maker logo. The second also
 * silences the sound and sets noRandomInput from start to finish, so a start without its finish
 * would leave random input off.
 */
#include "game/screens/stub_modes.h"

#include "engine/media/game_sound.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"

namespace {

bool requestMakerLogo() {
    if (GameApp* app = GameApp::instance())
        app->requestMode(GAMEMODE_BOOT_LOGO);
    return true;
}

void setRandomInputOff(bool off) {
    if (RInputManager* inputs = inputManager())
        inputs->noRandomInput = off;
}

} // namespace

bool LGameMode_title_debug::update() {
    return requestMakerLogo();
}

void LGameMode_kvd_testmenu::start() {
    stopBgm(MUSIC_STOP_MS);
    stopAllSe();
    setRandomInputOff(true);
}

void LGameMode_kvd_testmenu::finish() {
    setRandomInputOff(false);
}

bool LGameMode_kvd_testmenu::update() {
    return requestMakerLogo();
}
