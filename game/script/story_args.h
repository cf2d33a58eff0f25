// How story commands read their arguments: every argument is a string as written, a whole-text
// constant name standing for the constant's current text; numbers, reals, switch words and
// durations are read from that text.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/script/script_constants.h"
#include "game/script/tat_vm.h"

// Whether the call passed argument n (optional arguments are read only then).
inline bool storyHasArg(const TatVM& vm, std::int32_t n) {
    return n >= 1 && vm.valueCount() >= n;
}
// The current text of a constant name; the text itself when it names none.
std::u16string_view storyConstantSubstitute(std::u16string_view text);
// Argument n (1-based) of the running command, with constant substitution; empty outside
// 1 .. valueCount, so a command given fewer arguments than it reads sees harmless values.
// Inline, since commands read every argument: a string argument is a view into the image's
// pool (TatVM::valueView), and one that cannot name a constant is not looked up.
inline std::u16string_view storyArgText(const TatVM& vm, std::int32_t n) {
    if (!storyHasArg(vm, n))
        return {};
    const std::u16string_view text = vm.valueView(n);
    if (!mayNameScriptConstant(text))
        return text;
    return storyConstantSubstitute(text);
}
// The integer of the number scan: "-1.9" -1, "12px" 12, " 5", "+5" and "abc" 0.
std::int32_t storyTextNumber(std::u16string_view text);
std::int32_t storyArgNumber(const TatVM& vm, std::int32_t n);
// The same scan's float.
float storyArgReal(const TatVM& vm, std::int32_t n);
// True for exactly "ON".
bool storyArgSwitch(const TatVM& vm, std::int32_t n);
// Logic frames of a timed wait: the count taken as unsigned 64 bits (a negative one sign-
// extended first) over 16.666666 ms, truncated.
std::uint64_t storyWaitFrames(std::int64_t milliseconds);
// Frames of a screen fade: milliseconds over 16.66 in single precision, truncated.
std::int32_t storyFadeFrames(std::int32_t milliseconds);
