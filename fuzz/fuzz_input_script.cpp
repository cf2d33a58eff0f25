// Fuzz target: arbitrary bytes read as an input script. A refused script names its line; an
// accepted one holds what the scripted run relies on: slots 0 to 3, a button word for every
// press and hold, at least one step a hold, a mode of the table, an entry from 1, a limit from
// 1, shot names that stay inside the shots folder; and its schedule answers any step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/devtools/input_script.h"

namespace {

constexpr std::size_t FUZZ_INPUT_SCRIPT_MAX_BYTES = 1 << 16;

void checkAccepted(const InputScript& script) {
    if (script.limit < 1 || script.limit > INPUT_SCRIPT_MAX_COUNT)
        std::abort();
    for (const InputScriptLine& line : script.lines) {
        if (line.mode < 0 || line.mode > 49 || line.entry < 1 || line.after < 0)
            std::abort();
        if (line.action == InputScriptAction::PRESS || line.action == InputScriptAction::HOLD) {
            if (line.slot < 0 || line.slot >= INPUT_SCRIPT_SLOT_COUNT || line.buttons == 0 ||
                line.steps < 1)
                std::abort();
        }
        if (line.action == InputScriptAction::SHOT &&
            (line.shotName.empty() || line.shotName.find_first_of("/\\.") != std::string::npos))
            std::abort();
    }
    // A short run where every mode begins and shows a step: nothing the schedule answers may
    // fail.
    InputScriptSchedule schedule(script);
    for (std::int32_t step = 0; step < 64; ++step) {
        for (std::int32_t slot = 0; slot < INPUT_SCRIPT_SLOT_COUNT; ++slot)
            (void)schedule.slotWord(slot, step);
        (void)schedule.afterStep(step, InputScriptObservation{step % 50, step % 3 == 0, step % 7});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FUZZ_INPUT_SCRIPT_MAX_BYTES)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<InputScript> script = parseInputScript(text, error);
    if (!script) {
        if (error.rfind("line ", 0) != 0)
            std::abort();
        return 0;
    }
    checkAccepted(*script);
    return 0;
}
