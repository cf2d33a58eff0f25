// Our JSON reader against RapidJSON's DOM parser on the same text, document by document (the
// shared benchmark documents of bench_documents.h). Goal: at least as fast on every document.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>

#include "bench/bench_documents.h"
#include "engine/core/json.h"
#include "engine/core/mem_block.h"

namespace {

constexpr unsigned RAPIDJSON_RELAXED_FLAGS =
    rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

void setTextCounters(benchmark::State& state, const BenchDocument& document) {
    state.counters["textBytes"] = static_cast<double>(document.text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(document.text.size()));
}

// Parse to a whole tree and free it again, as a document load does.
void jsonParse(benchmark::State& state, int index) {
    const BenchDocument& document = benchDocument(index);
    for (auto _ : state) {
        const RVariant root = parseJsonBytes(document.text.data(), document.text.size());
        if (root.isNull()) {
            state.SkipWithError("document does not parse");
            break;
        }
        benchmark::DoNotOptimize(root.tag());
    }
    setTextCounters(state, document);
}

template <unsigned Flags> bool rapidJsonParses(const std::string& text) {
    rapidjson::Document parsed;
    parsed.Parse<Flags>(text.data(), text.size());
    benchmark::DoNotOptimize(parsed.GetType());
    return !parsed.HasParseError();
}

// RapidJSON's DOM with its own allocator, document built and freed per iteration; strict
// flags where the text needs none.
void rapidJsonParse(benchmark::State& state, int index) {
    const BenchDocument& document = benchDocument(index);
    for (auto _ : state) {
        const bool parsed = document.relaxed
                                ? rapidJsonParses<RAPIDJSON_RELAXED_FLAGS>(document.text)
                                : rapidJsonParses<rapidjson::kParseDefaultFlags>(document.text);
        if (!parsed) {
            state.SkipWithError("document does not parse");
            break;
        }
    }
    setTextCounters(state, document);
}

// Writes the parsed tree back in the writer's layout (the text it gives is a little larger
// than the document's for the compact documents).
void jsonWrite(benchmark::State& state, int index) {
    const BenchDocument& document = benchDocument(index);
    const RVariant root = parseJsonBytes(document.text.data(), document.text.size());
    for (auto _ : state) {
        const RRef<RMemBlock> block =
            writeJsonDocument(root, true, u"\r\n", std::nullopt, true, false, TEXT_ENCODING_UTF8);
        benchmark::DoNotOptimize(block.get());
    }
    setTextCounters(state, document);
}

const bool REGISTERED = [] {
    for (int i = 0; i < BENCH_DOCUMENT_COUNT; ++i) {
        const std::string name = benchDocumentName(i);
        benchmark::RegisterBenchmark(("BM_JsonParse/" + name).c_str(), jsonParse, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RapidJsonParse/" + name).c_str(), rapidJsonParse, i)
            ->Unit(benchmark::kMillisecond);
    }
    for (int i = 0; i < BENCH_DOCUMENT_COUNT; ++i)
        benchmark::RegisterBenchmark((std::string("BM_JsonWrite/") + benchDocumentName(i)).c_str(),
                                     jsonWrite, i)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
