#include "game/devtools/battle_program.h"

#include <memory>
#include <new>

#include "engine/app/app_base.h"
#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "game/app/frame_draw_passes.h"
#include "game/app/game_app.h"
#include "game/app/language.h"

namespace {

// The work of the run in progress and what it answered. The entry's application hook is a
// plain function, so the run is reached through here; one run at a time, on the main thread.
struct HeadlessRun {
    const std::function<int(GameApp&)>* work = nullptr;
    bool ran = false;
    int result = 0;
};
HeadlessRun* theHeadlessRun = nullptr;

// The game application that runs the work at the start of its first frame, before the mode
// driver creates any mode, and then ends the frame loop.
class HeadlessProgramApp final : public GameApp {
public:
    void preUpdate(float scaled, float raw) override {
        if (theHeadlessRun && !theHeadlessRun->ran) {
            theHeadlessRun->ran = true;
            theHeadlessRun->result = (*theHeadlessRun->work)(*this);
        }
        requestQuit();
        requestStopStepping();
        GameApp::preUpdate(scaled, raw);
    }
};

std::unique_ptr<RAppBase> createHeadlessProgramApp() {
    return std::unique_ptr<RAppBase>(new (std::nothrow) HeadlessProgramApp);
}

} // namespace

int runHeadlessProgram(const std::function<int(GameApp& app)>& work,
                       const ProgramAdapterFactory* window) {
    HeadlessRun run;
    run.work = &work;
    theHeadlessRun = &run;
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createHeadlessProgramApp;
    if (window)
        config.adapter = *window;
    const int code = runProgram(0, nullptr, config);
    theHeadlessRun = nullptr;
    if (code != PROGRAM_EXIT_OK)
        return code;
    return run.ran ? run.result : PROGRAM_EXIT_START_FAILED;
}

int runBattleProgram(
    const BattleScript& script, const BattleRunOptions& options,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error) {
    error.clear();
    const int code = runHeadlessProgram([&](GameApp& app) {
        return runBattleScript(app, script, options, afterStep, error) ? 0 : BATTLE_EXIT_FAILED;
    });
    if (code != 0 && code != BATTLE_EXIT_FAILED && error.empty())
        error = "the program could not be started";
    return code;
}

int runDrawnBattleProgram(
    const BattleScript& script, const std::string& screenshotPath,
    const std::function<void(const BattleRunner&, const BattleStepResult&)>& afterStep,
    std::string& error) {
    error.clear();
    // The frame's own late update renders the objects and advances the layers, so the runner
    // does neither; it runs the layers' update pass after each step, as the game's logic step
    // does, so that the cut-ins play.
    BattleRunOptions options;
    options.layerPasses = true;
    const ProgramAdapterFactory window = windowAdapterFactory(true);
    const int code = runHeadlessProgram(
        [&](GameApp& app) {
            bool saved = false;
            const bool ran = runBattleScript(
                app, script, options,
                [&](const BattleRunner& runner, const BattleStepResult& step) {
                    // What the game's frame does around a step: the worlds' step update,
                    // the late update (objects rendered, worlds collected), the draw.
                    for (int world = 0; world < FrameDrawPasses::WORLD_COUNT; ++world)
                        sceneRootPasses().updateWorld(world);
                    app.lateUpdate(1.0f);
                    RAppBase::render();
                    if (runner.finished())
                        saved = saveLastFrame(app.adapter(), screenshotPath);
                    if (afterStep)
                        afterStep(runner, step);
                },
                error);
            if (ran && !saved)
                error = "could not save the screenshot to " + screenshotPath;
            return ran && saved ? 0 : BATTLE_EXIT_FAILED;
        },
        &window);
    if (code != 0 && code != BATTLE_EXIT_FAILED && error.empty())
        error = "the program could not be started";
    return code;
}
