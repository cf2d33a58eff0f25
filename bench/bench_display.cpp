// Display objects per step without a graphics adapter: 4 fighter-like displays with both
// trails, the rim and slot count 6, beside 200 displays with slot count 0, all under one scene
// root; the fighter-like ones advance a looping anime, the plain ones too or hold their
// picture. Phase 9, the sync phase and the render are timed apart and together (one whole step
// with its frame); textures keep their CPU pixels. Each reports what its frames cost the loader:
// palettes put into the textures' layout and page pixels expanded, per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/mem_pool.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "engine/scene/node.h"
#include "game/battle/battle_app_access.h"
#include "game/battle/battle_object_pool.h"
#include "game/battle/display.h"
#include "game/battle/rani_loader.h"
#include "tools/writers/rani_writer.h"

namespace {

constexpr int DISPLAY_BENCH_TRAILED = 4;
constexpr int DISPLAY_BENCH_PLAIN = 200;

RRef<RNode> displayBenchRoot;

RRef<RNode> displayBenchSceneRoot() {
    return displayBenchRoot;
}

// A 64 x 64 page of four parts; four cells; one looping anime through them.
RaniDesc displayBenchCharacter() {
    RaniDesc d;
    d.pageWidth = 64;
    d.pageHeight = 64;
    d.pixelFormat = 121;
    d.pixelScale = 0.01f;
    RaniPageDesc page;
    page.width = 64;
    page.height = 64;
    page.pixels.resize(64 * 64);
    for (std::size_t i = 0; i < page.pixels.size(); ++i)
        page.pixels[i] = static_cast<std::uint8_t>(i * 7);
    d.pages = {page};
    for (std::uint16_t k = 0; k < 4; ++k)
        d.parts.push_back(RaniPartDesc{static_cast<std::uint16_t>((k % 2) * 32),
                                       static_cast<std::uint16_t>((k / 2) * 32), 0, 0, 32, 32});
    RaniAnimeDesc anime;
    anime.loop = true;
    for (std::uint16_t k = 0; k < 4; ++k) {
        d.cells.push_back(RaniCellDesc{0, 0, 0, 0, {k}});
        anime.layer0.push_back(k);
    }
    d.animes = {anime};
    std::vector<std::uint8_t> palette(1024);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 13);
    d.palette0 = RaniPaletteTableDesc{false, {palette}, 0};
    return d;
}

// Heaps, the graphics state with faked capabilities, the scene root and the displays; what was
// published before is published again afterwards.
class DisplayBench {
public:
    // movingPlain: the 200 plain displays' animes move on every step too (each then writes a
    // new cell into its page texture per frame); otherwise they hold their first picture.
    explicit DisplayBench(bool movingPlain)
        : m_savedCapabilities(glCapabilities()), m_savedAccess(battleAppAccess()),
          m_heaps(128u << 20, 64u << 20) {
        GlCapabilities capabilities = makeGlCapabilities("2.1", "1.30", 4096, false);
        capabilities.hasVertexBufferObjects = false;
        recordGlCapabilities(capabilities);
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->setTextureReleaseDelay(1);
        m_graphics->shaderRegistry().build();
        battleObjectPool().init("LObject", RMemPool::MODE_GROWABLE, MAIN_HEAP_ID,
                                BATTLE_OBJECT_BLOCK_SIZE, 64);
        displayBenchRoot = RRef<RNode>(new RNode);
        BattleAppAccess access = m_savedAccess;
        access.battleSceneRoot = &displayBenchSceneRoot;
        setBattleAppAccess(access);

        m_loader = RRef<VOXA_RRaniLoader8888>(new VOXA_RRaniLoader8888);
        const RRef<RMemBlock> block = encodeRani(displayBenchCharacter());
        if (!block || !m_loader->adoptLoadedData(block))
            return;
        for (int i = 0; i < DISPLAY_BENCH_TRAILED + DISPLAY_BENCH_PLAIN; ++i) {
            const bool trailed = i < DISPLAY_BENCH_TRAILED;
            LDisplay* d = new LDisplay;
            if (!d)
                return;
            m_displays.push_back(d);
            d->attach();
            d->frameDataPlayer.bind(m_loader, nullptr, trailed ? 6 : 0);
            d->motionId = 0;
            d->nodeScale = Vec3{1.0f, 1.0f, 1.0f};
            d->animationSpeed =
                trailed || movingPlain ? 1.0f + 0.25f * static_cast<float>(i % 4) : 0.0f;
            if (trailed) {
                d->trail1On = 1;
                const float colour[4] = {1.0f, 0.5f, 0.25f, 0.75f};
                d->startColorTrail(colour);
                d->auraRim.attach(*d);
                d->auraRim.colour[3] = 0.5f;
            }
        }
        m_ready = true;
    }
    ~DisplayBench() {
        for (LDisplay* d : m_displays)
            delete d;
        m_displays.clear();
        m_loader.reset();
        displayBenchRoot.reset();
        setBattleAppAccess(m_savedAccess);
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
        recordGlCapabilities(m_savedCapabilities);
    }
    DisplayBench(const DisplayBench&) = delete;
    DisplayBench& operator=(const DisplayBench&) = delete;

    bool ready() const { return m_ready; }
    const VOXA_RRaniLoader8888& loader() const { return *m_loader; }

    // The logic a step's objects run before phase 9: the anime advances and the node moves.
    void advance() {
        for (LDisplay* d : m_displays) {
            d->frameDataPlayer.update(d->motionId, d->displayParams, d->scale, d->animationSpeed,
                                      d->frameEvents);
            d->position.x += 0.01f;
            d->nodePosition = d->position;
        }
    }
    void phase9() {
        for (LDisplay* d : m_displays)
            d->phase9();
    }
    void sync() {
        for (LDisplay* d : m_displays)
            d->syncPhase();
    }
    void render() {
        for (LDisplay* d : m_displays)
            d->render();
    }

private:
    GlCapabilities m_savedCapabilities;
    BattleAppAccess m_savedAccess;
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
    RRef<VOXA_RRaniLoader8888> m_loader;
    std::vector<LDisplay*> m_displays;
    bool m_ready = false;
};

enum class DisplayBenchPart { PHASE9, SYNC, RENDER, WHOLE_FRAME };

void runDisplayBench(benchmark::State& state, DisplayBenchPart part) {
    DisplayBench bench(state.range(0) != 0);
    if (!bench.ready()) {
        state.SkipWithError("the displays could not be made");
        return;
    }
    // A few warm-up frames so that every trail holds its images.
    for (int i = 0; i < 16; ++i) {
        bench.advance();
        bench.phase9();
        bench.sync();
        bench.render();
    }
    const std::uint64_t tablesBefore = bench.loader().paletteTablesBuilt();
    const std::uint64_t expandedBefore = bench.loader().expandedPixels();
    for (auto _ : state) {
        switch (part) {
        case DisplayBenchPart::PHASE9:
            bench.phase9();
            break;
        case DisplayBenchPart::SYNC:
            bench.sync();
            break;
        case DisplayBenchPart::RENDER:
            // Each frame shows a new picture, as the anime moves on between renders.
            state.PauseTiming();
            bench.advance();
            state.ResumeTiming();
            bench.render();
            break;
        case DisplayBenchPart::WHOLE_FRAME:
            bench.advance();
            bench.phase9();
            bench.sync();
            bench.render();
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    const double frames = static_cast<double>(state.iterations());
    state.counters["tables/frame"] =
        static_cast<double>(bench.loader().paletteTablesBuilt() - tablesBefore) / frames;
    state.counters["expanded px/frame"] =
        static_cast<double>(bench.loader().expandedPixels() - expandedBefore) / frames;
}

void BM_DisplayPhase9(benchmark::State& state) {
    runDisplayBench(state, DisplayBenchPart::PHASE9);
}
void BM_DisplaySync(benchmark::State& state) {
    runDisplayBench(state, DisplayBenchPart::SYNC);
}
void BM_DisplayRender(benchmark::State& state) {
    runDisplayBench(state, DisplayBenchPart::RENDER);
}
void BM_DisplayWholeFrame(benchmark::State& state) {
    runDisplayBench(state, DisplayBenchPart::WHOLE_FRAME);
}

// Argument 0: the plain displays hold their picture; 1: their animes move every step.
BENCHMARK(BM_DisplayPhase9)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplaySync)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayWholeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
