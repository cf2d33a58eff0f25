// Cell texture slots of four fighters (slot count 6, one-layer animes so both layers are
// written) whose cells change every 2, 3, 4 and 2 steps, on format-121 pages of 256, 512, 1024
// and 2048 pixels square: per step each fighter pushes its history, writes its cells and
// snapshots. The same with every cell's rectangles written again whatever its slot holds
// (what the copies cost without the slots' records). Against it, the same schedule as plain
// copies of a page-sized RGBA picture into eight rotating slot buffers per layer: the floor
// any whole-page write has. Textures without a
// GL context (their CPU pixels); vertex buffers without GL buffer objects. The GL variant runs
// the same schedule in a window's GL context (skipped without a display) and after every step
// uploads each fighter's current textures and waits for GL, counting the bytes sent and the
// time the uploads took, after a first pass that fills the slots (with or without the slots'
// records).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_heaps.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/render/gl_capabilities.h"
#include "engine/render/graphics_system.h"
#include "engine/render/index_buffer.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"
#include "game/battle/frame_data_player.h"
#include "game/battle/rani_loader.h"
#include "platform/sdl_window.h"
#include "tools/writers/rani_writer.h"

namespace {

constexpr int SLOT_BENCH_FIGHTERS = 4;
constexpr int SLOT_BENCH_CELLS = 8;
constexpr std::uint16_t SLOT_BENCH_ANIME = 0;
// Steps of the schedule the GL variant runs before it measures: every cell has been through
// every slot by then.
constexpr std::int64_t SLOT_BENCH_WARM_UP_STEPS = 256;

// Steps between cell changes of fighter f, and whether it changes at step s.
bool slotBenchChanges(int fighter, std::int64_t step) {
    static constexpr int PERIODS[SLOT_BENCH_FIGHTERS] = {2, 3, 4, 2};
    return (step + fighter) % PERIODS[fighter] == 0;
}

// A square page of side n split into a 4 x 4 grid of parts; cell k shows parts k and k + 8;
// one looping one-layer anime through the eight cells; a palette table per layer.
RaniDesc slotBenchCharacter(std::uint16_t n) {
    RaniDesc d;
    d.pageWidth = n;
    d.pageHeight = n;
    d.pixelFormat = 121;
    RaniPageDesc page;
    page.width = n;
    page.height = n;
    page.pixels.resize(std::size_t(n) * n);
    for (std::size_t i = 0; i < page.pixels.size(); ++i)
        page.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / n);
    d.pages = {page};
    const std::uint16_t tile = static_cast<std::uint16_t>(n / 4);
    for (std::uint16_t y = 0; y < 4; ++y)
        for (std::uint16_t x = 0; x < 4; ++x)
            d.parts.push_back(RaniPartDesc{static_cast<std::uint16_t>(x * tile),
                                           static_cast<std::uint16_t>(y * tile), 0, 0, tile, tile});
    RaniAnimeDesc anime;
    anime.loop = true;
    for (std::uint16_t k = 0; k < SLOT_BENCH_CELLS; ++k) {
        d.cells.push_back(
            RaniCellDesc{0, 0, 0, 0, {k, static_cast<std::uint16_t>(k + SLOT_BENCH_CELLS)}});
        anime.layer0.push_back(k);
    }
    d.animes = {anime};
    std::vector<std::uint8_t> palette(1024);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 13);
    d.palette0 = RaniPaletteTableDesc{false, {palette}, 0};
    d.palette1 = RaniPaletteTableDesc{false, {palette}, 0};
    return d;
}

// Heaps large enough for every slot texture, the graphics state and faked capabilities (or
// those of a real context); the heap table and capabilities published before are published
// again afterwards.
class SlotBenchRuntime {
public:
    explicit SlotBenchRuntime(std::uint16_t n, const kq::platform::SdlWindow* window = nullptr)
        : m_savedCapabilities(glCapabilities()),
          m_heaps((64u << 20) + std::size_t(SLOT_BENCH_FIGHTERS) * 4 * n * n,
                  (64u << 20) + std::size_t(SLOT_BENCH_FIGHTERS) * 2 * FrameDataPlayer::SLOT_ARRAY *
                                    4 * n * n) {
        GlCapabilities capabilities = makeGlCapabilities("2.1", "1.30", 4096, false);
        capabilities.hasVertexBufferObjects = false;
        if (window)
            recordGlCapabilities(window->contextFacts());
        else
            recordGlCapabilities(capabilities);
        m_graphics = std::make_unique<RGraphicsSystem>();
        m_graphics->setTextureReleaseDelay(1);
        m_graphics->shaderRegistry().build();
    }
    ~SlotBenchRuntime() {
        releaseAllUnusedTextures();
        purgeUnusedVertexBuffers();
        purgeUnusedIndexBuffers();
        m_graphics.reset();
        recordGlCapabilities(m_savedCapabilities);
    }
    SlotBenchRuntime(const SlotBenchRuntime&) = delete;
    SlotBenchRuntime& operator=(const SlotBenchRuntime&) = delete;

private:
    GlCapabilities m_savedCapabilities;
    BenchHeaps m_heaps;
    std::unique_ptr<RGraphicsSystem> m_graphics;
};

// A loader that writes every cell's rectangles again, as if no slot held anything: what the
// rectangle copies cost without the slots' records.
class SlotBenchForgetfulLoader : public VOXA_RRaniLoader8888 {
public:
    bool uploadCell(RTexture* texture, std::uint16_t cell, const std::uint8_t* palette,
                    RaniSlotPicture*) override {
        return VOXA_RRaniLoader8888::uploadCell(texture, cell, palette, nullptr);
    }
};

// Four fighters, each with its own loader over its own copy of the file.
class SlotBenchFighters {
public:
    explicit SlotBenchFighters(std::uint16_t n, bool forgetful = false) {
        for (int f = 0; f < SLOT_BENCH_FIGHTERS; ++f) {
            RRef<VOXA_RRaniLoader8888> loader(forgetful ? new SlotBenchForgetfulLoader
                                                        : new VOXA_RRaniLoader8888);
            const RRef<RMemBlock> block = encodeRani(slotBenchCharacter(n));
            if (!block || !loader->adoptLoadedData(block))
                return;
            auto player = std::make_unique<FrameDataPlayer>();
            player->bind(loader, nullptr, 6);
            if (!player->currentTexture(0) || !player->currentTexture(1))
                return;
            player->animeId = SLOT_BENCH_ANIME;
            player->shownFrame = static_cast<std::uint16_t>(f);
            players.push_back(std::move(player));
            loaders.push_back(loader);
        }
    }
    ~SlotBenchFighters() {
        players.clear();
        loaders.clear();
    }
    SlotBenchFighters(const SlotBenchFighters&) = delete;
    SlotBenchFighters& operator=(const SlotBenchFighters&) = delete;

    bool ready() const { return players.size() == SLOT_BENCH_FIGHTERS; }
    // Pixels the loaders expanded so far, and the pages they keep expanded.
    std::uint64_t expandedPixels() const {
        std::uint64_t n = 0;
        for (const auto& l : loaders)
            n += l->expandedPixels();
        return n;
    }
    std::size_t cachedPages() const {
        std::size_t n = 0;
        for (const auto& l : loaders)
            n += l->pageCache().count();
        return n;
    }

    std::vector<std::unique_ptr<FrameDataPlayer>> players;
    std::vector<RRef<VOXA_RRaniLoader8888>> loaders;
};

// The loaders' counters of a finished run.
void slotBenchCounters(benchmark::State& state, const SlotBenchFighters& fighters) {
    state.counters["cachedPages"] = benchmark::Counter(static_cast<double>(fighters.cachedPages()));
    state.counters["expandedPixels"] =
        benchmark::Counter(static_cast<double>(fighters.expandedPixels()));
}

// The schedule's step for every fighter: history, cell change, cell update, snapshot.
std::int64_t slotBenchStep(SlotBenchFighters& fighters, std::int64_t step) {
    std::int64_t writes = 0;
    for (int f = 0; f < SLOT_BENCH_FIGHTERS; ++f) {
        FrameDataPlayer& p = *fighters.players[f];
        if (step % 2 == 0)
            p.pushSlotHistory();
        if (slotBenchChanges(f, step))
            p.shownFrame = static_cast<std::uint16_t>((p.shownFrame + 1) % SLOT_BENCH_CELLS);
        writes += p.updateCells() ? 1 : 0;
        p.snapshotSlotHistory();
    }
    return writes;
}

void slotCellUpdates(benchmark::State& state, bool forgetful) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    const SlotBenchRuntime runtime(n);
    SlotBenchFighters fighters(n, forgetful);
    if (!fighters.ready()) {
        state.SkipWithError("the fighters' slots could not be made");
        return;
    }
    std::int64_t step = 0;
    std::int64_t writes = 0;
    for (auto _ : state) {
        writes += slotBenchStep(fighters, step);
        ++step;
    }
    benchmark::DoNotOptimize(writes);
    state.counters["cellWritesPerStep"] =
        benchmark::Counter(static_cast<double>(writes) / static_cast<double>(step));
    slotBenchCounters(state, fighters);
}

void BM_SlotCellUpdates(benchmark::State& state) {
    slotCellUpdates(state, false);
}

// The same, every cell's rectangles copied again whatever the slot holds.
void BM_SlotCellRectCopies(benchmark::State& state) {
    slotCellUpdates(state, true);
}

// The bytes the texture's next upload sends: the rectangle it waits with.
std::int64_t slotBenchPendingBytes(const RTexture& texture) {
    const ImageRect r = texture.pendingUploadRect();
    return std::int64_t(r.right - r.left) * (r.bottom - r.top) * (texture.bitsPerPixel() / 8);
}

// Uploads every slot texture of every fighter that waits for it; the bytes sent.
std::int64_t slotBenchUploadAll(SlotBenchFighters& fighters, bool currentOnly) {
    std::int64_t bytes = 0;
    for (const auto& player : fighters.players) {
        for (int layer = 0; layer < 2; ++layer) {
            for (int slot = 0; slot < FrameDataPlayer::SLOT_ARRAY; ++slot) {
                const RRef<RTexture> texture =
                    currentOnly ? (slot == 0 ? player->currentTexture(layer) : RRef<RTexture>())
                                : player->slotTextureAt(layer, slot);
                if (!texture)
                    continue;
                bytes += slotBenchPendingBytes(*texture);
                texture->upload();
            }
        }
    }
    return bytes;
}

void BM_SlotCellUploadsGl(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    const bool forgetful = state.range(1) != 0;
    if (!kq::platform::hasDisplay()) {
        state.SkipWithError("no display: the GL upload benchmark needs an X server");
        return;
    }
    std::string error;
    const std::unique_ptr<kq::platform::SdlWindow> window =
        kq::platform::SdlWindow::create("bench slots", 64, 64, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        const SlotBenchRuntime runtime(n, window.get());
        SlotBenchFighters fighters(n, forgetful);
        if (!fighters.ready()) {
            state.SkipWithError("the fighters' slots could not be made");
            return;
        }
        // The textures' first, whole uploads happen at bind time in the game, not per step;
        // and the first pass of the schedule, while the slots are filled, is not measured.
        slotBenchUploadAll(fighters, false);
        std::int64_t step = 0;
        for (; step < SLOT_BENCH_WARM_UP_STEPS; ++step) {
            slotBenchStep(fighters, step);
            slotBenchUploadAll(fighters, true);
        }
        glFinish();
        const std::uint64_t expandedBefore = fighters.expandedPixels();
        const std::int64_t firstStep = step;
        std::int64_t bytes = 0;
        double uploadSeconds = 0.0;
        for (auto _ : state) {
            slotBenchStep(fighters, step);
            const auto start = std::chrono::steady_clock::now();
            bytes += slotBenchUploadAll(fighters, true);
            glFinish();
            uploadSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++step;
        }
        const auto steps = static_cast<double>(step - firstStep);
        state.counters["uploadBytesPerStep"] =
            benchmark::Counter(static_cast<double>(bytes) / steps);
        state.counters["uploadMsPerStep"] = benchmark::Counter(uploadSeconds * 1000.0 / steps);
        state.counters["expandedPixelsPerStep"] = benchmark::Counter(
            static_cast<double>(fighters.expandedPixels() - expandedBefore) / steps);
    }
    recordGlCapabilities(GlCapabilities{});
}

void BM_SlotPlainPageCopies(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    const std::size_t bytes = std::size_t(4) * n * n;
    const std::vector<std::uint8_t> picture(bytes, 0x5A);
    // Eight slot buffers per layer per fighter, written in turn.
    std::vector<std::vector<std::uint8_t>> slots(std::size_t(SLOT_BENCH_FIGHTERS) * 2 *
                                                     FrameDataPlayer::SLOT_ARRAY,
                                                 std::vector<std::uint8_t>(bytes));
    int next[SLOT_BENCH_FIGHTERS] = {};
    std::int64_t step = 0;
    for (auto _ : state) {
        for (int f = 0; f < SLOT_BENCH_FIGHTERS; ++f) {
            if (!slotBenchChanges(f, step))
                continue;
            for (int layer = 0; layer < 2; ++layer) {
                std::vector<std::uint8_t>& slot =
                    slots[(std::size_t(f) * 2 + layer) * FrameDataPlayer::SLOT_ARRAY + next[f]];
                std::memcpy(slot.data(), picture.data(), bytes);
                benchmark::ClobberMemory();
            }
            next[f] = (next[f] + 1) % FrameDataPlayer::SLOT_ARRAY;
        }
        ++step;
    }
}

} // namespace

BENCHMARK(BM_SlotCellUpdates)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotCellRectCopies)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);
// Second argument 1: every cell's rectangles written and uploaded again whatever the slot holds.
BENCHMARK(BM_SlotCellUploadsGl)
    ->Args({1024, 0})
    ->Args({2048, 0})
    ->Args({1024, 1})
    ->Args({2048, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlotPlainPageCopies)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Unit(benchmark::kMillisecond);
