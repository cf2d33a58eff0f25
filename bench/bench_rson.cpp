// RSON benchmarks over the shared documents: load in place plus lookups (the figure compared with
// JSON parsing, which must be at least ten times slower), a full walk, and writing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/core/mem_block.h"
#include "engine/core/rson.h"

namespace {

struct RsonFixture {
    RVariant document;
    RRef<RMemBlock> image;
    std::vector<std::u16string> names; // keys of "index" to look up
};

// Built once per size and kept for the whole run.
const RsonFixture& fixture(std::size_t size) {
    static RsonFixture* small = nullptr;
    static RsonFixture* large = nullptr;
    RsonFixture*& slot = size == BENCH_DOCUMENT_SMALL ? small : large;
    if (!slot) {
        slot = new RsonFixture;
        slot->document = generateBenchDocument(size);
        slot->image =
            writeRsonDocument(slot->document, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
        const RVariant entries = slot->document.get(u"entries");
        for (std::uint32_t i = 0; i < 64; ++i) {
            const RVariant entry = entries.get(i * entries.arraySize() / 64);
            slot->names.emplace_back(entry.get(u"name").stringView());
        }
    }
    return *slot;
}

// Loads the image in place, then finds range(1) entries by name through "index" and reads three
// members of each (five member or element reads per entry).
void BM_RsonLoadAndLookup(benchmark::State& state) {
    const RsonFixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    const auto lookups = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        RVariant root;
        if (!readRsonImage(f.image, root)) {
            state.SkipWithError("image does not read");
            break;
        }
        const RVariant index = root.get(u"index");
        const RVariant entries = root.get(u"entries");
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < lookups; ++i) {
            const std::u16string& name = f.names[i];
            const RVariant entry = entries.get(index.get(name).toInt());
            sum += entry.get(u"id").toInt() + entry.get(u"frames").get(2).toInt();
            sum += static_cast<std::int64_t>(entry.get(u"detail").get(u"weight").toFloat());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["imageBytes"] = static_cast<double>(f.image->size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * f.image->size());
}
BENCHMARK(BM_RsonLoadAndLookup)
    ->ArgsProduct({{BENCH_DOCUMENT_SMALL, BENCH_DOCUMENT_LARGE}, {1, 16, 64}})
    ->Unit(benchmark::kMicrosecond);

std::int64_t walkValue(const RVariant& value) {
    if (value.isArray()) {
        std::int64_t sum = 0;
        RVariant::ArrayIterator position = value.arrayBegin();
        for (std::uint32_t i = 0; i < value.arraySize(); ++i)
            sum += walkValue(position.next().get());
        return sum;
    }
    if (value.isTable()) {
        std::int64_t sum = 0;
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end); it.advance())
            sum += it.keyLength() + walkValue(it.value());
        return sum;
    }
    return value.toInt() + value.stringLength();
}

// Loads the image and reads every value and key once (strings decoded on the way).
void BM_RsonLoadAndWalk(benchmark::State& state) {
    const RsonFixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(walkValue(readRsonDocument(f.image)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * f.image->size());
}
BENCHMARK(BM_RsonLoadAndWalk)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMillisecond);

void BM_RsonWrite(benchmark::State& state) {
    const RsonFixture& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RRef<RMemBlock> image =
            writeRsonDocument(f.document, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * f.image->size());
}
BENCHMARK(BM_RsonWrite)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMillisecond);

} // namespace
