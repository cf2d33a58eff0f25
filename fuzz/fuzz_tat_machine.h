// Fuzz helper: the machine the script-code targets run on, with natives that push, pop, wait,
// suspend and request label jumps, and the frame loop with its end checks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_harness.h"
#include "game/script/tat_message.h"
#include "game/script/tat_vm.h"

namespace fuzz_tat {

// Frames run at most, and instructions per frame.
constexpr std::int32_t FRAMES = 64;
constexpr std::uint32_t BUDGET = 100000;

FUZZ_HARNESS_CODE inline void check(bool condition) {
    if (!condition)
        std::abort();
}

inline std::int32_t pushNative(TatVM& vm) {
    for (std::int32_t i = 0; i < 3; ++i)
        vm.push(tatInt(i));
    return 0;
}
inline std::int32_t popNative(TatVM& vm) {
    vm.setTop(0);
    return 0;
}
inline std::int32_t waitNative(TatVM& vm) {
    vm.addWaitFrames(1 + static_cast<std::uint64_t>(tatToInt(vm.value(1)) & 3));
    return 0;
}
inline std::int32_t suspendNative(TatVM& vm) {
    vm.suspend();
    return 0;
}
inline std::int32_t jumpNative(TatVM& vm) {
    vm.requestLabelJump(vm.valueText(1));
    return 0;
}
inline std::int32_t textNative(TatVM& vm) {
    for (std::int32_t i = 1; i <= vm.valueCount(); ++i)
        (void)vm.valueText(i);
    return 0;
}

// The stack holds together: the top inside the buffer, every frame below the one above it.
FUZZ_HARNESS_CODE inline void checkStack(const TatVM& vm) {
    const TatStack* s = vm.stack();
    check(s != nullptr);
    check(s->base >= 0 && s->top >= -1 && s->end() <= s->capacity);
    if (vm.state == TATVM_IDLE)
        return;
    check(s->base >= TAT_FRAME_HEADER_WORDS);
    for (std::int32_t level = 0; level < s->capacity; ++level) {
        const std::optional<TatFrame> frame = vm.frameAt(level);
        if (!frame || frame->previousBase == 0)
            return;
        check(frame->previousBase < frame->base);
    }
}

// Registers the record, starts its main and runs it frame by frame, resuming a suspended
// machine at the next frame as the story window does.
inline void run(std::unique_ptr<TatScriptRecord> record) {
    TatVM vm;
    check(vm.init());
    vm.setInstructionBudget(BUDGET);
    vm.registerNative(u"push", &pushNative);
    vm.registerNative(u"pop", &popNative);
    vm.registerNative(u"wait", &waitNative);
    vm.registerNative(u"suspend", &suspendNative);
    vm.registerNative(u"jump", &jumpNative);
    vm.registerNative(u"text", &textNative);
    const std::int32_t id = vm.registerScript(std::move(record));
    if (id < 0)
        return;
    vm.startScript(id);
    checkStack(vm);
    for (std::int32_t frame = 1; frame < FRAMES && vm.state != TATVM_IDLE; ++frame) {
        vm.resume();
        vm.runFrame();
        checkStack(vm);
    }
    check(!vm.stackFault());
}

} // namespace fuzz_tat
