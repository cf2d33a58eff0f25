// The entry points of script hosting: the script archive of the text language and the script
// machine that runs once per logic step. Until the script system exists each records its call.
#include "game/app/game_app.h"

#include "engine/core/call_log.h"

void GameApp::initScriptSystem() {
    recordCall("GameApp::initScriptSystem");
}

void GameApp::tickScriptVM() {
    recordCall("GameApp::tickScriptVM");
}

void GameApp::releaseScriptSystem() {
    recordCall("GameApp::releaseScriptSystem");
}
