// Program entry: the engine's start-up and teardown around the application. With
// "--steps N" the application runs the frame loop for N logic steps and reports its pacing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/app/app_base.h"
#include "engine/app/program_entry.h"
#include "engine/core/startup_report.h"
#include "game/app/language.h"

namespace {

// Logic steps of the run; 0 when the program only starts, reports and ends.
int stepLimit = 0;

// Prints the start-up report once the engine is up and ends the loop after the step limit,
// cutting that frame's further steps; without a limit it ends in its first frame.
class ProgramApp : public RAppBase {
public:
    explicit ProgramApp(int limit) : m_limit(limit) {}

    void onInit() override {
        RAppBase::onInit();
        const std::string report = buildStartupReport();
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        setFramePacing(PACING_SLEEP);
    }

    void onTerm() override {
        if (m_limit > 0) {
            std::printf("headless run: %d logic steps in %d frames, %.2f frames per second, "
                        "average update load %.4f\n",
                        logicStepCounter(), updateCounter(),
                        static_cast<double>(frameRateMeter().framesPerSecond),
                        static_cast<double>(loadStatistics().averageUpdateLoad));
            std::fflush(stdout);
        }
        RAppBase::onTerm();
    }

    void preUpdate(float /*scaled*/, float /*raw*/) override {
        if (m_limit == 0) {
            requestQuit();
            requestStopStepping();
        }
    }

    void logicStep() override {
        if (m_limit > 0 && logicStepCounter() + 1 >= m_limit) {
            requestQuit();
            requestStopStepping();
        }
    }

private:
    int m_limit;
};

std::unique_ptr<RAppBase> createProgramApp() {
    return std::unique_ptr<RAppBase>(new (std::nothrow) ProgramApp(stepLimit));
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
        stepLimit = static_cast<int>(steps);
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
    config.hooks.createApplication = &createProgramApp;
    return runProgram(argc, argv, config);
}
