// Fuzz target: arbitrary bytes read as a battle script. A refused script has a message that
// names its line; an accepted one has what the runner relies on: its sides' characters and
// colours in range, at least one step, every input line inside the steps and holding only the
// token bits, held words that agree with the lines on their first and last steps, the
// computer's difficulty and level, the battle kind and the rounds in range, and at most one
// recorder line a step, inside the steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/devtools/battle_script.h"

namespace {

constexpr std::size_t FUZZ_SCRIPT_MAX_BYTES = 1 << 16;
constexpr std::uint32_t FUZZ_SCRIPT_TOKEN_BITS =
    SCRIPT_BUTTON_1 | SCRIPT_BUTTON_2 | SCRIPT_BUTTON_3 | SCRIPT_BUTTON_4 | SCRIPT_BUTTON_5 |
    SCRIPT_UP | SCRIPT_DOWN | SCRIPT_LEFT | SCRIPT_RIGHT;

bool characterInRange(std::int32_t id, bool required) {
    return (id == 0 && !required) || (id >= SCRIPT_FIRST_CHARACTER && id <= SCRIPT_LAST_CHARACTER);
}

void checkAccepted(const BattleScript& script) {
    if (script.seed == 0 || script.steps < 1 || script.steps > SCRIPT_MAX_STEPS)
        std::abort();
    for (const BattleScriptSide& side : script.sides) {
        if (!characterInRange(side.mainCharacter, true) ||
            !characterInRange(side.partnerCharacter, false) || side.mainColour < 0 ||
            side.mainColour > SCRIPT_LAST_COLOUR || side.partnerColour < 0 ||
            side.partnerColour > SCRIPT_LAST_COLOUR)
            std::abort();
    }
    for (const BattleScriptHold& hold : script.holds) {
        if (hold.first < 0 || hold.last < hold.first || hold.last >= script.steps ||
            (hold.side != 0 && hold.side != 1) || (hold.bits & ~FUZZ_SCRIPT_TOKEN_BITS) != 0 ||
            hold.line < 1)
            std::abort();
        for (const std::int32_t step : {hold.first, hold.last})
            if ((script.heldWord(hold.side, step) & hold.bits) != hold.bits)
                std::abort();
    }
    if (script.heldWord(0, script.steps) != 0 || script.heldWord(1, -1) != 0)
        std::abort();
    // The computer's sides, the battle kind, the rounds and the recorder lines.
    const bool computer = script.sides[0].computer || script.sides[1].computer;
    if (computer != (script.cpuDifficulty != 0) ||
        (computer && (script.cpuDifficulty < SCRIPT_FIRST_CPU_DIFFICULTY ||
                      script.cpuDifficulty > SCRIPT_LAST_CPU_DIFFICULTY || script.cpuLevel < 0 ||
                      script.cpuLevel > SCRIPT_LAST_CPU_LEVEL)) ||
        script.battleKind < 0 || script.battleKind > SCRIPT_LAST_BATTLE_KIND ||
        (script.battleKind != 0 && !computer) || script.rounds < 0 ||
        script.rounds > SCRIPT_MAX_ROUNDS)
        std::abort();
    for (std::size_t i = 0; i < script.recorder.size(); ++i) {
        const BattleScriptRecorder& set = script.recorder[i];
        if (set.step < 0 || set.step >= script.steps || set.line < 1)
            std::abort();
        for (std::size_t j = 0; j < i; ++j)
            if (script.recorder[j].step == set.step)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > FUZZ_SCRIPT_MAX_BYTES)
        return 0;
    // An exact-size copy, so that the sanitizer sees any read past the text.
    const std::vector<char> bytes(data, data + size);
    const std::string_view text(bytes.data(), bytes.size());
    std::string error;
    const auto script = parseBattleScript(text, error);
    if (script) {
        if (!error.empty())
            std::abort();
        checkAccepted(*script);
    } else if (error.rfind("line ", 0) != 0) {
        std::abort();
    }
    return 0;
}
