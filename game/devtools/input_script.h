// The input script of a scripted program run: presses, holds, screenshots and the end of the
// run, each keyed on what the game is doing (a game mode beginning, or reaching one of its
// steps) rather than on absolute steps, since loads take a varying number of steps.
//
//   at MODE[.STEP][#ENTRY] +N ACTION   the action runs N logic steps after the step in which
//                                      game mode MODE began (or reached its step STEP; on its
//                                      ENTRY-th entry, 1 the first): +0 is the step right after
//   limit N                            the run ends, failed, after N logic steps (default 18000)
//   # ...                              a comment, from a "#" that starts a word
//
// Actions: `press SLOT BUTTONS` (held for one step), `hold SLOT BUTTONS K` (held for K steps),
// `shot NAME` (the frame after that step saved as NAME.png) and `quit` (the run ends there).
// SLOT is an input slot 0 to 3; BUTTONS are names (decide, back, x, y, record, start, up, down,
// left, right) or hexadecimal bits of the device word ("0x20"), joined with "+".
//
// The parser needs nothing of the game, so that its fuzz target builds alone; the schedule
// below turns the script and what the run observes into each step's device words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int32_t INPUT_SCRIPT_SLOT_COUNT = 4;
constexpr std::int32_t INPUT_SCRIPT_DEFAULT_LIMIT = 18000;
constexpr std::int32_t INPUT_SCRIPT_MAX_COUNT = 1000000;
constexpr std::size_t INPUT_SCRIPT_FILE_LIMIT = 1 << 20;

// The device-word bits the button names stand for.
struct InputScriptButton {
    std::string_view name;
    std::uint32_t bit;
};
inline constexpr InputScriptButton INPUT_SCRIPT_BUTTONS[] = {
    {"decide", 0x2},  {"back", 0x4},  {"x", 0x8},       {"y", 0x10},      {"record", 0x400},
    {"start", 0x800}, {"up", 0x2000}, {"down", 0x4000}, {"left", 0x8000}, {"right", 0x10000},
};

enum class InputScriptAction { PRESS, HOLD, SHOT, QUIT };

// One `at` line.
struct InputScriptLine {
    std::int32_t line = 0;  // its line number in the file
    std::int32_t mode = 0;  // the game-mode id
    std::int32_t step = -1; // the mode's step, -1 for the mode's beginning
    std::int32_t entry = 1; // which entry of the mode, 1 the first
    std::int32_t after = 0; // N
    InputScriptAction action = InputScriptAction::QUIT;
    std::int32_t slot = 0;
    std::uint32_t buttons = 0;
    std::int32_t steps = 1; // how many steps the buttons are held
    std::string shotName;
};

struct InputScript {
    std::vector<InputScriptLine> lines;
    std::int32_t limit = INPUT_SCRIPT_DEFAULT_LIMIT;
};

// The script, or empty with "line N: what is wrong" in error.
std::optional<InputScript> parseInputScript(std::string_view text, std::string& error);

// What the run sees after a logic step: the current game mode (-1 while none is current),
// whether it is a new entry of that mode since the last observation, and its step (-1 when
// the mode shows none).
struct InputScriptObservation {
    std::int32_t mode = -1;
    bool newEntry = false;
    std::int32_t step = -1;
};

// What the schedule asks for after a logic step.
struct InputScriptDue {
    std::vector<std::string> shots; // save the frame drawn after this step under these names
    bool quit = false;
};

// Runs a script against a run: before each logic step, the words of the slots it drives;
// after it, what the run observed and the shots and end due then. Steps count from 0.
class InputScriptSchedule {
public:
    explicit InputScriptSchedule(InputScript script);

    // The held word of every slot for logic step `step`.
    std::uint32_t slotWord(std::int32_t slot, std::int32_t step) const;
    // Whether the script drives the slot at all (such a slot reads nothing else).
    bool drivesSlot(std::int32_t slot) const;
    // After logic step `step`: the lines whose moment began with it are scheduled, and what is
    // due at `step` is answered.
    InputScriptDue afterStep(std::int32_t step, const InputScriptObservation& seen);
    std::int32_t limit() const { return m_script.limit; }

private:
    struct Scheduled {
        const InputScriptLine* line;
        std::int32_t due; // the logic step the action belongs to
    };
    bool begins(const InputScriptLine& line, const InputScriptObservation& seen) const;

    InputScript m_script;
    std::vector<bool> m_started; // per line: its moment has begun
    std::vector<Scheduled> m_scheduled;
    std::int32_t m_modeEntries[64] = {}; // entries seen of each game mode
    std::int32_t m_lastStep = -2;        // the current entry's step last observed
};
