// Story-command dispatch on the real machine beside Lua 5.4, each measured in the same run.
// BM_StoryDispatch / BM_LuaDispatch: a compiled story script of 10,000 calls of a do-nothing
// story command (ImageVisible) with 0 to 5 arguments, run to its end by TatVM::startScript
// again and again; beside a Lua chunk of 10,000 calls of a global C function with the same
// string literals (luaL_loadbuffer once, lua_pcall timed). Items are calls (the target: at
// least Lua's rate for every count).
// BM_StoryArgRead / BM_LuaArgRead: the same scripts with a command that reads every argument
// with storyArgText (the 44-name constant look-up included) against lua_tolstring plus the
// same look-up over the constant names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_heaps.h"
#include "bench/bench_lua_calls.h"
#include "engine/core/mem_block.h"
#include "game/script/script_constants.h"
#include "game/script/story_args.h"
#include "game/script/story_commands.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_vm.h"

namespace {

constexpr int DISPATCH_CALLS = 10000;
const char* const DISPATCH_ARGUMENTS[] = {"face", "left", "ON", "1200", "Belric"};

std::string storySource;
std::size_t dispatchReadUnits = 0;

RRef<RMemBlock> readBenchSource(std::u16string_view) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(storySource.size()), 4, MAIN_HEAP_ID);
    if (block)
        std::memcpy(block->data(), storySource.data(), storySource.size());
    return block;
}

std::int32_t readStoryArguments(TatVM& vm) {
    for (std::int32_t n = 1; n <= vm.valueCount(); ++n)
        dispatchReadUnits += storyArgText(vm, n).size();
    return 0;
}

int luaNothing(lua_State*) {
    return 0;
}

int luaReadArguments(lua_State* lua) {
    const int count = lua_gettop(lua);
    for (int i = 1; i <= count; ++i) {
        std::size_t length = 0;
        const char* text = lua_tolstring(lua, i, &length);
        // The same whole-text look-up over the 44 names.
        for (const ScriptConstant& constant : scriptConstantTable()) {
            std::size_t k = 0;
            while (k < length && constant.name[k] == char16_t(static_cast<unsigned char>(text[k])))
                ++k;
            if (k == length && constant.name[k] == 0)
                break;
        }
        dispatchReadUnits += length;
    }
    return 0;
}

// Compiles the story script of DISPATCH_CALLS commands with argc arguments; -1 on failure.
std::int32_t loadDispatchScript(TatVM& vm, int argc) {
    storySource.clear();
    for (int c = 0; c < DISPATCH_CALLS; ++c) {
        storySource += "<ImageVisible";
        for (int i = 0; i < argc; ++i)
            storySource += std::string(i ? "," : " ") + DISPATCH_ARGUMENTS[i];
        storySource += ">";
    }
    setTatSourceReader(&readBenchSource);
    setTatDiagnosticSink([](std::string_view) {});
    const std::int32_t id = vm.loadScript(u"/bench.txt");
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    return id;
}

void storyRun(benchmark::State& state, TatNative command) {
    BenchHeaps heaps(32 << 20, 1 << 20);
    const auto argc = static_cast<int>(state.range(0));
    TatVM vm;
    vm.init();
    registerStoryCommands(vm);
    vm.registerNative(u"ImageVisible", command);
    const std::int32_t id = loadDispatchScript(vm, argc);
    if (id < 0) {
        state.SkipWithError("the script does not compile");
        return;
    }
    for (auto _ : state) {
        vm.startScript(id);
        benchmark::DoNotOptimize(dispatchReadUnits);
    }
    state.SetItemsProcessed(state.iterations() * DISPATCH_CALLS);
}

void luaRun(benchmark::State& state, lua_CFunction command) {
    bench_lua::runCalls(state, "ImageVisible", command, DISPATCH_ARGUMENTS,
                        static_cast<int>(state.range(0)), DISPATCH_CALLS);
}

void BM_StoryDispatch(benchmark::State& state) {
    storyRun(state, &storyDoNothing);
}
void BM_LuaDispatch(benchmark::State& state) {
    luaRun(state, &luaNothing);
}
void BM_StoryArgRead(benchmark::State& state) {
    storyRun(state, &readStoryArguments);
}
void BM_LuaArgRead(benchmark::State& state) {
    luaRun(state, &luaReadArguments);
}

} // namespace

BENCHMARK(BM_StoryDispatch)->DenseRange(0, 5);
BENCHMARK(BM_LuaDispatch)->DenseRange(0, 5);
BENCHMARK(BM_StoryArgRead)->DenseRange(0, 5);
BENCHMARK(BM_LuaArgRead)->DenseRange(0, 5);
