#include "game/app/game_app.h"
#include "game/app/stage_command.h"

void GameApp::runCommandQueue() {}
void GameApp::clearCommandQueue() { m_commandQueue.clear(); }
void GameApp::queueCommand(LCmd* command) {
    if (command)
        m_commandQueue.insert(m_commandQueue.begin(), std::unique_ptr<LCmd>(command));
}
