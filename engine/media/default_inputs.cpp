#include "engine/media/default_inputs.h"

void installDefaultInputs(RInputManager& manager, RDefaultInput* const* inputs, int count) {
    manager.clear();
    enumerateInputDevices();
    for (int i = 0; i < count; ++i)
        inputs[i]->init(i == 0);
    for (int i = 0; i < count; ++i)
        manager.setSlot(i, inputs[i]);
}
