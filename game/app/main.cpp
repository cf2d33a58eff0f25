// Program entry: the engine's start-up and teardown around the application.
#include <cstdio>

#include "engine/core/program_entry.h"
#include "engine/core/startup_report.h"
#include "game/app/language.h"

namespace {
void runApplication(int, char**) {
    const std::string report = buildStartupReport();
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.runApplication = &runApplication;
    return runProgram(argc, argv, config);
}
