// Sprite sheets. BM_SheetFrameLookup: 100,000 frame lookups through LAnimeData::getFrame on one
// sheet of 16 rows of 24 frames, read from an RSON document (packed values read in place), a
// JSON text document (a parsed tree) and the text form (compact records); the rows and frames
// are visited in a scattered order and every lookup's record is used. BM_FrameLayerLayout: one
// nine-piece frame layer of 576 x 256 over a 3 x 3 cell sheet whose alpha blinks, so that each
// logic step lays its nine pieces out once. Reported as items
// (lookups, layouts) per second; one thread, no screen.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/render/graphics_system.h"
#include "game/ui/anime_data.h"
#include "game/ui/frame_layer.h"
#include "tools/writers/anime_sheet_writer.h"

namespace {

constexpr std::int32_t ROWS = 16;
constexpr std::int32_t FRAMES = 24;
constexpr std::int32_t CELL = 32;
constexpr int LOOKUPS = 100000;

// The sheet's block in one of the three forms, and the path whose extension chooses the form.
struct SheetSource {
    RRef<RMemBlock> block;
    const char16_t* path;
    const char* label;
};

SheetSource gridSource(int form) {
    if (form == 2) {
        std::vector<anime_sheet::TextPattern> patterns;
        for (std::int32_t r = 0; r < ROWS; ++r) {
            anime_sheet::TextPattern pattern{"row" + std::to_string(r), {}};
            for (std::int32_t c = 0; c < FRAMES; ++c)
                pattern.frames.push_back(
                    {"grid.png", c * CELL, r * CELL, CELL, CELL, 60 + c, 0, 0});
            patterns.push_back(std::move(pattern));
        }
        return {anime_sheet::writeSheetText(patterns), u"/bench/grid.txt", "text form"};
    }
    anime_sheet::SheetDocument sheet;
    sheet.texturePaths = std::vector<std::u16string>{u"grid.png"};
    for (std::int32_t r = 0; r < ROWS; ++r) {
        anime_sheet::DocumentRow row;
        for (std::int32_t c = 0; c < FRAMES; ++c)
            row.frames.push_back({0, c * CELL, r * CELL, CELL, CELL, 1 + c % 4});
        sheet.rows.push_back(row);
    }
    if (form == 0)
        return {anime_sheet::writeSheetDocument(sheet, DocumentForm::rson), u"/bench/grid.rson",
                "RSON"};
    return {anime_sheet::writeSheetDocument(sheet, DocumentForm::jsonText), u"/bench/grid.json",
            "JSON"};
}

// Arguments: form (0 RSON, 1 JSON, 2 text form).
void BM_SheetFrameLookup(benchmark::State& state) {
    const BenchHeaps heaps(64 << 20, 16 << 20);
    {
        const SheetSource source = gridSource(static_cast<int>(state.range(0)));
        RRef<LAnimeData> sheet = createAnimeData();
        if (!source.block || !sheet || !sheet->load(source.path, source.block)) {
            state.SkipWithError("the sheet did not load");
            return;
        }
        std::uint32_t sum = 0;
        for (auto _ : state) {
            std::uint32_t step = 0;
            for (int i = 0; i < LOOKUPS; ++i) {
                step = step * 1664525u + 1013904223u;
                LAnimeFrame frame;
                if (sheet->getFrame(std::int32_t((step >> 8) % ROWS),
                                    std::int32_t((step >> 16) % FRAMES), frame))
                    sum += frame.x + frame.y + std::uint32_t(frame.width);
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetLabel(source.label);
        state.SetItemsProcessed(state.iterations() * LOOKUPS);
    }
}
BENCHMARK(BM_SheetFrameLookup)->ArgName("form")->DenseRange(0, 2);

void BM_FrameLayerLayout(benchmark::State& state) {
    const BenchHeaps heaps(64 << 20, 16 << 20);
    auto graphics = std::make_unique<RGraphicsSystem>();
    graphics->initResources(nullptr);
    {
        anime_sheet::SheetDocument document;
        document.texturePaths = std::vector<std::u16string>{u"frame.png"};
        anime_sheet::DocumentRow row;
        for (std::int32_t c = 0; c < 9; ++c)
            row.frames.push_back({(c % 3) * 16, (c / 3) * 16, 16, 16});
        document.rows.push_back(row);
        RRef<LAnimeData> sheet = createAnimeData();
        if (!sheet || !sheet->load(u"/bench/frame.rson",
                                   anime_sheet::writeSheetDocument(document, DocumentForm::rson))) {
            state.SkipWithError("the sheet did not load");
            return;
        }
        sheet->setTexture(0, graphics->whiteTexture());
        RRef<LFrameLayer> layer(new LFrameLayer(0, 10, sheet));
        layer->setFrames({0, 1, 2, 3, 4, 5, 6, 7, 8});
        layer->setSize(576.0f, 256.0f);
        layer->setTopLeft(352.0f, 472.0f);
        std::uint32_t step = 0;
        for (auto _ : state) {
            ++step;
            layer->setAlpha((step & 1) != 0 ? 0.0f : 1.0f);
            layer->update();
        }
        benchmark::DoNotOptimize(layer->piece(LFrameLayer::CENTRE));
        if (layer->layoutCount() < state.iterations())
            state.SkipWithError("a step did not lay the frame out");
        state.SetItemsProcessed(state.iterations());
    }
    graphics->releaseResources();
}
BENCHMARK(BM_FrameLayerLayout);

} // namespace
