// The start-up loader's wall time: from the first frame, which makes mode 0, to the maker
// logo's first update, over a data folder with all 231 effect scenes (each a generated effect
// scene archive) so that every effect load reads and builds a scene. A recording adapter stands
// in for the window. The application is made and initialised outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/bench_app_environment.h"
#include "engine/render/recording_adapter.h"
#include "game/app/game_app.h"
#include "game/battle/effect_table.h"
#include "game/screens/screen_factory.h"
#include "tools/content/scene_content.h"

namespace {

// Every effect id's scene file, all the same generated archive.
bool writeEffectScenes(const std::filesystem::path& root) {
    const RRef<RMemBlock> scene = makeScreenEffectScene(0);
    if (!scene)
        return false;
    for (std::int32_t id = 1; id <= LAST_TABLE_EFFECT_ID; ++id) {
        const std::filesystem::path path = root / utf16ToUtf8(effectScenePath(id)).substr(1);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(scene->data()),
                  static_cast<std::streamsize>(scene->size()));
        if (!out)
            return false;
    }
    return true;
}

void BM_StartupLoaderToLogo(benchmark::State& state) {
    bench_app::AppEnvironment environment;
    if (!environment.ready() || !writeEffectScenes(environment.dataRoot())) {
        state.SkipWithError("the environment or the effect scenes could not be made");
        return;
    }
    std::int32_t frames = 0;
    for (auto _ : state) {
        RRecordingAdapter adapter;
        auto app = std::make_unique<GameApp>(withMatchScreens(GameAppFactory::standard()));
        if (!app->init(0, nullptr, &adapter)) {
            state.SkipWithError("the application did not initialise");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        frames = 0;
        // The frame that makes the logo runs its first update.
        while (app->currentModeId() != GAMEMODE_BOOT_LOGO && frames < 20000) {
            app->update(1.0f);
            ++frames;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        app->term();
    }
    state.counters["frames"] = frames;
}

} // namespace

BENCHMARK(BM_StartupLoaderToLogo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
