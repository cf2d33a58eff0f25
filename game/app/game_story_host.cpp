// The application's story host.
#include "game/app/game_story_host.h"

#include "engine/core/file_loader.h"
#include "engine/core/file_system.h"
#include "game/app/game_app.h"
#include "game/script/script_constants.h"
#include "game/script/story_host.h"
#include "game/ui/adv_message_window.h"

namespace {

constexpr char16_t PLAIN_SCRIPT_FOLDER[] = u"/script_tat/en";

AdvMessageWindow* window() {
    GameApp* app = GameApp::instance();
    return app ? app->messageWindow() : nullptr;
}

class GameStoryHost final : public StoryHost {
public:
    std::u16string_view constantText(std::int32_t index) override {
        GameApp* app = GameApp::instance();
        if (!app || index < 0 || index >= SCRIPT_CONSTANTS)
            return {};
        return app->scriptConstantTexts()[index];
    }
    void setConstantText(std::int32_t index, std::u16string_view text) override {
        GameApp* app = GameApp::instance();
        if (app && index >= 0 && index < SCRIPT_CONSTANTS)
            writeStoryConstant(app->scriptConstantTexts()[index], text);
    }
    void postNotice(std::u16string_view text) override {
        if (GameApp* app = GameApp::instance())
            app->postNotice(text);
    }
    void requestMode(std::int32_t mode) override {
        if (GameApp* app = GameApp::instance())
            app->requestMode(mode);
    }
    bool storySkip() override {
        const GameApp* app = GameApp::instance();
        return app && app->storySkip();
    }
    std::u16string resolveScriptPath(std::u16string_view path) override {
        return resolveGameScriptPath(path);
    }
    void setChoiceCount(std::int32_t count) override {
        if (AdvMessageWindow* w = window())
            w->choiceCount = count;
    }
    void clearChoices() override {
        if (AdvMessageWindow* w = window())
            w->clearChoices();
    }
    void addChoice(std::int32_t key, std::u16string_view text) override {
        if (AdvMessageWindow* w = window())
            w->addChoice(key, text);
    }
    void runChoices() override {
        if (AdvMessageWindow* w = window())
            w->runChoices();
    }
    std::int32_t pickedChoice() override {
        const AdvMessageWindow* w = window();
        return w ? w->choiceResult : 0;
    }
};

GameStoryHost instance;

} // namespace

bool storySkipWanted(bool skipHeld, std::size_t stackedSubModes, bool allowed) {
    return skipHeld && stackedSubModes <= 1 && allowed;
}

StoryHost& gameStoryHost() {
    return instance;
}

std::u16string resolveGameScriptPath(std::u16string_view path) {
    const GameApp* app = GameApp::instance();
    RRef<RMemBlock> archive;
    if (app)
        app->scriptArchive(archive);
    if (archive)
        return memfsFileExists(archive, path) ? std::u16string(path) : std::u16string();
    std::u16string fullPath(PLAIN_SCRIPT_FOLDER);
    fullPath.append(path);
    return fileExists(fullPath, FILE_MODE_READ_DATA) ? fullPath : std::u16string();
}
