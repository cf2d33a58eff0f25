// The program's standard input set-up: default inputs in the first slots of the manager.
#pragma once

#include "engine/media/default_input.h"
#include "engine/media/input_manager.h"

// Clears the manager, enumerates the devices, forgets earlier joystick claims, initialises the
// inputs (only the first reads keyboard and mouse) and installs them in slots 0 to count - 1.
void installDefaultInputs(RInputManager& manager, RDefaultInput* const* inputs, int count);
