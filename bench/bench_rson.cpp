// RSON benchmarks over the shared documents: a full read of each image through the public API
// against parsing the same document from JSON and reading it the same way, the walk of an opened
// image against the walk of a parsed tree, a lookup benchmark (what loading in place is for), and
// writing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_documents.h"
#include "engine/core/json.h"
#include "engine/core/mem_block.h"
#include "engine/core/rson.h"

namespace {

struct RsonFixture {
    RVariant document;
    RRef<RMemBlock> image;
};

// Built once per document and kept for the whole run.
const RsonFixture& fixture(int index) {
    static RsonFixture* fixtures[BENCH_DOCUMENT_COUNT] = {};
    RsonFixture*& slot = fixtures[index];
    if (!slot) {
        const BenchDocument& text = benchDocument(index);
        slot = new RsonFixture;
        slot->document = parseJsonBytes(text.text.data(), text.text.size());
        slot->image =
            writeRsonDocument(slot->document, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
    }
    return *slot;
}

// Reads every element, member, key, scalar and every unit of every string once.
std::uint64_t readAll(const RVariant& value) {
    if (value.isArray()) {
        std::uint64_t sum = 0;
        RVariant::ArrayIterator position = value.arrayBegin();
        for (std::uint32_t i = 0, count = value.arraySize(); i < count; ++i)
            sum += readAll(position.next().get());
        return sum;
    }
    if (value.isTable()) {
        std::uint64_t sum = 0;
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end); it.advance()) {
            const char16_t* key = it.key();
            for (std::uint32_t i = 0, length = it.keyLength(); i < length; ++i)
                sum += key[i];
            sum += readAll(it.value());
        }
        return sum;
    }
    if (value.isString()) {
        std::uint64_t sum = 0;
        for (const char16_t unit : value.stringView())
            sum += unit;
        return sum;
    }
    if (value.isFloat())
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value.toFloat()));
    return static_cast<std::uint64_t>(value.toInt());
}

void setImageCounters(benchmark::State& state, const RsonFixture& f, std::size_t textBytes) {
    state.counters["imageBytes"] = static_cast<double>(f.image->size());
    state.counters["textBytes"] = static_cast<double>(textBytes);
}

// Opens the image in place and reads all of it.
void rsonFullRead(benchmark::State& state, int index) {
    const RsonFixture& f = fixture(index);
    for (auto _ : state) {
        RVariant root;
        if (!readRsonImage(f.image, root)) {
            state.SkipWithError("image does not read");
            break;
        }
        benchmark::DoNotOptimize(readAll(root));
    }
    setImageCounters(state, f, benchDocument(index).text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.image->size()));
}

// The same document parsed from its JSON text, then read the same way.
void jsonFullRead(benchmark::State& state, int index) {
    const RsonFixture& f = fixture(index);
    const std::string& text = benchDocument(index).text;
    for (auto _ : state) {
        const RVariant root = parseJsonBytes(text.data(), text.size());
        if (root.isNull()) {
            state.SkipWithError("document does not parse");
            break;
        }
        benchmark::DoNotOptimize(readAll(root));
    }
    setImageCounters(state, f, text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// Walks an image opened once, the same way, again and again: what each access to a packed value
// costs once the image is open.
void rsonWalk(benchmark::State& state, int index) {
    const RsonFixture& f = fixture(index);
    RVariant root;
    if (!readRsonImage(f.image, root)) {
        state.SkipWithError("image does not read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(root));
    setImageCounters(state, f, benchDocument(index).text.size());
}

// Walks the tree parsed once from the JSON text, the same way: the reference for rsonWalk.
void treeWalk(benchmark::State& state, int index) {
    const RsonFixture& f = fixture(index);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(f.document));
    setImageCounters(state, f, benchDocument(index).text.size());
}

// Opens the writer-layout image and finds range(0) entries by name through "index", reading
// three members of each: the latency of a few lookups, which touch a small part of the image
// (so no bytes per second, and no comparison with a full parse).
void BM_RsonOpenAndLookup(benchmark::State& state) {
    const RsonFixture& f = fixture(4);
    const RVariant entries = f.document.get(u"entries");
    const auto lookups = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < lookups; ++i)
        names.emplace_back(
            entries.get(i * entries.arraySize() / lookups).get(u"name").stringView());
    for (auto _ : state) {
        RVariant root;
        if (!readRsonImage(f.image, root)) {
            state.SkipWithError("image does not read");
            break;
        }
        const RVariant index = root.get(u"index");
        const RVariant packedEntries = root.get(u"entries");
        std::int64_t sum = 0;
        for (const std::u16string& name : names) {
            const RVariant entry = packedEntries.get(index.get(name).toInt());
            sum += entry.get(u"id").toInt() + entry.get(u"frames").get(2).toInt();
            sum += static_cast<std::int64_t>(entry.get(u"detail").get(u"weight").toFloat());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["imageBytes"] = static_cast<double>(f.image->size());
}
BENCHMARK(BM_RsonOpenAndLookup)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

void rsonWrite(benchmark::State& state, int index) {
    const RsonFixture& f = fixture(index);
    for (auto _ : state) {
        RRef<RMemBlock> image =
            writeRsonDocument(f.document, RSON_DOCUMENT_ALIGNMENT, TEXT_ENCODING_UTF16LE);
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.image->size()));
}

const bool REGISTERED = [] {
    for (int i = 0; i < BENCH_DOCUMENT_COUNT; ++i) {
        const std::string name = benchDocumentName(i);
        benchmark::RegisterBenchmark(("BM_RsonFullRead/" + name).c_str(), rsonFullRead, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_JsonFullRead/" + name).c_str(), jsonFullRead, i)
            ->Unit(benchmark::kMillisecond);
    }
    for (int i = 0; i < BENCH_DOCUMENT_COUNT; ++i) {
        const std::string name = benchDocumentName(i);
        benchmark::RegisterBenchmark(("BM_RsonWalk/" + name).c_str(), rsonWalk, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_TreeWalk/" + name).c_str(), treeWalk, i)
            ->Unit(benchmark::kMillisecond);
    }
    for (int i = 0; i < BENCH_DOCUMENT_COUNT; ++i)
        benchmark::RegisterBenchmark((std::string("BM_RsonWrite/") + benchDocumentName(i)).c_str(),
                                     rsonWrite, i)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
