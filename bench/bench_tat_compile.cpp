// The story-script compiler. BM_TatCompile: TatCompiler::compile from memory (a source reader
// over held bytes) of the synthetic story sources of 10 KB, 200 KB and 1 MB that the lexer's
// benchmark reads (bench_story_sources.h), the whole compile: tables, lexing, code generation
// and the image. BM_LuaLoad of bench_tat_lexer.cpp loads the Lua twins of the same sizes in the
// same run (the target: compile throughput at least Lua's at every size).
// BM_TatCompileArguments: 1 MB of commands whose arguments are about 10^5 distinct strings
// (argument 1) or repeat 50 strings (argument 0), the same width either way (the target: the
// distinct row at most 1.5 times the repeating row's time per byte, so the string table's
// lookups do not become list walks). BM_TatCompileEmpty: the empty source, a compile's fixed
// cost. Each row compiles with one compiler, reused, as BM_LuaLoad loads with one Lua state;
// BM_TatCompileFresh is the 1 MB rows with a new compiler for each compile, as the machine
// loads a script.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_heaps.h"
#include "bench/bench_story_sources.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"

namespace {

RRef<RMemBlock> benchSource;
RRef<RMemBlock> readBenchSource(std::u16string_view) {
    return benchSource;
}

DateTime benchTime() {
    return DateTime{2024, 1, 2, 3, 4, 0};
}

// Compiles the text once per iteration, with one compiler or a new one each time, and reports
// bytes, strings and errors.
void compileEach(benchmark::State& state, const std::string& text, bool fresh = false) {
    BenchHeaps heaps(8 << 20, 1 << 20);
    benchSource = RMemBlock_unsafe::create(text.data(), static_cast<std::uint32_t>(text.size()));
    setTatSourceReader(&readBenchSource);
    setTatDiagnosticSink([](std::string_view) {});
    std::uint32_t strings = 0;
    std::size_t code = 0;
    bool compiled = true;
    auto compiler = std::make_unique<TatCompiler>();
    for (auto _ : state) {
        TatScriptRecord record;
        if (fresh)
            compiler = std::make_unique<TatCompiler>();
        compiler->clock = &benchTime;
        compiled = compiler->compile(u"/story/bench.txt", record) && compiled;
        strings = record.image ? record.image->stringCount() : 0;
        code = record.code.size();
        benchmark::DoNotOptimize(record.image);
    }
    if (!compiled || tatErrorCount() != 0)
        state.SkipWithError("the synthetic source does not compile cleanly");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    // The source's size and its strings, so that rows meant to differ in one of them show it.
    state.counters["source"] = static_cast<double>(text.size());
    state.counters["strings"] = static_cast<double>(strings);
    state.counters["code"] = static_cast<double>(code);
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    resetTatErrorCount();
    benchSource = nullptr;
}

void BM_TatCompile(benchmark::State& state) {
    compileEach(state, bench_story::storySources(static_cast<std::size_t>(state.range(0))).story);
}

// Lines of eight arguments "dNNNNNN" until 1 MB: numbered on (distinct) or modulo 50.
std::string argumentSource(bool distinct) {
    std::string text;
    std::uint32_t n = 0;
    char word[16];
    while (text.size() < (1u << 20) - 80) {
        text += "<SoundPlay ";
        for (int i = 0; i < 8; ++i, ++n) {
            std::snprintf(word, sizeof word, "%sd%06u", i ? "," : "", distinct ? n : n % 50);
            text += word;
        }
        text += ">\n";
    }
    return text;
}

// The fixed cost of a compile: the tables installed, the context made and freed, the image.
void BM_TatCompileEmpty(benchmark::State& state) {
    compileEach(state, std::string());
}

void BM_TatCompileArguments(benchmark::State& state) {
    compileEach(state, argumentSource(state.range(0) != 0));
}

// Argument 0: the 1 MB story source; 1 and 2: the repeating and the distinct arguments.
void BM_TatCompileFresh(benchmark::State& state) {
    const std::string text = state.range(0) == 0 ? bench_story::storySources(1 << 20).story
                                                 : argumentSource(state.range(0) == 2);
    compileEach(state, text, true);
}

} // namespace

BENCHMARK(BM_TatCompile)
    ->Arg(10 << 10)
    ->Arg(200 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TatCompileEmpty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TatCompileArguments)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TatCompileFresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
