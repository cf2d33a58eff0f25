// The input script of scripted runs: its lines read and refused, the moments that start its
// actions (a mode's entry, a step of it, a later entry), and the words the driven slots see,
// latched as a pad's would be.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/default_input.h"
#include "game/app/game_stat_manager.h"
#include "game/devtools/input_script.h"
#include "tests/support/scripted_input.h"
#include "tests/support/small_heaps.h"

namespace input_script_tests {

InputScript parsed(const std::string& text) {
    std::string error;
    std::optional<InputScript> script = parseInputScript(text, error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

TEST(InputScript, ReadsEveryLineKind) {
    const InputScript script = parsed("# a comment\n"
                                      "limit 500\n"
                                      "at 16 +0 press 0 decide\n"
                                      "at 16.100 +60 shot select_1p   # the 1P portrait\n"
                                      "at 12.13#2 +5 hold 3 left+x+0x20 7\n"
                                      "at 10 +1 quit\r\n");
    EXPECT_EQ(script.limit, 500);
    ASSERT_EQ(script.lines.size(), 4u);
    const InputScriptLine& press = script.lines[0];
    EXPECT_EQ(press.line, 3);
    EXPECT_EQ(press.mode, 16);
    EXPECT_EQ(press.step, -1);
    EXPECT_EQ(press.entry, 1);
    EXPECT_EQ(press.after, 0);
    EXPECT_EQ(press.action, InputScriptAction::PRESS);
    EXPECT_EQ(press.buttons, 0x2u);
    EXPECT_EQ(press.steps, 1);
    const InputScriptLine& shot = script.lines[1];
    EXPECT_EQ(shot.step, 100);
    EXPECT_EQ(shot.after, 60);
    EXPECT_EQ(shot.action, InputScriptAction::SHOT);
    EXPECT_EQ(shot.shotName, "select_1p");
    const InputScriptLine& hold = script.lines[2];
    EXPECT_EQ(hold.mode, 12);
    EXPECT_EQ(hold.step, 13);
    EXPECT_EQ(hold.entry, 2);
    EXPECT_EQ(hold.slot, 3);
    EXPECT_EQ(hold.buttons, 0x8000u | 0x8u | 0x20u);
    EXPECT_EQ(hold.steps, 7);
    EXPECT_EQ(script.lines[3].action, InputScriptAction::QUIT);
    EXPECT_EQ(parsed("at 16 +1 quit\n").limit, INPUT_SCRIPT_DEFAULT_LIMIT);
}

TEST(InputScript, RefusedLinesNameTheirLine) {
    const std::string head = "limit 100\n"; // line 1
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"unknown action", head + "at 16 +1 jump\n", 2, "unknown action 'jump'"},
        {"slot outside 0..3", head + "at 16 +1 press 4 decide\n", 2, "the slot '4'"},
        {"unknown button", head + "at 16 +1 press 0 decide+fire\n", 2, "unknown button 'fire'"},
        {"empty button", head + "at 16 +1 press 0 x+\n", 2, "unknown button ''"},
        {"zero bit", head + "at 16 +1 press 0 0x0\n", 2, "unknown button '0x0'"},
        {"missing +N", head + "at 16 5 quit\n", 2, "expected +N"},
        {"no action", head + "at 16 +5\n", 2, "a moment, +N and an action"},
        {"mode beyond the table", head + "at 50 +1 quit\n", 2, "the game mode '50'"},
        {"entry zero", head + "at 16#0 +1 quit\n", 2, "the entry after '#'"},
        {"step not a number", head + "at 16.x +1 quit\n", 2, "the step after '.'"},
        {"hold without steps", head + "at 16 +1 hold 0 up\n", 2, "a slot, buttons and a count"},
        {"hold of zero steps", head + "at 16 +1 hold 0 up 0\n", 2, "a count from 1"},
        {"shot name with a path", head + "at 16 +1 shot ../up\n", 2, "a shot's name"},
        {"quit with words", head + "at 16 +1 quit now\n", 2, "'quit' takes nothing"},
        {"limit twice", head + "limit 5\n", 2, "'limit' is given a second time"},
        {"limit zero", "limit 0\n", 1, "'limit' takes a count"},
        {"unknown statement", head + "wait 5\n", 2, "unknown statement 'wait'"},
        {"control character", head + "at 16 +1 quit\x01\n", 2, "unexpected character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, error)) << c.name;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

// One observation a step: which mode is current, whether it just began, its step.
struct Seen {
    std::int32_t mode;
    bool newEntry;
    std::int32_t step;
};

// Plays the observations through a schedule; for every step, slot 0's word before it and
// what was due after it.
struct Played {
    std::vector<std::uint32_t> words;
    std::vector<std::vector<std::string>> shots;
    int quitStep = -1;
};

Played play(const std::string& text, const std::vector<Seen>& steps) {
    InputScriptSchedule schedule(parsed(text));
    Played out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto step = static_cast<std::int32_t>(i);
        out.words.push_back(schedule.slotWord(0, step));
        const InputScriptDue due = schedule.afterStep(
            step, InputScriptObservation{steps[i].mode, steps[i].newEntry, steps[i].step});
        out.shots.push_back(due.shots);
        if (due.quit && out.quitStep < 0)
            out.quitStep = step;
    }
    return out;
}

TEST(InputScript, ActionsStartFromTheirModesStepsAndEntries) {
    // Mode 16 begins after step 1, reaches its step 100 after step 3 (and again after step 5,
    // which starts nothing new); mode 10 follows, then a second entry of mode 16.
    const std::vector<Seen> run = {
        {0, true, -1},    {16, true, 0},   {16, false, 50}, {16, false, 100}, {16, false, 50},
        {16, false, 100}, {-1, false, -1}, {10, true, -1},  {10, false, -1},  {16, true, 0},
        {16, false, 0},   {16, false, 0},  {16, false, 0},
    };
    const Played played = play("at 16 +0 press 0 decide\n"
                               "at 16.100 +1 press 0 up\n"
                               "at 16#2 +2 press 0 x\n"
                               "at 10 +0 shot intro\n"
                               "at 16#2 +3 quit\n",
                               run);
    std::vector<std::uint32_t> expected(run.size(), 0);
    expected[2] = 0x2;    // the step right after mode 16 began
    expected[5] = 0x2000; // one step after step 100 was first reached
    expected[12] = 0x8;   // two steps after the second entry began
    EXPECT_EQ(played.words, expected);
    EXPECT_EQ(played.shots[8], std::vector<std::string>{"intro"});
    EXPECT_EQ(played.quitStep, -1) << "its quit falls after the last step";

    const Played quitting = play("at 16#2 +2 quit\n", run);
    EXPECT_EQ(quitting.quitStep, 12);
}

// The words as a pad's input latches them: a press is a pressed edge on its one step and
// released on the next; a hold of K steps is one press, then K - 1 steps held without an edge.
TEST(InputScript, APressIsOneStepAndAHoldOnePressThenHeldSteps) {
    const std::vector<Seen> run(12, Seen{16, false, -1});
    std::vector<Seen> begun = run;
    begun[0].newEntry = true;
    const Played played = play("at 16 +1 press 0 decide\nat 16 +4 hold 0 left 4\n", begun);

    RDefaultInput input;
    input.setHardwareIgnored(true);
    std::vector<std::uint32_t> held;
    std::vector<std::uint32_t> pressed;
    std::vector<std::uint32_t> released;
    for (const std::uint32_t word : played.words) {
        input.setDeviceButtons(word);
        pollAndLatch(input);
        held.push_back(input.current.buttons & 0x8002u);
        pressed.push_back(input.pressed & 0x8002u);
        released.push_back(input.released & 0x8002u);
    }
    const std::vector<std::uint32_t> heldExpected = {0,      0,      0x2,    0, 0, 0x8000,
                                                     0x8000, 0x8000, 0x8000, 0, 0, 0};
    const std::vector<std::uint32_t> pressedExpected = {0, 0, 0x2, 0, 0, 0x8000, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint32_t> releasedExpected = {0, 0, 0, 0x2, 0, 0, 0, 0, 0, 0x8000, 0, 0};
    EXPECT_EQ(held, heldExpected);
    EXPECT_EQ(pressed, pressedExpected);
    EXPECT_EQ(released, releasedExpected);
}

} // namespace input_script_tests

