// RZ inflation against zlib's own uncompress on the same data (target: within 10 %).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <zlib.h>

#include "bench/bench_documents.h"
#include "engine/core/rz_block.h"

namespace {

// About 1 MiB of text-like data that compresses to roughly a quarter.
const std::string& sampleData() {
    static const std::string data = [] {
        std::string s;
        // The fixed seed gives both benchmarks the same text on every run.
        unsigned state = 12345;
        while (s.size() < (1u << 20)) {
            state = state * 1103515245u + 12345u;
            // Multiplier and increment are both odd, so the low bit of state flips each step: the
            // first entry ends in ", ", the second in ";\n", and so on.
            s += "entry " + std::to_string(state % 5000) + " value " +
                 std::to_string((state >> 8) % 977) + (state & 1 ? ";\n" : ", ");
        }
        return s;
    }();
    return data;
}

void BM_Inflate_RZBlock(benchmark::State& state) {
    ensureBenchHeaps();
    // Packed outside the loop, so compression is not timed.
    RRef<RMemBlock> packed = deflateToRZBlock(sampleData().data(), sampleData().size());
    for (auto _ : state) {
        RRef<RMemBlock> out = inflateRZBlock(packed, true, 0, 0, 4);
        benchmark::DoNotOptimize(out.get());
    }
    // Counts inflated bytes, as the zlib case does, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * sampleData().size());
}

void BM_Inflate_ZlibUncompress(benchmark::State& state) {
    ensureBenchHeaps();
    RRef<RMemBlock> packed = deflateToRZBlock(sampleData().data(), sampleData().size());
    std::vector<Bytef> out(sampleData().size());
    for (auto _ : state) {
        // uncompress reads length as the buffer's capacity and overwrites it with the bytes
        // produced, so it is set again on each pass.
        uLongf length = out.size();
        uncompress(out.data(), &length, packed->data() + RZ_HEADER_SIZE, packed->size() - 6);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * sampleData().size());
}

} // namespace

BENCHMARK(BM_Inflate_RZBlock);
BENCHMARK(BM_Inflate_ZlibUncompress);
