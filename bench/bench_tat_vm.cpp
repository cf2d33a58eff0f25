// The script machine beside Lua 5.4, each measured in the same run.
// BM_TatStoryCalls / BM_LuaStoryCalls: a script of 1000 story-command calls with 0 to 5 string
// arguments, emitted as the compiler emits a command (PUSH_STRING per argument, PUSH_STRING of
// the name, RESOLVE, CALL k 0), started again and again, the native reading every argument as
// text; beside a loaded Lua chunk of 1000 calls of a C function that reads every argument with
// lua_tolstring. Items are calls (the target: our calls per second at least Lua's, for every
// argument count).
// BM_TatLoop / BM_LuaLoop: 10M iterations of a counting loop (LOAD_LOCAL, PUSH_INT1, ADD,
// STORE_LOCAL, LOAD_LOCAL, PUSH_INT, LT, JF, JMP) beside Lua's
// `local i = 0 while i < n do i = i + 1 end`. Items are iterations (the target: within 4 times
// Lua's time per iteration, a guard against dispatch regressions).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/script/tat_vm.h"
#include "tools/writers/tat_assembler.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

constexpr int STORY_CALLS = 1000;
constexpr std::int32_t LOOP_ITERATIONS = 10000000;
const char* const ARGUMENTS[] = {"face", "left", "ON", "1200", "Belric", "/bgm/stage.ogg"};

std::size_t benchReadUnits = 0;

std::int32_t storyCommand(TatVM& vm) {
    for (std::int32_t i = 1; i <= vm.valueCount(); ++i)
        benchReadUnits += vm.valueText(i).text().size();
    return 0;
}

int luaStoryCommand(lua_State* lua) {
    const int count = lua_gettop(lua);
    for (int i = 1; i <= count; ++i) {
        std::size_t length = 0;
        lua_tolstring(lua, i, &length);
        benchReadUnits += length;
    }
    return 0;
}

struct LuaState {
    lua_State* lua = luaL_newstate();
    ~LuaState() { lua_close(lua); }
};

void BM_TatStoryCalls(benchmark::State& state) {
    const auto argc = static_cast<int>(state.range(0));
    TatAssembler a;
    a.beginFunction(u"main", 0, 0);
    for (int c = 0; c < STORY_CALLS; ++c) {
        for (int i = 0; i < argc; ++i) {
            const std::string& text = ARGUMENTS[i];
            a.pushString(std::u16string(text.begin(), text.end()));
        }
        a.pushString(u"Cmd");
        a.op(OP_RESOLVE);
        a.call(static_cast<std::uint8_t>(argc), 0);
    }
    a.op(OP_RET);
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"/script/bench.txt";
    if (!a.finish(*record, record->sourcePath)) {
        state.SkipWithError(a.error().c_str());
        return;
    }
    TatVM vm;
    vm.init();
    vm.registerNative(u"Cmd", &storyCommand);
    const std::int32_t id = vm.registerScript(std::move(record));
    for (auto _ : state) {
        vm.startScript(id);
        benchmark::DoNotOptimize(benchReadUnits);
    }
    state.SetItemsProcessed(state.iterations() * STORY_CALLS);
}

void BM_LuaStoryCalls(benchmark::State& state) {
    const auto argc = static_cast<int>(state.range(0));
    std::string chunk;
    for (int c = 0; c < STORY_CALLS; ++c) {
        chunk += "Cmd(";
        for (int i = 0; i < argc; ++i)
            chunk += std::string(i ? ", \"" : "\"") + ARGUMENTS[i] + "\"";
        chunk += ")\n";
    }
    LuaState lua;
    lua_register(lua.lua, "Cmd", &luaStoryCommand);
    if (luaL_loadstring(lua.lua, chunk.c_str()) != LUA_OK) {
        state.SkipWithError("the chunk does not load");
        return;
    }
    const int function = luaL_ref(lua.lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua.lua, LUA_REGISTRYINDEX, function);
        lua_call(lua.lua, 0, 0);
        benchmark::DoNotOptimize(benchReadUnits);
    }
    state.SetItemsProcessed(state.iterations() * STORY_CALLS);
}

void BM_TatLoop(benchmark::State& state) {
    TatAssembler a;
    a.beginFunction(u"main", 0, 1);
    a.label("top");
    a.loadLocal(0);
    a.op(OP_PUSH_INT1);
    a.op(OP_ADD);
    a.storeLocal(0);
    a.loadLocal(0);
    a.pushInt(LOOP_ITERATIONS);
    a.op(OP_LT);
    a.jump(OP_JF, "done");
    a.jump(OP_JMP, "top");
    a.label("done");
    a.op(OP_RET);
    auto record = std::make_unique<TatScriptRecord>();
    record->sourcePath = u"/script/loop.txt";
    if (!a.finish(*record, record->sourcePath)) {
        state.SkipWithError(a.error().c_str());
        return;
    }
    TatVM vm;
    vm.init();
    vm.setInstructionBudget(UINT32_MAX);
    const std::int32_t id = vm.registerScript(std::move(record));
    for (auto _ : state) {
        vm.startScript(id);
        benchmark::DoNotOptimize(vm.state);
    }
    state.SetItemsProcessed(state.iterations() * LOOP_ITERATIONS);
}

void BM_LuaLoop(benchmark::State& state) {
    LuaState lua;
    luaL_openlibs(lua.lua);
    if (luaL_loadstring(lua.lua, "local n = ... local i = 0 while i < n do i = i + 1 end") !=
        LUA_OK) {
        state.SkipWithError("the chunk does not load");
        return;
    }
    const int function = luaL_ref(lua.lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua.lua, LUA_REGISTRYINDEX, function);
        lua_pushinteger(lua.lua, LOOP_ITERATIONS);
        lua_call(lua.lua, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * LOOP_ITERATIONS);
}

} // namespace

// Each argument count's pair runs back to back, so that both see the same machine load.
BENCHMARK(BM_TatStoryCalls)->Arg(0);
BENCHMARK(BM_LuaStoryCalls)->Arg(0);
BENCHMARK(BM_TatStoryCalls)->Arg(1);
BENCHMARK(BM_LuaStoryCalls)->Arg(1);
BENCHMARK(BM_TatStoryCalls)->Arg(2);
BENCHMARK(BM_LuaStoryCalls)->Arg(2);
BENCHMARK(BM_TatStoryCalls)->Arg(3);
BENCHMARK(BM_LuaStoryCalls)->Arg(3);
BENCHMARK(BM_TatStoryCalls)->Arg(4);
BENCHMARK(BM_LuaStoryCalls)->Arg(4);
BENCHMARK(BM_TatStoryCalls)->Arg(5);
BENCHMARK(BM_LuaStoryCalls)->Arg(5);
BENCHMARK(BM_TatLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoop)->Unit(benchmark::kMillisecond);
