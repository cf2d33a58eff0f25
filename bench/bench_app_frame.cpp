// One frame of the game application against the same frame of the bare application base:
// update(3.0f) (frame begin, three logic steps, post-step, late update), then the draw of
// viewport 0. A recording adapter stands in for the window, so no GL context is involved;
// the pair is BM_GameAppFrame and BM_AppBaseFrame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_app_environment.h"
#include "engine/app/app_base.h"
#include "engine/render/recording_adapter.h"
#include "game/app/game_app.h"

namespace {

// The frame's length in logic steps. With the step carry a frame of 3.0 runs three steps once
// the carry has settled (the very first frame runs two).
constexpr float FRAME_FACTOR = 3.0f;

void runFrame(RAppBase& app) {
    app.update(FRAME_FACTOR);
    app.renderViewport(0);
}

// Times frames of an App initialised over a recording adapter; the environment, the adapter
// and the application live only in this call.
template <typename App> void appFrames(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    if (!environment.ready()) {
        state.SkipWithError("the platform, heaps, file system or graphics state did not start");
        return;
    }
    RRecordingAdapter adapter;
    auto app = std::make_unique<App>();
    if (!app->init(0, nullptr, &adapter)) {
        state.SkipWithError("the application did not initialise");
        return;
    }
    // Settles the step carry, so that every timed frame runs the same number of steps.
    runFrame(*app);
    for (auto _ : state)
        runFrame(*app);
    state.counters["stepsPerFrame"] = app->stepsLastFrame();
    app->term();
}

void BM_GameAppFrame(benchmark::State& state) {
    appFrames<GameApp>(state);
}

void BM_AppBaseFrame(benchmark::State& state) {
    appFrames<RAppBase>(state);
}

} // namespace

BENCHMARK(BM_GameAppFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppBaseFrame)->Unit(benchmark::kMicrosecond);
