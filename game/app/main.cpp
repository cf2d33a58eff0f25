// Program entry: the engine's start-up and teardown around the application. With
// "--steps N" it also runs the frame loop headless for N logic steps and reports its pacing.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/app_base.h"
#include "engine/app/headless_adapter.h"
#include "engine/core/program_entry.h"
#include "engine/core/startup_report.h"
#include "engine/media/media_hooks.h"
#include "game/app/language.h"

namespace {

// Logic steps of the headless run; 0 when the program runs without one.
int headlessSteps = 0;
bool headlessRunFailed = false;

// Ends the loop after a fixed number of logic steps, cutting that frame's further steps.
class StepLimitedApp : public RAppBase {
public:
    explicit StepLimitedApp(int limit) : m_limit(limit) {}

    void logicStep() override {
        if (logicStepCounter() + 1 >= m_limit) {
            requestQuit();
            requestStopStepping();
        }
    }

private:
    int m_limit;
};

bool runHeadless(int argc, char** argv, int steps) {
    installMediaHooks();
    RHeadlessAdapter adapter;
    StepLimitedApp app(steps);
    if (!app.init(argc, argv, &adapter)) {
        std::fputs("morvane: the application could not be initialised\n", stderr);
        return false;
    }
    app.setFramePacing(RAppBase::PACING_SLEEP);
    app.run();
    const AppLoadStatistics& load = app.loadStatistics();
    std::printf("headless run: %d logic steps in %d frames, %.2f frames per second, "
                "average update load %.4f\n",
                app.logicStepCounter(), app.updateCounter(),
                static_cast<double>(app.frameRateMeter().framesPerSecond),
                static_cast<double>(load.averageUpdateLoad));
    app.term();
    return true;
}

void runApplication(int argc, char** argv) {
    const std::string report = buildStartupReport();
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    if (headlessSteps > 0)
        headlessRunFailed = !runHeadless(argc, argv, headlessSteps);
    std::fflush(stdout);
}

// Reads "--steps N" (N from 1 to 1000000); false, with a message, for a bad count. Other
// arguments are left to the application.
bool parseOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") != 0)
            continue;
        char* end = nullptr;
        const long steps = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
        if (i + 1 >= argc || *end != '\0' || steps < 1 || steps > 1000000) {
            std::fputs("morvane: --steps needs a step count from 1 to 1000000\n", stderr);
            return false;
        }
        headlessSteps = static_cast<int>(steps);
        ++i;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!parseOptions(argc, argv))
        return 2;
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.runApplication = &runApplication;
    const int code = runProgram(argc, argv, config);
    return code == 0 && headlessRunFailed ? 1 : code;
}
