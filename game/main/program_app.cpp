// The application subclass with the program's options.
#include "game/main/program_app.h"

#include <cstdio>
#include <new>
#include <string>

#include "engine/app/window_adapter_factory.h"
#include "engine/core/startup_report.h"
#include "engine/core/utf.h"
#include "game/app/game_app.h"
#include "game/screens/screen_factory.h"

namespace {

// The entry's creation hook is a plain function, so the options it needs are kept here.
const ProgramOptions* programOptions = nullptr;
bool screenshotFailed = false;

// The game application with the program's options: prints the start-up report once the game
// is up, ends the loop at the step or frame limit (cutting that frame's further steps), and
// saves the screenshot before the window goes.
class ProgramApp : public GameApp {
public:
    explicit ProgramApp(const ProgramOptions& options)
        : GameApp(withMatchScreens(GameAppFactory::standard())), options(options) {}

    void onInit() override {
        installScreenServices();
        GameApp::onInit();
        const std::string report = buildStartupReport();
        std::fputs(report.c_str(), stdout);
        // What the application info document said (empty texts when no content was found).
        std::printf("  content version \"%s\", net-play version %d\n",
                    utf16ToUtf8(versionText()).c_str(), netPlayVersionId());
        std::fflush(stdout);
    }

    void onTerm() override {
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
    }

private:
    void finish() {
        requestQuit();
        requestStopStepping();
    }

    const ProgramOptions& options;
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
