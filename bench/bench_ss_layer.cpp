// Part-animation layers through the layer list's update pass, one logic step an iteration (time
// per iteration in microseconds is the cost of a step). BM_SsLayersPlaying: 50 layers of 30
// parts each, one frame a step, so every layer's refresh reads its 30 draw records and dresses
// 30 sprites each step. BM_SsLayersHolding: the same layers holding their stop frame, so a step
// costs each layer the refresh test's comparison. BM_SsPartPlacementReads: 16
// createPartSpriteInCurrent calls a step on one such layer (names spread over its parts, the
// sprite made, dressed and released), the placement reads later screens make. One thread; the
// layers' render group has no screen, so sprites are dressed but registered nowhere.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/render/graphics_system.h"
#include "game/ui/anime_data.h"
#include "game/ui/behavior_passes.h"
#include "game/ui/ss_layer.h"
#include "tools/writers/anime_sheet_writer.h"
#include "tools/writers/ss_data_writer.h"

namespace {

constexpr int LAYERS = 50;
constexpr int PARTS = 30;
constexpr int FRAMES = 60;
constexpr int PLACEMENT_READS = 16;
// A render group without a screen.
constexpr std::uint16_t NO_SCREEN_GROUP = 9;

// One animation of 60 frames at 60 a second: 30 parts on 4 pictures, every record with a pivot,
// a scale and an alpha, the parts moving a pixel a frame.
ss_writer::File benchFile() {
    ss_writer::Animation animation;
    animation.framesPerSecond = 60;
    for (int p = 0; p < PARTS; ++p)
        animation.parts.push_back({"part" + std::to_string(p), static_cast<std::uint16_t>(p % 4)});
    for (int f = 0; f < FRAMES; ++f) {
        ss_writer::Frame frame;
        for (int p = 0; p < PARTS; ++p) {
            ss_writer::DrawRecord record;
            record.part = static_cast<std::uint16_t>(p);
            record.cellX = static_cast<std::uint16_t>(16 * (p % 4));
            record.cellWidth = 16;
            record.cellHeight = 16;
            record.x = static_cast<std::int16_t>(40 * (p % 6) + f);
            record.y = static_cast<std::int16_t>(40 * (p / 6));
            record.pivotX = 8;
            record.pivotY = 8;
            record.scaleX = 1.25f;
            record.alpha = static_cast<std::uint16_t>(128 + p);
            frame.records.push_back(record);
        }
        animation.frames.push_back(frame);
    }
    return {{animation}};
}

RRef<LAnimeData> benchSheet(const RRef<RTexture>& page) {
    anime_sheet::SheetDocument document;
    document.texturePaths = std::vector<std::u16string>{u"page.png"};
    anime_sheet::DocumentRow row;
    for (int k = 0; k < 4; ++k)
        row.frames.push_back({0, 16 * k, 0, 16, 16, 1});
    document.rows.push_back(row);
    RRef<LAnimeData> sheet = createAnimeData();
    if (!sheet || !sheet->load(u"/bench/parts.json",
                               anime_sheet::writeSheetDocument(document, DocumentForm::jsonText)))
        return nullptr;
    sheet->setTexture(0, page);
    return sheet;
}

// The heaps, the graphics system's white texture as the page, and the layers.
class LayerBench {
public:
    LayerBench(int layers, benchmark::State& state) : m_heaps(64 << 20, 16 << 20) {
        resetLayerList();
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->initResources(nullptr);
        const RRef<RMemBlock> file = ss_writer::writeSsData(benchFile()).bytes;
        const RRef<LAnimeData> sheet = benchSheet(m_graphics->whiteTexture());
        if (!file || !sheet) {
            state.SkipWithError("the fixture was not written");
            return;
        }
        for (int i = 0; i < layers; ++i) {
            RRef<LSsLayer> layer(new LSsLayer(NO_SCREEN_GROUP, i, sheet, file));
            if (!layer || layer->isInvalid()) {
                state.SkipWithError("a layer did not bind its file");
                return;
            }
            m_layers.push_back(layer);
        }
    }
    ~LayerBench() {
        m_layers.clear();
        resetLayerList();
        m_graphics->releaseResources();
    }
    const std::vector<RRef<LSsLayer>>& layers() const { return m_layers; }

    std::uint64_t builds() const {
        std::uint64_t total = 0;
        for (const RRef<LSsLayer>& layer : m_layers)
            total += layer->buildCount();
        return total;
    }

private:
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    std::vector<RRef<LSsLayer>> m_layers;
};

void BM_SsLayersPlaying(benchmark::State& state) {
    LayerBench bench(LAYERS, state);
    for (const RRef<LSsLayer>& layer : bench.layers())
        layer->playFromStart(0, LSsLayer::END_LOOP_START);
    for (auto _ : state)
        updateAllLayers();
    if (bench.builds() < static_cast<std::uint64_t>(state.iterations()) * LAYERS)
        state.SkipWithError("a step did not refresh every layer");
    state.counters["records_per_step"] = LAYERS * PARTS;
}
BENCHMARK(BM_SsLayersPlaying)->Unit(benchmark::kMicrosecond);

void BM_SsLayersHolding(benchmark::State& state) {
    LayerBench bench(LAYERS, state);
    for (const RRef<LSsLayer>& layer : bench.layers())
        layer->playRange(0, 0, 1);
    for (int step = 0; step < 4; ++step)
        updateAllLayers();
    const std::uint64_t before = bench.builds();
    for (auto _ : state)
        updateAllLayers();
    if (bench.builds() != before)
        state.SkipWithError("a holding layer refreshed");
    state.counters["records_per_step"] = 0;
}
BENCHMARK(BM_SsLayersHolding)->Unit(benchmark::kMicrosecond);

void BM_SsPartPlacementReads(benchmark::State& state) {
    LayerBench bench(1, state);
    LSsLayer& layer = *bench.layers()[0];
    std::vector<std::string> names;
    for (int n = 0; n < PLACEMENT_READS; ++n)
        names.push_back("part" + std::to_string((n * 7) % PARTS));
    float placed = 0.0f;
    for (auto _ : state) {
        for (const std::string& name : names) {
            const RRef<RSprite> sprite = layer.createPartSpriteInCurrent(name, 0);
            placed += sprite ? sprite->positionX() : -1.0f;
        }
    }
    benchmark::DoNotOptimize(placed);
    state.counters["reads_per_step"] = PLACEMENT_READS;
}
BENCHMARK(BM_SsPartPlacementReads)->Unit(benchmark::kMicrosecond);

} // namespace
