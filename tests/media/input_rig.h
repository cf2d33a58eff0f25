// Test helper: the program's input set-up over a scripted platform: the manager, four default
// inputs in slots 0 to 3, and (once built) the device list with its default bindings.
#pragma once

#include <cstdint>

#include "engine/media/default_input.h"
#include "engine/media/default_inputs.h"
#include "engine/media/input_config.h"
#include "engine/media/input_manager.h"
#include "tests/support/scripted_input_platform.h"

struct InputRig {
    // Installs the inputs now; the test adds pads to `platform` first when it needs them, so
    // construction is two-phase.
    void install() {
        RDefaultInput* slots[] = {&inputs[0], &inputs[1], &inputs[2], &inputs[3]};
        installDefaultInputs(manager, slots, 4);
    }
    // Device mode with the device list, as the application's initialisation leaves it.
    void installForPlay() {
        install();
        manager.directMode = false;
        buildInputDeviceList();
    }
    ~InputRig() { clearInputDeviceList(); }

    // One logic step: device updates, one frame per input, latch; answers slot's held word.
    std::uint32_t step(int slot = 0) {
        manager.pollDevices();
        manager.latchInputs();
        return inputs[slot].current.buttons;
    }

    ScriptedInputPlatform platform;
    RInputManager manager;
    RDefaultInput inputs[4];
};
