// Fuzz target: the input as a story-script source, compiled with diagnostics into a sink. A
// compile that answers true must leave an image whose bytes bind again; that image then runs
// for up to 64 frames with a native under each story command name that reads its arguments'
// texts, the instruction budget and the stack guard on. A bad read or a write past the stack
// is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_tat_source.h"
#include "game/script/tat_compiler.h"
#include "game/script/tat_lexer.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"

namespace {

constexpr std::int32_t FRAMES = 64;
constexpr std::uint32_t BUDGET = 100000;

FUZZ_HARNESS_CODE void check(bool condition) {
    if (!condition)
        std::abort();
}

DateTime fixedTime() {
    return DateTime{2024, 1, 2, 3, 4, 0};
}

std::int32_t readArguments(TatVM& vm) {
    for (std::int32_t i = 1; i <= vm.valueCount(); ++i)
        (void)vm.valueText(i);
    return 0;
}

void run(std::unique_ptr<TatScriptRecord> record) {
    TatVM vm;
    check(vm.init());
    vm.setInstructionBudget(BUDGET);
    for (const char16_t* name : tatCommandNameRows)
        vm.registerNative(name, &readArguments);
    const std::int32_t id = vm.registerScript(std::move(record));
    if (id < 0)
        return;
    vm.startScript(id);
    for (std::int32_t frame = 1; frame < FRAMES && vm.state != TATVM_IDLE; ++frame) {
        vm.resume();
        vm.runFrame();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        setTatMessageObserver([](std::u16string_view) {});
        return true;
    }();
    (void)quiet;
    if (!fuzz_tat::holdFuzzSource(data, size))
        return 0;
    auto record = std::make_unique<TatScriptRecord>();
    TatCompiler compiler;
    compiler.clock = &fixedTime;
    if (compiler.compile(u"/script/fuzz.txt", *record)) {
        check(record->image != nullptr);
        const std::vector<std::uint8_t> bytes = tatImageBytes(*record);
        check(bindTatImageBytes(*record, bytes));
        run(std::move(record));
    } else {
        check(record->image == nullptr);
    }
    fuzz_tat::releaseFuzzSource();
    return 0;
}
