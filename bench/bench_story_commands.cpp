// Story commands that read and convert their arguments, on the real machine beside Lua 5.4 in
// the same run. BM_StoryCommand / BM_LuaCommand: a compiled story script of 10,000 calls of one
// command, run to its end by TatVM::startScript again and again, over a host that counts what
// it is asked to do; beside a Lua chunk of 10,000 calls of a C function given the same string
// literals, which reads them with lua_tolstring, looks each up among the 44 constant names and
// converts the numbers with lua_stringtonumber (luaL_loadbuffer once, lua_pcall timed). Items
// are calls (the target: at least Lua's rate for each command).
//   0 ImageMove with seven arguments, two of them constant names (no wait, eased)
//   1 SoundRun stopping the music with a fade
//   2 TW of 16 ms (no tick)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_heaps.h"
#include "bench/bench_lua_calls.h"
#include "engine/core/mem_block.h"
#include "game/script/script_constants.h"
#include "game/script/story_commands.h"
#include "game/script/story_host.h"
#include "game/script/tat_diagnostics.h"
#include "game/script/tat_encode_stream.h"
#include "game/script/tat_vm.h"

namespace {

constexpr int COMMAND_CALLS = 10000;

struct BenchCommand {
    const char* name;
    const char* arguments[7];
    int count;
};
const BenchCommand COMMANDS[] = {
    {"ImageMove", {"1", "15", "POS_LEFT", "POS_VESKAR_HIGHT", "OFF", "+", "-"}, 7},
    {"SoundRun", {"0", "Stop", "ON", "500"}, 4},
    {"TW", {"16"}, 1},
};

// Answers as the application would for a scene with a picture in every slot; counts the calls.
class CountingHost final : public StoryHostDefaults {
public:
    std::uint64_t calls = 0;
    bool hasPicture(std::int32_t) override { return true; }
    void moveImage(std::int32_t, std::int32_t, bool, float, float, std::int32_t,
                   std::int32_t) override {
        ++calls;
    }
    void stopBgm(std::uint32_t) override { ++calls; }
};

std::string storySource;
std::uint64_t luaWork = 0;

RRef<RMemBlock> readBenchSource(std::u16string_view) {
    RRef<RMemBlock> block =
        RMemBlock_heap::create(static_cast<std::uint32_t>(storySource.size()), 4, MAIN_HEAP_ID);
    if (block)
        std::memcpy(block->data(), storySource.data(), storySource.size());
    return block;
}

// The argument as the story commands read it: the constant's text for a constant name.
const char* luaArgument(lua_State* lua, int i, std::size_t& length, char (&substituted)[32]) {
    const char* text = lua_tolstring(lua, i, &length);
    for (const ScriptConstant& constant : scriptConstantTable()) {
        std::size_t k = 0;
        while (k < length && constant.name[k] == char16_t(static_cast<unsigned char>(text[k])))
            ++k;
        if (k == length && constant.name[k] == 0) {
            std::size_t n = 0;
            for (; constant.defaultText[n] != 0 && n < 31; ++n)
                substituted[n] = static_cast<char>(constant.defaultText[n]);
            substituted[n] = 0;
            length = n;
            return substituted;
        }
    }
    return text;
}

// Numbers at the number positions, the words compared with the switch and ease words.
int luaCommand(lua_State* lua) {
    const int count = lua_gettop(lua);
    for (int i = 1; i <= count; ++i) {
        std::size_t length = 0;
        char substituted[32];
        const char* text = luaArgument(lua, i, length, substituted);
        if (lua_stringtonumber(lua, text) != 0) {
            luaWork += static_cast<std::uint64_t>(lua_tointeger(lua, -1));
            lua_pop(lua, 1);
        } else {
            luaWork += std::strcmp(text, "ON") == 0 || std::strcmp(text, "+") == 0 ? 1u : 0u;
        }
    }
    return 0;
}

void BM_StoryCommand(benchmark::State& state) {
    BenchHeaps heaps(32 << 20, 1 << 20);
    const BenchCommand& command = COMMANDS[state.range(0)];
    CountingHost host;
    setStoryHost(&host);
    TatVM vm;
    vm.init();
    registerStoryCommands(vm);
    storySource.clear();
    for (int c = 0; c < COMMAND_CALLS; ++c) {
        storySource += std::string("<") + command.name;
        for (int i = 0; i < command.count; ++i)
            storySource += std::string(i ? "," : " ") + command.arguments[i];
        storySource += ">";
    }
    setTatSourceReader(&readBenchSource);
    setTatDiagnosticSink([](std::string_view) {});
    const std::int32_t id = vm.loadScript(u"/bench.txt");
    setTatDiagnosticSink(nullptr);
    setTatSourceReader(nullptr);
    if (id < 0) {
        setStoryHost(nullptr);
        state.SkipWithError("the script does not compile");
        return;
    }
    for (auto _ : state) {
        vm.startScript(id);
        benchmark::DoNotOptimize(host.calls);
    }
    if (vm.state != TATVM_IDLE)
        state.SkipWithError("the script did not run to its end");
    state.SetItemsProcessed(state.iterations() * COMMAND_CALLS);
    state.SetLabel(command.name);
    setStoryHost(nullptr);
}

void BM_LuaCommand(benchmark::State& state) {
    const BenchCommand& command = COMMANDS[state.range(0)];
    bench_lua::runCalls(state, command.name, &luaCommand, command.arguments, command.count,
                        COMMAND_CALLS);
    state.SetLabel(command.name);
}

} // namespace

BENCHMARK(BM_StoryCommand)->DenseRange(0, 2);
BENCHMARK(BM_LuaCommand)->DenseRange(0, 2);
