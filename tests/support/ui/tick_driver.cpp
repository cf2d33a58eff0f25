/*
 * Drives the application one logic step or one frame at a time with scripted input. A step hands
 * each slot its input, polls and latches the devices, and then runs the application's logic; a
 * frame runs only the late update. The manager's slots hold raw pointers to inputs owned here, so
 * the driver must clear them before it goes.
 */
#include "tests/support/ui/tick_driver.h"

#include "engine/media/input_manager.h"
#include "game/app/mode.h"

TickDriver::TickDriver(GameApp& app) : m_app(app) {
    // An existing manager is reused and left alive afterwards; only one made here is destroyed
    // with the driver.
    if (!inputManager())
        m_ownManager = std::make_unique<RInputManager>();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        m_inputs[slot] = std::make_unique<ScriptedInput>();
        m_inputs[slot]->reset();
        inputManager()->setSlot(slot, m_inputs[slot].get());
    }
}

TickDriver::~TickDriver() {
    // Looked up again because the manager may have gone before the driver does.
    if (RInputManager* manager = inputManager()) {
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            manager->setSlot(slot, nullptr);
    }
    m_ownManager.reset();
}

bool TickDriver::stepScreen(LMode& screen, const TickInput& input) {
    // Read before the step, because the logic step may open or close a sub-mode; the decision uses
    // the state at the start of the tick.
    const bool screenRuns = m_app.subModes().empty();
    step(input);
    const bool ended = screenRuns && screen.update();
    frame();
    return ended;
}

void TickDriver::step(const TickInput& input) {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // A fresh frame replaces the previous one, so a button stays held only if each step's
        // input repeats it.
        InputFrame frame;
        frame.buttons = input.buttons[slot];
        if (slot == 0 && input.pointerHeld) {
            frame.pointerDown = 1;
            frame.pointerX = input.pointerX;
            frame.pointerY = input.pointerY;
        }
        m_inputs[slot]->next = frame;
    }
    RInputManager* manager = inputManager();
    // Polling must come before latching, and both before the logic step, for the logic to see this
    // step's input.
    manager->pollDevices();
    manager->latchInputs();
    m_app.logicStep();
    ++m_steps;
}

void TickDriver::frame(float frameFactor) {
    m_app.lateUpdate(frameFactor);
}

void TickDriver::run(const std::vector<TickInput>& script, int steps, float frameFactor) {
    const int count = steps < 0 ? static_cast<int>(script.size()) : steps;
    for (int i = 0; i < count; ++i) {
        // With a script of 2 inputs and steps = 5, the last three steps run idle; with steps = 1
        // the second input is not used.
        step(static_cast<std::size_t>(i) < script.size() ? script[static_cast<std::size_t>(i)]
                                                         : TickInput{});
        frame(frameFactor);
    }
}
