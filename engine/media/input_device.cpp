#include "engine/media/input_device.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/media/input_manager.h"

namespace kq::input {

namespace {
// Joystick ids the joystick service reports. There is no joystick service yet, so no
// gamepad is enumerated; the enumeration below already registers one device per id.
int reportedJoystickCount() {
    return 0;
}

RRef<PhysicalDevice> makeDevice(int deviceType, std::int32_t joystickId) {
    RRef<DeviceImpl> state(new (std::nothrow) DeviceImpl);
    if (!state)
        return nullptr;
    state->reset(deviceType);
    state->joystickId = joystickId;
    state->refresh();
    return RRef<PhysicalDevice>(new (std::nothrow) PhysicalDevice(std::move(state)));
}
} // namespace

void DeviceImpl::reset(int deviceType) {
    type = deviceType;
    name.clear();
    available = false;
    joystickId = -1;
    plugged = false;
    std::fill(std::begin(held), std::end(held), false);
    std::fill(std::begin(pressed), std::end(pressed), false);
    std::fill(std::begin(released), std::end(released), false);
}

void DeviceImpl::refresh() {
    if (type == DEVICE_TYPE_KEYBOARD)
        available = true;
    else if (type == DEVICE_TYPE_GAMEPAD)
        available = plugged;
}

void DeviceImpl::update() {
    bool before[DEVICE_CODE_COUNT];
    std::copy(std::begin(held), std::end(held), before);
    std::fill(std::begin(held), std::end(held), false);
    // The keyboard and joystick readings fill held here once the platform provides them;
    // until then every code reads as released.
    for (int code = 0; code < DEVICE_CODE_COUNT; ++code) {
        pressed[code] = held[code] && !before[code];
        released[code] = before[code] && !held[code];
    }
}

} // namespace kq::input

void enumerateInputDevices() {
    recordCall("enumerateInputDevices");
    RInputManager* manager = inputManager();
    if (!manager)
        return;
    using namespace kq::input;
    if (RRef<PhysicalDevice> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD, -1))
        manager->registerDevice(keyboard);
    const int joysticks = reportedJoystickCount();
    for (int id = 0; id < joysticks; ++id) {
        if (RRef<PhysicalDevice> gamepad = makeDevice(DEVICE_TYPE_GAMEPAD, id))
            manager->registerDevice(gamepad);
    }
    manager->initialised = true;
}
