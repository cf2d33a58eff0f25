// Per-step input scripts for the motion-command tests: steps written straight into a command
// input's history in numpad notation, and a fighter with the battle heaps behind it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/character.h"
#include "game/battle/fighter_operations.h"
#include "game/fighter/character_construction.h"
#include "game/fighter/motion_command.h"
#include "tests/support/small_heaps.h"

namespace motion_script {

// One scripted step: the held directions as a numpad digit (5 neutral, 6 forward-right, 4
// left, 2 down, 8 up, 1 3 7 9 diagonals) and the buttons pressed on it (a to d: 1 to 4).
struct ScriptStep {
    std::uint32_t directions = 0;
    std::uint32_t buttons = 0;
};

inline std::uint32_t scriptDirections(char digit) {
    const std::uint32_t l = CommandInput::DIRECTION_LEFT, r = CommandInput::DIRECTION_RIGHT,
                        u = CommandInput::DIRECTION_UP, d = CommandInput::DIRECTION_DOWN;
    switch (digit) {
    case '1':
        return d | l;
    case '2':
        return d;
    case '3':
        return d | r;
    case '4':
        return l;
    case '6':
        return r;
    case '7':
        return u | l;
    case '8':
        return u;
    case '9':
        return u | r;
    default:
        return 0;
    }
}

inline std::uint8_t scriptCode(std::uint32_t directions) {
    const bool l = directions & CommandInput::DIRECTION_LEFT;
    const bool r = directions & CommandInput::DIRECTION_RIGHT;
    const bool u = directions & CommandInput::DIRECTION_UP;
    const bool d = directions & CommandInput::DIRECTION_DOWN;
    if (d && l)
        return 32;
    if (d && r)
        return 128;
    if (u && l)
        return 16;
    if (u && r)
        return 64;
    if (l)
        return 1;
    if (r)
        return 2;
    if (u)
        return 4;
    if (d)
        return 8;
    return 0;
}

// Tokens separated by spaces: a digit, optional button letters, optional "xN" repeat count
// ("2x29", "6a", "5bc").
inline std::vector<ScriptStep> parseScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        ScriptStep step;
        step.directions = scriptDirections(text[at++]);
        while (at < text.size() && text[at] >= 'a' && text[at] <= 'd')
            step.buttons |= 1u << (text[at++] - 'a');
        int repeat = 1;
        if (at < text.size() && text[at] == 'x') {
            repeat = 0;
            ++at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                repeat = repeat * 10 + (text[at++] - '0');
        }
        for (int i = 0; i < repeat; ++i)
            steps.push_back(step);
    }
    return steps;
}

// Left and right exchanged in every token's direction digit (repeat counts kept).
inline std::string mirrorScript(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i > 0 && out[i - 1] != ' ')
            continue;
        char& c = out[i];
        switch (c) {
        case '1':
            c = '3';
            break;
        case '3':
            c = '1';
            break;
        case '4':
            c = '6';
            break;
        case '6':
            c = '4';
            break;
        case '7':
            c = '9';
            break;
        case '9':
            c = '7';
            break;
        default:
            break;
        }
    }
    return out;
}

// Writes steps into a command input the way the input phase leaves it: the new entry at history
// 0 and as the current step, with the facing it was entered under.
class ScriptFeeder {
public:
    explicit ScriptFeeder(CommandInput& input) : m_input(input) {}

    void step(const ScriptStep& s, bool facingLeft) {
        InputStepEntry e;
        e.held = s.directions | s.buttons;
        e.pressed = (s.directions & ~m_previousDirections) | s.buttons;
        e.released = m_previousDirections & ~s.directions;
        e.directionCode = scriptCode(s.directions);
        e.enteredCode = static_cast<std::uint8_t>(e.directionCode & ~m_previousCode);
        e.leftCode = static_cast<std::uint8_t>(m_previousCode & ~e.directionCode);
        e.flags = facingLeft ? CommandInput::FLAG_FACING_LEFT : 0;
        for (int i = CommandInput::HISTORY_LENGTH - 1; i > 0; --i)
            m_input.history[i] = m_input.history[i - 1];
        m_input.history[0] = e;
        m_input.held = e.held;
        m_input.pressed = e.pressed;
        m_input.released = e.released;
        m_input.directionCode = e.directionCode;
        m_input.enteredCode = e.enteredCode;
        m_input.leftCode = e.leftCode;
        m_input.flags =
            static_cast<std::uint8_t>((m_input.flags & ~CommandInput::FLAG_FACING_LEFT) | e.flags);
        m_previousDirections = s.directions;
        m_previousCode = e.directionCode;
    }

private:
    CommandInput& m_input;
    std::uint32_t m_previousDirections = 0;
    std::uint8_t m_previousCode = 0;
};

// Feeds the script step by step, matching the table after each; returns the result per step.
inline std::vector<bool> runScript(const MotionCommandStep* table, const std::string& script,
                                   bool facingLeft = false) {
    CommandInput input;
    MotionMatchState state;
    ScriptFeeder feeder(input);
    std::vector<bool> results;
    for (const ScriptStep& s : parseScript(script)) {
        feeder.step(s, facingLeft);
        results.push_back(matchMotionCommand(input, state, table));
    }
    return results;
}

// Fighter control's construction entry installed over small battle heaps.
class ScriptFighterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = fighterOperations();
        FighterOperations operations;
        operations.construct = &constructFighterDefaults;
        installFighterOperations(operations);
    }
    void TearDown() override { installFighterOperations(m_saved); }

    SmallHeaps heaps{16 << 20, 1 << 20};

private:
    FighterOperations m_saved;
};

} // namespace motion_script
