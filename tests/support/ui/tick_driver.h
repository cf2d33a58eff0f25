// Runs the application's own logic step and late update with scripted input: each step the
// input slots 0..3 are polled and latched through ScriptedInput (the held button words and the
// pointer state of slot 0), then GameApp::logicStep runs; each frame GameApp::lateUpdate runs
// with its frame factor, which updates the three screens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/game_app.h"
#include "tests/support/scripted_input.h"

class RInputManager;

// One logic step's input.
struct TickInput {
    std::uint32_t buttons[4] = {0, 0, 0, 0}; // held words of slots 0..3
    bool pointerHeld = false;                // slot 0's mouse button, inside the view
    std::int32_t pointerX = 0;               // layout pixels, read while held
    std::int32_t pointerY = 0;

    static TickInput pointerDown(std::int32_t x, std::int32_t y) {
        TickInput input;
        input.pointerHeld = true;
        input.pointerX = x;
        input.pointerY = y;
        return input;
    }
    static TickInput pointerUp() { return TickInput{}; }
    // The held words of slots 0..3.
    static TickInput held(std::uint32_t b0, std::uint32_t b1 = 0, std::uint32_t b2 = 0,
                          std::uint32_t b3 = 0) {
        TickInput input;
        input.buttons[0] = b0;
        input.buttons[1] = b1;
        input.buttons[2] = b2;
        input.buttons[3] = b3;
        return input;
    }
};

class LMode;

class TickDriver {
public:
    static constexpr int SLOT_COUNT = 4;

    // Puts four scripted inputs in slots 0..3 of the input manager, making a manager when none
    // exists.
    explicit TickDriver(GameApp& app);
    // Empties the slots and destroys the manager it made.
    ~TickDriver();
    TickDriver(const TickDriver&) = delete;
    TickDriver& operator=(const TickDriver&) = delete;

    // One logic step with the input.
    void step(const TickInput& input = {});
    // One late update.
    void frame(float frameFactor = 1.0f);
    // A screen the test made, run as the application runs its current mode: the step, the
    // screen's update unless a sub-mode is on top, then a frame. True when the update answered
    // true.
    bool stepScreen(LMode& screen, const TickInput& input = {});
    // Steps, each followed by a frame: script[i] is step i's input, steps past the script's end
    // take an idle input. steps < 0 runs the script's length.
    void run(const std::vector<TickInput>& script, int steps = -1, float frameFactor = 1.0f);

    ScriptedInput& input(int slot) { return *m_inputs[slot]; }
    int stepsRun() const { return m_steps; }

private:
    GameApp& m_app;
    std::unique_ptr<RInputManager> m_ownManager;
    std::unique_ptr<ScriptedInput> m_inputs[SLOT_COUNT];
    int m_steps = 0;
};
