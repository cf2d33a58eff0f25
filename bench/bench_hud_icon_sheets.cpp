// The upper HUD's portrait and name sheets of both sides, as every showing of the HUD rebuilds
// them (time per iteration in milliseconds): four portraits and two name pictures read and
// decoded from the generated files per side, composed into a new 512 x 256 and a new 128 x 64
// texture. The files lie in a temporary data root; no GL context (the sheets stay CPU images).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "bench/bench_heaps.h"
#include "engine/core/file_system.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "engine/render/graphics_system.h"
#include "engine/render/image_buffer.h"
#include "engine/scene/node.h"
#include "game/app/character_picture_paths.h"
#include "game/ui/anime_data.h"
#include "game/ui/hud_feed.h"
#include "game/ui/hud_icon_sheets.h"
#include "tools/content/hud_icon_content.h"

namespace {

namespace fs = std::filesystem;

// Both sides' members: characters 1 and 2 on side 0, 3 and 4 on side 1, in colours with files.
class SheetBenchFeed final : public HudFeed {
public:
    bool battleRunning() const override { return true; }
    std::int32_t battleStep() const override { return 13; }
    std::int32_t roundTimer() const override { return 0; }
    bool sideRecord(std::int32_t, HudSideRecord&) const override { return false; }
    std::uint32_t activeHandle(std::int32_t) const override { return 0; }
    std::uint32_t otherHandle(std::int32_t) const override { return 0; }
    std::int32_t fighterAction(std::uint32_t) const override { return -1; }
    std::int32_t playType() const override { return 3; }
    bool subModeStacked() const override { return false; }
    std::int32_t roundsToWin() const override { return 2; }
    RRef<LAnimeData> uiSheet(std::int32_t) const override { return nullptr; }
    RRef<RNode> loadScene(std::u16string_view, float, float) const override { return nullptr; }
    void log(const std::string&) const override {}
    bool sideMembers(std::int32_t side, HudMembers& members) const override {
        for (int m = 0; m < 2; ++m) {
            const std::int32_t id = 1 + 2 * side + m;
            const HudPaths paths = hudPaths(id);
            members.member[m] = {id, m, paths.mainIcon, paths.supportIcon, paths.namePlate};
        }
        members.selected = 0;
        return true;
    }
};

class SheetBenchWorld {
public:
    SheetBenchWorld() : m_heaps(64 << 20, 64 << 20) {
        startPlatformWith(PlatformFacts{{"Linux", 6, 1, true}, {13, true, true}});
        std::random_device random;
        m_folder = fs::temp_directory_path() / ("hud_sheet_bench." + std::to_string(random()));
        for (const HudPicture& picture : hudIconPictures()) {
            const RRef<RMemBlock> block = makeHudPicture(picture);
            const fs::path target = m_folder / "fsroot" / utf16ToUtf8(picture.path).substr(1);
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            if (block)
                out.write(reinterpret_cast<const char*>(block->data()),
                          static_cast<std::streamsize>(block->size()));
        }
        m_queue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        m_files = std::make_unique<RFileSystem>();
        publishFileSystem(m_files.get());
        m_files->start(utf8ToUtf16(m_folder.string()));
        m_graphics = std::make_unique<RGraphicsSystem>();
        setHudFeed(&m_feed);
    }
    ~SheetBenchWorld() {
        setHudFeed(nullptr);
        releaseAllUnusedTextures();
        m_graphics.reset();
        m_files.reset();
        publishFileSystem(nullptr);
        m_queue.reset();
        shutdownPlatform();
        fs::remove_all(m_folder);
    }

private:
    BenchHeaps m_heaps;
    fs::path m_folder;
    SheetBenchFeed m_feed;
    std::unique_ptr<RTaskQueue> m_queue;
    std::unique_ptr<RFileSystem> m_files;
    std::unique_ptr<RGraphicsSystem> m_graphics;
};

// The dropped sheets wait for their release delay, which only frames count down; the runs are
// few enough for the device heap to hold every sheet, and the world purges them at its end.
constexpr int SHEET_BENCH_ITERATIONS = 40;

void BM_HudIconAndNameSheetsBothSides(benchmark::State& state) {
    SheetBenchWorld world;
    // A sheet that is not made, or holds no portrait, would measure nothing.
    const RRef<RTexture> probe = buildHudIconSheet(0);
    ImageBuffer pixels;
    std::uint8_t rgba[4] = {};
    if (probe && probe->describePixels(pixels))
        pixels.readPixel(20, 20, rgba);
    if (rgba[3] == 0) {
        state.SkipWithError(probe ? "the portraits did not load" : "no sheet was made");
        return;
    }
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            RRef<RTexture> icons = buildHudIconSheet(side);
            RRef<RTexture> names = buildHudNameSheet(side);
            if (!icons || !names) {
                state.SkipWithError("the device heap ran out");
                return;
            }
            benchmark::DoNotOptimize(icons.get());
            benchmark::DoNotOptimize(names.get());
        }
    }
}
BENCHMARK(BM_HudIconAndNameSheetsBothSides)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(SHEET_BENCH_ITERATIONS);

} // namespace
