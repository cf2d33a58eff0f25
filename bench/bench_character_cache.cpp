// The character asset cache loading four generated fighters (100 animes each on two 8-bit pages
// of 1024 x 1024, their box data and voice archives) through the real file thread: the .rani
// files uncompressed, then each as one whole-file "RZ" block inflated on an expand thread. Per
// load, "until_idle_ms" is the wall time from the four requests until busy clears and
// "poll_ms" the main-thread time spent inside CharacterLoader::poll (polled once a millisecond,
// as a loading screen would).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/heap_table.h"
#include "engine/core/mem_pool.h"
#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "engine/core/utf.h"
#include "game/battle/character_assets.h"
#include "game/battle/character_loader.h"
#include "platform/clock.h"
#include "tools/writers/rani_writer.h"
#include "tools/writers/rbox_writer.h"

namespace {

namespace fs = std::filesystem;

// These sizes are tied together: a page side must be a multiple of the tile size, and the fighter
// count must not exceed the asset ids that have records.
constexpr int CACHE_BENCH_FIGHTERS = 4;
constexpr int CACHE_BENCH_ANIMES = 100;
constexpr std::uint16_t CACHE_BENCH_PAGE = 1024;
constexpr int CACHE_BENCH_PAGES = 2;
constexpr std::uint16_t CACHE_BENCH_TILE = 128;

// The content depends only on the arguments, so the plain and "RZ" runs load the same pictures and
// differ only in the wholeFileRZ flag.
RaniDesc cacheBenchCharacter(bool wholeFileRZ, int seed) {
    RaniDesc d;
    d.pageWidth = CACHE_BENCH_PAGE;
    d.pageHeight = CACHE_BENCH_PAGE;
    d.wholeFileRZ = wholeFileRZ;
    for (int p = 0; p < CACHE_BENCH_PAGES; ++p) {
        RaniPageDesc page;
        page.width = CACHE_BENCH_PAGE;
        page.height = CACHE_BENCH_PAGE;
        page.pixels.resize(std::size_t(CACHE_BENCH_PAGE) * CACHE_BENCH_PAGE);
        // Mostly empty with drawn shapes, as character pages are, so "RZ" has work to do.
        for (std::size_t i = 0; i < page.pixels.size(); ++i) {
            const std::size_t x = i % CACHE_BENCH_PAGE;
            const std::size_t y = i / CACHE_BENCH_PAGE;
            // One 64-pixel square in three is drawn, shifted by page and seed. With seed 1 on page
            // 0, x = 128 and y = 0 give 2 + 0 + 0 + 1 = 3, which is filled. Only the sum modulo 3
            // counts, so seeds 1 and 4 produce identical pages.
            const bool inside = ((x / 64 + y / 64 + p + seed) % 3) == 0;
            // Drawn values run from 1 to 200, which keeps 0 for the empty area; x = 128, y = 0
            // gives 1 + 384 % 200 = 185.
            page.pixels[i] = inside ? static_cast<std::uint8_t>(1 + (x * 3 + y * 5) % 200) : 0;
        }
        d.pages.push_back(page);
    }
    // 1024 / 128 gives 8 tiles a row and so 64 parts; part 9, for example, starts at (128, 128).
    const int tilesPerRow = CACHE_BENCH_PAGE / CACHE_BENCH_TILE;
    for (int t = 0; t < tilesPerRow * tilesPerRow; ++t)
        d.parts.push_back(
            RaniPartDesc{static_cast<std::uint16_t>((t % tilesPerRow) * CACHE_BENCH_TILE),
                         static_cast<std::uint16_t>((t / tilesPerRow) * CACHE_BENCH_TILE), -64, 0,
                         CACHE_BENCH_TILE, CACHE_BENCH_TILE});
    // Two cells per part, one for each page: cell 5 takes page 5 % 2 = 1 and part 5 / 2 = 2. The
    // factor 2 has to follow CACHE_BENCH_PAGES, or c / CACHE_BENCH_PAGES no longer covers exactly
    // the 64 parts.
    const int cells = 2 * tilesPerRow * tilesPerRow;
    for (int c = 0; c < cells; ++c)
        d.cells.push_back(RaniCellDesc{static_cast<std::uint16_t>(c % CACHE_BENCH_PAGES),
                                       0,
                                       1,
                                       1,
                                       {static_cast<std::uint16_t>(c / CACHE_BENCH_PAGES)}});
    for (int a = 0; a < CACHE_BENCH_ANIMES; ++a) {
        RaniAnimeDesc anime;
        anime.loop = (a % 2) == 0;
        // Eight consecutive cells, starting three further on for each anime and wrapping at 128:
        // anime 50 starts at 150 % 128 = 22 and ends at 29. Neighbouring animes therefore share
        // five cells.
        for (int f = 0; f < 8; ++f)
            anime.layer0.push_back(static_cast<std::uint16_t>((a * 3 + f) % cells));
        d.animes.push_back(anime);
    }
    return d;
}

// One box, one payload and one track are shared by index 0 across all the animes, so the box file
// stays small beside the picture data. The anime count and the length of 8 match what
// cacheBenchCharacter builds.
RboxDesc cacheBenchBoxes() {
    RboxDesc d;
    RboxBoxDesc box;
    box.halfExtents = Vec3{0.25f, 0.5f, 0.1f};
    d.boxes = {box};
    RboxPayloadDesc key;
    key.body = RboxBody::BOX_LIST;
    key.boxes = {0};
    d.payloads = {key};
    d.tracks = {RboxTrackDesc{2, {0}}};
    for (int a = 0; a < CACHE_BENCH_ANIMES; ++a)
        d.animes.push_back(RboxAnimeDesc{static_cast<std::uint16_t>(a), 8, {0}});
    return d;
}

// Creates the missing parent folders and replaces an existing file. A null block still leaves an
// empty file behind.
void cacheBenchWrite(const fs::path& root, const std::u16string& path,
                     const RRef<RMemBlock>& block) {
    // The first character is dropped because joining a path that starts with a slash would discard
    // root and write outside the temporary folder. The path must not be empty, since substr(1)
    // would then throw.
    const fs::path target = root / utf16ToUtf8(path).substr(1);
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (block)
        out.write(reinterpret_cast<const char*>(block->data()), block->size());
}

// The platform, the heaps, the main queue and a file system over a temporary data root.
class CacheBenchWorld {
public:
    explicit CacheBenchWorld(bool wholeFileRZ)
        : m_heaps(HeapTableConfig::sized(64 << 20, 96 << 20)) {
        // The heaps come first because what follows allocates; the platform start must in turn
        // precede the queue, which is bound to the main thread id read from the platform state.
        m_heaps.create();
        startPlatformWith(PlatformFacts{{"Linux", 6, 1, true}, {13, true, true}});
        std::random_device random;
        // The random suffix keeps runs that overlap in time from sharing a folder, which the
        // destructor deletes whole.
        m_folder = fs::temp_directory_path() / ("cache_bench." + std::to_string(random()));
        fs::create_directories(m_folder / "fsroot");
        m_queue =
            std::make_unique<RTaskQueue>(platformState().mainThreadId, u"MainThread's taskQueue");
        m_files = std::make_unique<RFileSystem>();
        // Only a raw pointer is published; m_files keeps ownership, so the file system must
        // outlive every user that reaches it this way.
        publishFileSystem(m_files.get());
        m_files->start(utf8ToUtf16(m_folder.string()));
        for (int asset = 1; asset <= CACHE_BENCH_FIGHTERS; ++asset) {
            // The record is dereferenced without a check, so ids 1 to CACHE_BENCH_FIGHTERS must
            // exist. Writing to the record's own paths lets the loader find the generated files
            // through its normal lookup.
            const CharacterAssetRecord& record = *characterAssetRecord(asset);
            cacheBenchWrite(m_folder / "fsroot", record.animePaths[0],
                            encodeRani(cacheBenchCharacter(wholeFileRZ, asset)));
            cacheBenchWrite(m_folder / "fsroot", record.boxPath, encodeRbox(cacheBenchBoxes()));
            RRef<RMemBlock> voices = RMemBlock_heap::create(256 << 10, 4, 0);
            cacheBenchWrite(m_folder / "fsroot", record.voicePath, voices);
        }
    }
    ~CacheBenchWorld() {
        // The file system and queue are reset by hand because members are destroyed only after
        // this body, when the heaps would already be gone. The pools are released before the
        // regions and heaps beneath them.
        m_files.reset();
        m_queue.reset();
        shutdownPlatform();
        fs::remove_all(m_folder);
        releaseAllPools();
        m_heaps.releaseRegions();
        m_heaps.destroyHeaps();
    }

private:
    HeapTableSetup m_heaps;
    fs::path m_folder;
    std::unique_ptr<RTaskQueue> m_queue;
    std::unique_ptr<RFileSystem> m_files;
};

void loadFourFighters(benchmark::State& state, bool wholeFileRZ) {
    // Declared before the cache so that it is destroyed after it. Generating and writing the files
    // happens here, outside the timed loop.
    CacheBenchWorld world(wholeFileRZ);
    RRef<CharacterLoader> cache(new CharacterLoader);
    cache->init();
    double untilIdle = 0.0;
    double inPoll = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Kinds 0 to 3 ask for assets 1 to 4, the ids whose files the world has written.
        for (int kind = 0; kind < CACHE_BENCH_FIGHTERS; ++kind)
            cache->request(kind, kind + 1, 0, 0);
        while (cache->busy()) {
            // The sleep is part of until_idle_ms but not of poll_ms, so a load that is busy at the
            // first check takes at least a millisecond, and completion is noticed only at the next
            // poll.
            kq::platform::sleepMilliseconds(1);
            const auto before = std::chrono::steady_clock::now();
            cache->poll();
            inPoll +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                    .count();
        }
        untilIdle +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (cache->failed())
            state.SkipWithError("a load failed");
        // Both counters have been taken by now; the pause keeps dropping the assets and running
        // the queued tasks out of the library's own time too.
        state.PauseTiming();
        cache->dropRoundAssets();
        runOwnQueue();
        state.ResumeTiming();
    }
    // The sums cover every iteration, so dividing gives the mean per load: 10 ms of polling over
    // five loads reports 2 ms.
    const double n = static_cast<double>(state.iterations());
    state.counters["until_idle_ms"] = untilIdle / n;
    state.counters["poll_ms"] = inPoll / n;
    // The loader is shut down and released, and the main queue run once more, while the world's
    // queue, file system and heaps still exist.
    cache->shutdown();
    cache.reset();
    runOwnQueue();
}

void BM_CharacterCacheUncompressed(benchmark::State& state) {
    loadFourFighters(state, false);
}
// A fixed count avoids the library's trial runs, each of which would generate and write all the
// files again; the counters are then means over five loads.
BENCHMARK(BM_CharacterCacheUncompressed)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CharacterCacheWholeFileRZ(benchmark::State& state) {
    loadFourFighters(state, true);
}
BENCHMARK(BM_CharacterCacheWholeFileRZ)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
