// The application subclass with the program's options.
#include "game/main/program_app.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "engine/app/window_adapter_factory.h"
#include "engine/core/startup_report.h"
#include "engine/core/utf.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"
#include "game/app/game_app.h"
#include "game/app/mode.h"
#include "game/devtools/scripted_run.h"
#include "game/screens/select_controller.h"
#include "game/screens/screen_factory.h"
#include "game/screens/startup_loader.h"

namespace {

// The entry's creation hook is a plain function, so the options it needs are kept here.
const ProgramOptions* programOptions = nullptr;
const InputScript* programScript = nullptr;
bool screenshotFailed = false;
int scriptedRunExit = 0;
std::string scriptedRunMessage;
// The seed asked for, which the first generator's seeding reads through the clock hook.
std::uint32_t programSeed = 0;

std::uint32_t programSeedClock() {
    return programSeed;
}

// While a script runs the physical devices are not read, so only the slots it drives count as
// having a device.
const ScriptedRun* programRun = nullptr;
bool scriptedSlotActive(std::int32_t slot) {
    return programRun && programRun->drivesSlot(slot);
}

// The game application with the program's options: prints the start-up report once the game
// is up, ends the loop at the step or frame limit (cutting that frame's further steps), and
// saves the screenshot before the window goes.
class ProgramApp : public GameApp {
public:
    explicit ProgramApp(const ProgramOptions& options)
        : GameApp(withMatchScreens(GameAppFactory::standard())), options(options) {
        if (options.seed != 0) {
            programSeed = options.seed;
            setSeedClock(&programSeedClock);
        }
        if (programScript)
            run.emplace(*programScript, options.shotsFolder, !options.headless);
    }

    void onInit() override {
        installScreenServices();
        GameApp::onInit();
        if (run) {
            run->attach(*this);
            programRun = &*run;
            setMenuSlotQuery(&scriptedSlotActive);
        }
        // The first mode asked for goes through the loader, so that everything resident is
        // loaded as in a normal start.
        if (options.startMode >= 0)
            LGameMode_init::setStartRequest(options.startMode, options.playType);
        const std::string report = buildStartupReport();
        std::fputs(report.c_str(), stdout);
        // What the application info document said (empty texts when no content was found).
        std::printf("  content version \"%s\", net-play version %d\n",
                    utf16ToUtf8(versionText()).c_str(), netPlayVersionId());
        std::fflush(stdout);
    }

    void onTerm() override {
        setMenuSlotQuery(nullptr);
        programRun = nullptr;
        LGameMode_init::setStartRequest(-1, 0);
        if (run) {
            run->finish(*this);
            if (run->failed()) {
                scriptedRunMessage = run->failure();
                scriptedRunExit = run->missedQuit() ? INPUT_SCRIPT_EXIT_NO_QUIT : 3;
            }
        }
        if (options.stepLimit > 0 || options.frameLimit > 0) {
            std::printf("run: %d logic steps in %d frames, %.2f frames per second, "
                        "average update load %.4f\n",
                        logicStepCounter(), updateCounter(),
                        static_cast<double>(frameRateMeter().framesPerSecond),
                        static_cast<double>(loadStatistics().averageUpdateLoad));
            std::fflush(stdout);
        }
        if (!options.screenshotPath.empty()) {
            if (saveLastFrame(adapter(), options.screenshotPath)) {
                std::printf("screenshot: %s\n", options.screenshotPath.c_str());
            } else {
                std::fprintf(stderr, "morvane: could not save the screenshot to %s\n",
                             options.screenshotPath.c_str());
                screenshotFailed = true;
            }
        }
        GameApp::onTerm();
    }

    void preUpdate(float scaled, float raw) override {
        if (run) {
            run->beforeStep(*this);
            GameApp::preUpdate(scaled, raw);
            return;
        }
        const bool noLimit = options.stepLimit == 0 && options.frameLimit == 0;
        if ((noLimit && options.headless) ||
            (options.frameLimit > 0 && updateCounter() >= options.frameLimit))
            finish();
        GameApp::preUpdate(scaled, raw);
    }

    void logicStep() override {
        if (options.stepLimit > 0 && logicStepCounter() + 1 >= options.stepLimit)
            finish();
        GameApp::logicStep();
        if (run && run->afterStep(*this))
            finish();
    }

private:
    void finish() {
        requestQuit();
        requestStopStepping();
    }

    const ProgramOptions& options;
    std::optional<ScriptedRun> run;
};

} // namespace

void setProgramAppOptions(const ProgramOptions& options) {
    programOptions = &options;
}

std::unique_ptr<RAppBase> createProgramApp() {
    if (programOptions == nullptr)
        return nullptr;
    return std::unique_ptr<RAppBase>(new (std::nothrow) ProgramApp(*programOptions));
}

bool programScreenshotFailed() {
    return screenshotFailed;
}

void setProgramAppScript(const InputScript* script) {
    programScript = script;
}

int programScriptedRunExit(std::string& message) {
    message = scriptedRunMessage;
    return scriptedRunExit;
}
