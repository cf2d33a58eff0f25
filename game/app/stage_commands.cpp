// The stage command queue, the command base, the one-run commands (fades and the battle lock)
// and the creators. The announcement, stage-map and fighter commands have files of their own.
#include <cstddef>

#include "engine/core/heap_table.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/app/stage_command.h"

void* LCmd::operator new(std::size_t size) noexcept {
    return heapAlloc(MAIN_HEAP_ID, size, alignof(std::max_align_t));
}

void LCmd::operator delete(void* block) noexcept {
    heapFree(MAIN_HEAP_ID, block);
}

// Only the oldest command runs; inserting at the front while it runs leaves it the last
// element, so it is still the one taken off afterwards.
void GameApp::runCommandQueue() {
    while (!m_commandQueue.empty()) {
        LCmd* oldest = m_commandQueue.back().get();
        if (!oldest->isDone())
            oldest->execute();
        if (!oldest->isDone())
            return;
        m_commandQueue.pop_back();
    }
}

void GameApp::clearCommandQueue() {
    while (!m_commandQueue.empty())
        m_commandQueue.pop_back();
}

void GameApp::queueCommand(LCmd* command) {
    if (command)
        m_commandQueue.insert(m_commandQueue.begin(), std::unique_ptr<LCmd>(command));
}

LCmd_FADEOUT::LCmd_FADEOUT(std::int32_t screen, float r, float g, float b, float a,
                           std::int32_t frames, std::int32_t layer)
    : m_screen(screen), m_colour{r, g, b, a}, m_frames(frames), m_layer(layer) {}

void LCmd_FADEOUT::execute() {
    m_done = true;
    if (GameApp* app = GameApp::instance())
        app->fadeOut(m_screen, m_colour[0], m_colour[1], m_colour[2], m_colour[3], m_frames,
                     m_layer);
}

LCmd_FADEIN::LCmd_FADEIN(std::int32_t screen, std::int32_t frames, std::int32_t layer)
    : m_screen(screen), m_frames(frames), m_layer(layer) {}

void LCmd_FADEIN::execute() {
    m_done = true;
    if (GameApp* app = GameApp::instance())
        app->fadeIn(m_screen, m_frames, m_layer);
}

void LCmd_CHANGE_LOCK::execute() {
    m_done = true;
    GameApp* app = GameApp::instance();
    if (const RRef<GameStatManager> state = app ? app->gameStatManager() : nullptr)
        state->match().lockWord = m_value;
}

namespace {

constexpr std::int32_t ALL_SCREENS = 1;
constexpr std::int32_t FADE_OUT_FRAMES = 5;
constexpr std::int32_t FADE_OUT_LAYER = 1;
constexpr std::int32_t FADE_IN_FRAMES = 30;

// Hands a new command (null when the heap was exhausted) to the application's queue.
bool queueNewCommand(LCmd* command) {
    GameApp* app = GameApp::instance();
    if (!command || !app) {
        delete command;
        return false;
    }
    app->queueCommand(command);
    return true;
}

} // namespace

bool queueFadeOutCommand(float r, float g, float b, float a) {
    return queueNewCommand(
        new LCmd_FADEOUT(ALL_SCREENS, r, g, b, a, FADE_OUT_FRAMES, FADE_OUT_LAYER));
}

bool queueFadeInCommand(std::int32_t layer) {
    return queueNewCommand(new LCmd_FADEIN(ALL_SCREENS, FADE_IN_FRAMES, layer));
}

bool queueChangeLockCommand(std::int32_t value) {
    return queueNewCommand(new LCmd_CHANGE_LOCK(value));
}

bool queueShowQuestMessageCommand(std::int32_t messageType) {
    if (!questMessageRow(messageType))
        return false;
    return queueNewCommand(new LCmd_SHOW_QUEST_MESSAGE(messageType));
}

bool queueChangeMapCommand(std::int32_t mapId) {
    return queueNewCommand(new LCmd_CHANGE_MAP(mapId));
}

bool queueCreateStagePlayerCharaCommand() {
    return queueNewCommand(new LCmd_CREATE_STAGE_PLAYER_CHARA);
}
