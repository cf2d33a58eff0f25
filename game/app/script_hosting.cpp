// The entry points of script hosting: the script archive of the text language and the script
// machine that runs once per logic step. Until the script system exists each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

bool GameApp::initScriptSystem() {
    recordCall("GameApp::initScriptSystem");
    return false;
}

void GameApp::tickScriptVM() {
    recordCall("GameApp::tickScriptVM");
}

void GameApp::releaseScriptSystem() {
    recordCall("GameApp::releaseScriptSystem");
}

void GameApp::resetScriptVM() {}
bool GameApp::startTatEvent(std::u16string_view, std::int32_t) { return false; }
