// The story-script lexer. BM_TatLexer: synthetic story sources of 10 KB, 200 KB and 1 MB
// (bench_story_sources.h) read to the end by the tag tokenizer, every token, blanks included;
// BM_LuaLoad: luaL_loadbuffer of Lua 5.4 over sources of the same sizes, one call with string
// arguments a line, the same lines. Both count bytes per second (the target: the lexer at least
// 1.5 times Lua's whole-load throughput at every size). The tables are installed once, as a
// compile's are before its first token; each iteration opens the source afresh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench_heaps.h"
#include "bench/bench_story_sources.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_lexer.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

RRef<RMemBlock> benchSource;
RRef<RMemBlock> readBenchSource(std::u16string_view) {
    return benchSource;
}

void BM_TatLexer(benchmark::State& state) {
    BenchHeaps heaps(8 << 20, 1 << 20);
    const std::string text =
        bench_story::storySources(static_cast<std::size_t>(state.range(0))).story;
    benchSource = RMemBlock_unsafe::create(text.data(), static_cast<std::uint32_t>(text.size()));
    setTatSourceReader(&readBenchSource);
    setTatDiagnosticSink([](std::string_view) {});
    resetTatErrorCount();
    std::int64_t tokens = 0;
    {
        TatLexer lexer;
        lexer.installTatKeywords();
        lexer.installTatCommandNames();
        for (auto _ : state) {
            TatEncodeStream stream;
            stream.open(u"/story/bench.txt");
            lexer.reset();
            lexer.source = &stream;
            do {
                lexer.next(false);
                ++tokens;
            } while (lexer.tokenKind != TOKEN_EOF);
            benchmark::DoNotOptimize(lexer.line);
        }
    }
    if (tatErrorCount() != 0)
        state.SkipWithError("the synthetic source has lexical errors");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens) / static_cast<double>(state.iterations()));
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    resetTatErrorCount();
    benchSource = nullptr;
}

void BM_LuaLoad(benchmark::State& state) {
    const std::string text =
        bench_story::storySources(static_cast<std::size_t>(state.range(0))).lua;
    lua_State* lua = luaL_newstate();
    for (auto _ : state) {
        if (luaL_loadbuffer(lua, text.data(), text.size(), "bench") != LUA_OK) {
            state.SkipWithError(lua_tostring(lua, -1));
            break;
        }
        lua_pop(lua, 1);
    }
    lua_close(lua);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

BENCHMARK(BM_TatLexer)->Arg(10 << 10)->Arg(200 << 10)->Arg(1 << 20);
BENCHMARK(BM_LuaLoad)->Arg(10 << 10)->Arg(200 << 10)->Arg(1 << 20);
