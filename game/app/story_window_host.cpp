/*
 * Answers the story window's queries and carries out its commands by forwarding each one to the
 * application, the input devices, the sound effects or the movie player. The host holds no data of
 * its own and looks its target up anew on every call. While there is no application, queries to it
 * give null, false or empty fade fields, and commands to it do nothing.
 */
#include "game/app/story_window_host.h"

#include "engine/media/input_manager.h"
#include "engine/media/game_sound.h"
#include "engine/media/movie_player.h"
#include "game/app/game_app.h"
#include "game/app/game_stat_manager.h"
#include "game/script/tat_vm.h"

namespace {

class GameAppStoryHost final : public AdvWindowHost {
public:
    // The pointer leads into the script machine itself, so a write through it changes the
    // machine's state. It is null without an application or a machine.
    std::int32_t* scriptRunState() override {
        GameApp* app = GameApp::instance();
        TatVM* machine = app ? app->scriptVM() : nullptr;
        return machine ? &machine->state : nullptr;
    }
    void resetScriptVM() override {
        if (GameApp* app = GameApp::instance())
            app->resetScriptVM();
    }
    bool storySkip() const override {
        const GameApp* app = GameApp::instance();
        return app && app->storySkip();
    }
    void setStorySkipAllowed(bool allowed) override {
        if (GameApp* app = GameApp::instance())
            app->setStorySkipAllowed(allowed);
    }
    void setStorySkipSpeed(float speed) override {
        if (GameApp* app = GameApp::instance())
            app->setStorySkipSpeed(speed);
    }
    bool inputPressed(std::uint32_t mask) override {
        return isInputPressed(firstActiveInputDevice(), mask);
    }
    bool inputRepeated(std::uint32_t mask) override {
        return isInputRepeated(firstActiveInputDevice(), mask);
    }
    void playSe(std::int32_t id) override { ::playSe(id, false); }
    AdvFadeFields fadeLayer() override {
        GameApp* app = GameApp::instance();
        return app ? app->fadeLayerFields(0) : AdvFadeFields{};
    }
    bool moviePlaying() override {
        const RMoviePlayer* player = moviePlayer();
        return player && player->playing;
    }
    void requestFrameEnd() override {
        if (GameApp* app = GameApp::instance())
            app->requestStopStepping();
    }
    RRef<LAnimeData> uiSheet() override {
        GameApp* app = GameApp::instance();
        return app ? app->uiAnimeData(0) : nullptr;
    }
};

} // namespace

AdvWindowHost& storyWindowHost() {
    // Built on the first call and kept until the program exits, so the window may hold on to the
    // reference.
    static GameAppStoryHost host;
    return host;
}
