// One drawn frame of the game application in a real window with nothing on screen: the program
// started as `morvane` starts it (from the project root, after a build has written fsroot/),
// then, after a few frames of its own, the late update and the render callback (screen clear,
// the viewport with the post-process chain and the screen capture, the present) timed with the
// GL work finished (wall time is the measure: the renderer's own thread does most of it). Needs
// a display; under Mesa's software renderer on one core:
//   LP_NUM_THREADS=1 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 2
//       build/release/bench/morvane_bench --benchmark_filter=BM_EmptyFrameGl
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>
#include <new>

#include "engine/app/program_entry.h"
#include "engine/app/window_adapter_factory.h"
#include "engine/core/heap_table.h"
#include "game/app/game_app.h"
#include "game/app/language.h"

namespace {

// Frames the program draws on its own before the timed ones: the screens have sorted their
// draw lists and the capture ring has gone round once.
constexpr int SETTLING_FRAMES = 4;

benchmark::State* theState = nullptr;
bool theRan = false;

class EmptyFrameApp final : public GameApp {
public:
    void preUpdate(float scaled, float raw) override {
        if (theState && !theRan && updateCounter() >= SETTLING_FRAMES) {
            theRan = true;
            for (auto _ : *theState) {
                lateUpdate(1.0f);
                RAppBase::render();
                glFinish();
            }
        }
        if (theRan) {
            requestQuit();
            requestStopStepping();
        }
        GameApp::preUpdate(scaled, raw);
    }
};

std::unique_ptr<RAppBase> createEmptyFrameApp() {
    return std::unique_ptr<RAppBase>(new (std::nothrow) EmptyFrameApp);
}

void BM_EmptyFrameGl(benchmark::State& state) {
    if (!windowSystemAvailable()) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    theState = &state;
    theRan = false;
    HeapTable* const previousHeaps = heapTable();
    ProgramConfig config;
    config.hooks.isJapaneseLanguage = &isJapaneseLanguage;
    config.hooks.createApplication = &createEmptyFrameApp;
    config.adapter = windowAdapterFactory(false);
    const int code = runProgram(0, nullptr, config);
    publishHeapTable(previousHeaps);
    theState = nullptr;
    if (code != PROGRAM_EXIT_OK || !theRan)
        state.SkipWithError("the program could not be started with a window");
}

} // namespace

BENCHMARK(BM_EmptyFrameGl)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);
