// The program entry's start-up and teardown order around the application's run.
#pragma once

#include "engine/core/heap_table.h"

// What the entry needs of the application layer above the engine.
struct ProgramHooks {
    // Chooses the language of the platform-service failure box.
    bool (*isJapaneseLanguage)() = nullptr;
    // Runs the application once every engine service is up.
    void (*runApplication)(int argc, char** argv) = nullptr;
};

struct ProgramConfig {
    HeapTableConfig heaps;
    ProgramHooks hooks;
};

// Starts the platform and the engine services, runs the application and tears everything down
// in reverse. Answers the process exit code: 0 after a normal run and after a failed
// platform-service start, -1 when the platform start-up fails.
int runProgram(int argc, char** argv, const ProgramConfig& config);

// The box shown when the platform service cannot be initialised.
void showPlatformServiceFailure(bool japanese);
