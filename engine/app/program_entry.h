// The program entry: platform start-up, the engine services created in a fixed order, the
// application's run, and the teardown of everything in reverse.
#pragma once

#include <memory>
#include <string>

#include "engine/core/heap_table.h"

class RAppBase;
class RGraphicApiAdapter;

namespace kq::platform {
class AudioBackend;
}

// How the entry makes the graphics adapter and its window. With no create operation the entry
// uses a headless adapter, which has no window to create.
struct ProgramAdapterFactory {
    // The new adapter; null when it cannot be created.
    std::unique_ptr<RGraphicApiAdapter> (*create)() = nullptr;
    // Creates the window and its graphics context at those scale factors; false when they
    // cannot be created. Null: the adapter has no window to create.
    bool (*createWindow)(RGraphicApiAdapter& adapter, float scaleX, float scaleY) = nullptr;
    // Destroys what createWindow created; called only after a successful createWindow.
    void (*destroyWindow)(RGraphicApiAdapter& adapter) = nullptr;
    // Why createWindow failed, added to the entry's failure box; null or empty adds nothing.
    std::u16string (*creationError)(RGraphicApiAdapter& adapter) = nullptr;
};

// What the entry needs of the application layer above the engine.
struct ProgramHooks {
    // Replaces the message-box backend before anything can fail; null keeps standard error.
    void (*installMessageBox)() = nullptr;
    // Chooses the language of the entry's failure boxes; null answers English.
    bool (*isJapaneseLanguage)() = nullptr;
    // The application object, constructed after every engine service; null when it cannot be
    // created. With no hook the entry runs the application base itself.
    std::unique_ptr<RAppBase> (*createApplication)() = nullptr;
};

struct ProgramConfig {
    HeapTableConfig heaps;
    ProgramHooks hooks;
    ProgramAdapterFactory adapter;
    // The output the audio engine is created through, kept by the caller for the whole run.
    // Null: the program runs without sound (every start fails).
    kq::platform::AudioBackend* audio = nullptr;
};

// Process exit codes of runProgram.
constexpr int PROGRAM_EXIT_OK = 0;
// The platform service, the adapter, its window or the application could not be started.
constexpr int PROGRAM_EXIT_START_FAILED = 1;
// The platform start-up failed (a heap region the system refuses also ends the process with
// this code, from inside the heap table's set-up).
constexpr int PROGRAM_EXIT_PLATFORM_FAILED = -1;

// Starts the platform and the engine services, runs the application and tears everything down
// in reverse; answers the process exit code. Every failure shows its box first.
int runProgram(int argc, char** argv, const ProgramConfig& config);

// The box shown when the platform service cannot be initialised.
void showPlatformServiceFailure(bool japanese);
