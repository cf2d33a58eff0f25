#include "engine/media/input_config.h"

#include "engine/core/call_log.h"

void loadJoystickConfig() {
    recordCall("loadJoystickConfig");
}

void buildInputDeviceList() {
    recordCall("buildInputDeviceList");
}

void clearInputDeviceList() {
    recordCall("clearInputDeviceList");
}
