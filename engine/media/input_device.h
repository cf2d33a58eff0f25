// Physical input devices: the state of one keyboard or joystick as digital codes with held,
// pressed and released states, refreshed once per logic step by the input manager's poll.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/object.h"

namespace kq::input {

// Device types; the input manager keeps one device list per type 0 to 6.
constexpr int DEVICE_TYPE_KEYBOARD = 1;
constexpr int DEVICE_TYPE_GAMEPAD = 3;
constexpr int DEVICE_TYPE_COUNT = 7;

// Digital codes per device: keyboard keys 1..140, gamepad hat, axes and buttons 159..204.
constexpr int DEVICE_CODE_COUNT = 207;
// Set on a keyboard while Alt and Return are held together (Return then reads as released).
constexpr int CODE_ALT_ENTER = 206;

class DeviceImpl : public RObject {
public:
    // Sets the type and clears the name, every state and flag; no joystick id.
    void reset(int deviceType);
    // Keyboards become available; gamepads check whether their joystick answers.
    void refresh();
    // One step's snapshot: held is read anew, pressed and released are its edges.
    void update();

    int type = 0;
    std::u16string name;
    bool available = false;
    std::int32_t joystickId = -1; // gamepads: the joystick service's id
    bool plugged = false;         // gamepads: the joystick answered its last query
    bool held[DEVICE_CODE_COUNT] = {};
    bool pressed[DEVICE_CODE_COUNT] = {};
    bool released[DEVICE_CODE_COUNT] = {};
};

// Pairs physical devices with the filters that map logical input ids to their codes; a
// default input asks it which logical inputs are down. The pairs come with the device filters.
class VirtualDevice : public RObject {};

// What the manager's device lists hold: one reference to a device state.
class PhysicalDevice : public RObject {
public:
    explicit PhysicalDevice(RRef<DeviceImpl> device) : m_device(std::move(device)) {}

    DeviceImpl* device() const { return m_device.get(); }

private:
    RRef<DeviceImpl> m_device;
};

} // namespace kq::input

// Creates the keyboard device and one gamepad device per joystick id the joystick service
// reports, registers them with the input manager and marks the manager initialised. Does
// nothing without an input manager.
void enumerateInputDevices();
