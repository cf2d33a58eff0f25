#include "engine/media/default_inputs.h"

void installDefaultInputs(RInputManager& manager, RDefaultInput* const* inputs, int count) {
    manager.clear();
    enumerateInputDevices();
    resetJoystickClaims(); // the inputs claim joysticks afresh from this enumeration
    for (int i = 0; i < count; ++i)
        inputs[i]->init(i == 0);
    for (int i = 0; i < count; ++i)
        manager.setSlot(i, inputs[i]);
}
