// The Ogg Vorbis load (a counting pass, then the decoding pass into 16-bit PCM) against a
// single-pass ov_read decode of the same 60-second stereo track. Two passes should cost about
// twice the single pass, not more.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/media/ogg_vorbis.h"
#include "tests/support/sound_file_fixtures.h"
#include "tools/writers/ogg_vorbis_writer.h"

namespace {

constexpr int BENCH_OGG_RATE = 44100;
constexpr int BENCH_OGG_SECONDS = 60;

const std::vector<std::uint8_t>& sixtySecondTrack() {
    static const std::vector<std::uint8_t> ogg = encodeOggVorbis(
        sound_files::sineWave(std::size_t(BENCH_OGG_RATE) * BENCH_OGG_SECONDS, 2, BENCH_OGG_RATE),
        2, BENCH_OGG_RATE);
    return ogg;
}

void BM_OggVorbis_LoadTwoPasses(benchmark::State& state) {
    ensureBenchHeaps();
    const std::vector<std::uint8_t>& ogg = sixtySecondTrack();
    RRef<RMemBlock> file = RMemBlock_heap::create(static_cast<std::uint32_t>(ogg.size()), 32, 0);
    std::memcpy(file->data(), ogg.data(), ogg.size());
    for (auto _ : state) {
        SoundSourceInfo record;
        if (!loadOggVorbis(file, record))
            state.SkipWithError("the track did not load");
        benchmark::DoNotOptimize(record.data.get());
    }
    state.SetItemsProcessed(state.iterations() * BENCH_OGG_RATE * BENCH_OGG_SECONDS);
}

void BM_OggVorbis_OvReadSinglePass(benchmark::State& state) {
    const std::vector<std::uint8_t>& ogg = sixtySecondTrack();
    sound_files::VorbisFileDecode decode;
    for (auto _ : state) {
        if (!sound_files::decodeWithVorbisfile(ogg, decode))
            state.SkipWithError("the track did not open");
        benchmark::DoNotOptimize(decode.samples.data());
    }
    state.SetItemsProcessed(state.iterations() * BENCH_OGG_RATE * BENCH_OGG_SECONDS);
}

} // namespace

BENCHMARK(BM_OggVorbis_LoadTwoPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggVorbis_OvReadSinglePass)->Unit(benchmark::kMillisecond);
