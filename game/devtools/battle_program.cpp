#include "game/devtools/battle_program.h"

#include <memory>
#include <new>

#include "engine/app/program_entry.h"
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

int runHeadlessProgram(const std::function<int(GameApp& app)>& work) {
    HeadlessRun run;
    run.work = &work;
    theHeadlessRun = &run;
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createHeadlessProgramApp;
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
