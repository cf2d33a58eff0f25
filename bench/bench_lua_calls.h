// The Lua side of the story-script comparisons: a chunk of calls of one registered C function
// with string arguments, loaded once and run whole each iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace bench_lua {

// calls lines of name("a1", "a2", ...) with the first count of arguments, name bound to
// function. Items are calls; what the function accumulates is kept by a memory clobber.
inline void runCalls(benchmark::State& state, const char* name, lua_CFunction function,
                     const char* const* arguments, int count, int calls) {
    std::string chunk;
    for (int c = 0; c < calls; ++c) {
        chunk += std::string(name) + "(";
        for (int i = 0; i < count; ++i)
            chunk += std::string(i ? ", \"" : "\"") + arguments[i] + "\"";
        chunk += ")\n";
    }
    lua_State* lua = luaL_newstate();
    lua_register(lua, name, function);
    if (luaL_loadbuffer(lua, chunk.data(), chunk.size(), name) != LUA_OK) {
        state.SkipWithError("the chunk does not load");
        lua_close(lua);
        return;
    }
    const int compiled = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(lua, LUA_REGISTRYINDEX, compiled);
        lua_pcall(lua, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * calls);
    lua_close(lua);
}

} // namespace bench_lua
