// Story argument reading.
#include "game/script/story_args.h"

#include "engine/core/number_scan.h"
#include "game/script/script_constants.h"
#include "game/script/story_host.h"

namespace {

// Turns script argument text into integers, reals, switches and frame counts. The numeric readers
// all pass through this scan, which clamps the length before narrowing it to 32 bits, so units
// past NUMBER_SCAN_MAX_UNITS are not read.
NumberScanResult scan(std::u16string_view text) {
    return parseNumber(text.data(), static_cast<std::int32_t>(
                                        std::min<std::size_t>(text.size(), NUMBER_SCAN_MAX_UNITS)));
}

} // namespace

std::u16string_view storyConstantSubstitute(std::u16string_view text) {
    const int constant = findScriptConstant(text);
    // A negative index means no constant matches, and the literal text passes through.
    if (constant < 0)
        return text;
    return storyHost().constantText(constant);
}

std::int32_t storyTextNumber(std::u16string_view text) {
    return scan(text).intValue;
}

std::int32_t storyArgNumber(const TatVM& vm, std::int32_t n) {
    return storyTextNumber(storyArgText(vm, n));
}

float storyArgReal(const TatVM& vm, std::int32_t n) {
    return scan(storyArgText(vm, n)).floatValue;
}

bool storyArgSwitch(const TatVM& vm, std::int32_t n) {
    return storyArgText(vm, n) == u"ON";
}

std::uint64_t storyWaitFrames(std::int64_t milliseconds) {
    const auto count = static_cast<std::uint64_t>(milliseconds);
    // The divisor lies just under 16.6667, so whole multiples do not truncate one frame short:
    // 1000 ms gives about 60.000002, hence 60.
    return static_cast<std::uint64_t>(static_cast<double>(count) /
                                      static_cast<double>(16.666666f));
}

std::int32_t storyFadeFrames(std::int32_t milliseconds) {
    return static_cast<std::int32_t>(static_cast<float>(milliseconds) / 16.66f);
}
