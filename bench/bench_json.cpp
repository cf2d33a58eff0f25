// Our JSON reader against RapidJSON's DOM parser (comments and trailing commas allowed) on the
// same text: the shared generated documents as the writer lays them out. Goal: at least as fast.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>

#include "bench/bench_documents.h"
#include "engine/core/json.h"
#include "engine/core/mem_block.h"

namespace {

constexpr unsigned RAPIDJSON_FLAGS =
    rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;

// The document text as saves are written (header line, CR LF, commas after last members),
// made once per size and kept for the whole run.
const std::string& documentText(std::size_t size) {
    static std::string* small = nullptr;
    static std::string* large = nullptr;
    std::string*& slot = size == BENCH_DOCUMENT_SMALL ? small : large;
    if (!slot) {
        const RRef<RMemBlock> block =
            writeJsonDocument(generateBenchDocument(size), true, u"\r\n", std::nullopt, true, false,
                              TEXT_ENCODING_UTF8);
        slot = new std::string(reinterpret_cast<const char*>(block->data()), block->size());
    }
    return *slot;
}

void BM_JsonParse(benchmark::State& state) {
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const RVariant root = parseJsonBytes(text.data(), text.size());
        if (!root.isTable()) {
            state.SkipWithError("document does not parse");
            break;
        }
        benchmark::DoNotOptimize(root.tableSize());
    }
    state.counters["textBytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParse)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMicrosecond);

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<RAPIDJSON_FLAGS>(text.data(), text.size());
        if (document.HasParseError() || !document.IsObject()) {
            state.SkipWithError("document does not parse");
            break;
        }
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.counters["textBytes"] = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonParse)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMicrosecond);

// Rebuilds a tree through the value's own API (the calls the reader makes), without text.
RVariant rebuilt(const RVariant& value) {
    RVariant copy;
    if (value.isArray()) {
        copy.setEmptyArray();
        for (std::uint32_t i = 0; i < value.arraySize(); ++i)
            copy.append(rebuilt(value.elementAt(i)));
    } else if (value.isTable()) {
        copy.setEmptyTable();
        for (auto it = value.tableBegin(), end = value.tableEnd(); it.differs(end); it.advance())
            copy.set({it.key(), it.keyLength()}, rebuilt(it.value()));
    } else if (value.isString()) {
        copy.setString(value.stringView());
    } else {
        copy = value;
    }
    return copy;
}

// The floor under BM_JsonParse: building and freeing the same tree with no text to read.
void BM_JsonTreeOnly(benchmark::State& state) {
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    const RVariant root = parseJsonBytes(text.data(), text.size());
    for (auto _ : state) {
        const RVariant copy = rebuilt(root);
        benchmark::DoNotOptimize(copy.tableSize());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonTreeOnly)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMicrosecond);

void BM_JsonWrite(benchmark::State& state) {
    const std::string& text = documentText(static_cast<std::size_t>(state.range(0)));
    const RVariant root = parseJsonBytes(text.data(), text.size());
    for (auto _ : state) {
        const RRef<RMemBlock> block =
            writeJsonDocument(root, true, u"\r\n", std::nullopt, true, false, TEXT_ENCODING_UTF8);
        benchmark::DoNotOptimize(block.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonWrite)
    ->Arg(BENCH_DOCUMENT_SMALL)
    ->Arg(BENCH_DOCUMENT_LARGE)
    ->Unit(benchmark::kMicrosecond);

} // namespace
