// Script hosting: the script archive of the text language, the script machine that runs once
// per logic step, its stack reset, the story-constant slots and the script-event request.
#include <string>

#include "engine/core/call_log.h"
#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/game_story_host.h"
#include "game/app/script_globals.h"
#include "game/app/story_constants.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_vm.h"
#include "game/script/tat_vm_host.h"
#include "game/ui/adv_message_window.h"

namespace {
// Without an archive, scripts are plain files below this folder.
constexpr char16_t PLAIN_SCRIPT_FOLDER[] = u"/script_tat/en";
// Holding R on the first device's slot skips story text.
constexpr std::uint32_t STORY_SKIP_INPUT = 0x40;
constexpr std::uint32_t SCRIPT_ARCHIVE_ALIGNMENT = 4;

// The machine is made before the story window and outlives it at shutdown, so the window is
// looked up at each call; without one nothing happens.
class StoryWindowWaitIcon : public TatVMHost {
public:
    void endWaitIcon() override {
        GameApp* app = GameApp::instance();
        if (AdvMessageWindow* window = app ? app->messageWindow() : nullptr)
            window->endWaitIcon();
    }
};

StoryWindowWaitIcon storyWindowWaitIcon;

// Story sources come from the mounted script archive; without one, from the file system.
RRef<RMemBlock> readScriptSource(std::u16string_view path) {
    RRef<RMemBlock> archive;
    if (const GameApp* app = GameApp::instance())
        app->scriptArchive(archive);
    return loadFileToMemBlock(path, MAIN_HEAP_ID, SCRIPT_ARCHIVE_ALIGNMENT, FILE_MODE_READ_DATA,
                              archive, nullptr);
}
} // namespace

static_assert(GameApp::STORY_CONSTANT_COUNT == SCRIPT_CONSTANTS);
static_assert(GameApp::STORY_CONSTANT_UNITS == SCRIPT_CONSTANT_UNITS);

// The archive is read whole (data root 2 when the file is there, else root 1) and only kept:
// the script system reads its scripts from it. A machine whose init fails stays and is still
// stepped, but gets no story commands, the constants keep their zero state and no story host
// is installed.
bool GameApp::initScriptSystem() {
    recordCall("GameApp::initScriptSystem");
    const std::u16string_view archivePath = scriptArchivePath(textLanguageIndex());
    m_scriptArchive = fileExists(archivePath, FILE_MODE_READ_DATA)
                          ? loadFileToMemBlock(archivePath, MAIN_HEAP_ID, SCRIPT_ARCHIVE_ALIGNMENT,
                                               FILE_MODE_READ_DATA, nullptr, nullptr)
                          : nullptr;
    setTatSourceReader(&readScriptSource);

    // A second call replaces the machine; the old one is released as at shutdown.
    if (m_scriptVM)
        m_scriptVM->Release();
    m_scriptVM.reset(m_factory.scriptVM ? m_factory.scriptVM() : nullptr);
    if (!m_scriptVM || !m_scriptVM->init())
        return false;
    m_scriptVM->setHost(&storyWindowWaitIcon);
    registerStoryCommands(*m_scriptVM);
    for (int i = 0; i < STORY_CONSTANT_COUNT; ++i)
        writeStoryConstant(m_storyConstants[i],
                           scriptConstantTable()[static_cast<std::size_t>(i)].defaultText);
    setStoryHost(&gameStoryHost());
    return true;
}

// Skipping needs R held, at most one sub-mode stacked and the story window's permission, which
// the script-event mode grants each step and the window withdraws after each update: R skips
// inside a scene only.
void GameApp::tickScriptVM() {
    recordCall("GameApp::tickScriptVM");
    m_storySkip = storySkipWanted(isInputHeld(0, STORY_SKIP_INPUT), m_subModes.size(),
                                  m_storySkipAllowed);
    if (!m_scriptVM)
        return;
    m_scriptVM->processChoiceResult();
    if (m_storySkip)
        m_scriptVM->clearWait();
    m_scriptVM->runFrame();
}

void GameApp::releaseScriptSystem() {
    recordCall("GameApp::releaseScriptSystem");
    setTatSourceReader(nullptr);
    setStoryHost(nullptr);
    if (!m_scriptVM)
        return;
    m_scriptVM->Release();
    m_scriptVM.reset();
}

void GameApp::resetScriptVM() {
    if (m_scriptVM)
        m_scriptVM->resetVMStack();
}

// With an archive the path is taken as it is: a script the archive lacks fails later, when the
// script-event mode loads it.
bool GameApp::startTatEvent(std::u16string_view path, std::int32_t returnMode) {
    // The story host's path rule is this one; the event keeps an archive path it lacks.
    if (m_scriptArchive) {
        setScriptEvent(path, returnMode);
        return true;
    }
    std::u16string fullPath(PLAIN_SCRIPT_FOLDER);
    fullPath.append(path);
    if (!fileExists(fullPath, FILE_MODE_READ_DATA))
        return false;
    setScriptEvent(fullPath, returnMode);
    return true;
}
