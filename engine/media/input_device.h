// Physical input devices: the state of one keyboard or joystick as digital codes with held,
// pressed and released states, refreshed once per logic step by the input manager's poll;
// filters that map logical input ids onto those codes, and virtual devices that answer
// whether a logical input is down.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "platform/input_platform.h"

namespace kq::input {

// Device types; the input manager keeps one device list per type 0 to 6.
constexpr int DEVICE_TYPE_KEYBOARD = 1;
constexpr int DEVICE_TYPE_GAMEPAD = 3;
constexpr int DEVICE_TYPE_COUNT = 7;

// Digital codes per device: keyboard keys 1..140, gamepad hat, axes and buttons 159..204.
constexpr int DEVICE_CODE_COUNT = 207;
constexpr int CODE_KEY_ALT = 7;
constexpr int CODE_KEY_RETURN = 18;
constexpr int CODE_CAPS_LOCK_ON = 44;
constexpr int CODE_NUM_LOCK_ON = 45;
constexpr int CODE_SCROLL_LOCK_ON = 46;
constexpr int CODE_HAT_UP = 159;
constexpr int CODE_HAT_DOWN = 160;
constexpr int CODE_HAT_LEFT = 161;
constexpr int CODE_HAT_RIGHT = 162;
constexpr int CODE_STICK_UP = 163; // Y below -0.3
constexpr int CODE_STICK_DOWN = 164;
constexpr int CODE_STICK_LEFT = 165; // X below -0.3
constexpr int CODE_STICK_RIGHT = 166;
constexpr int CODE_R_LOW = 167;
constexpr int CODE_R_HIGH = 168;
constexpr int CODE_U_LOW = 169;
constexpr int CODE_U_HIGH = 170;
constexpr int CODE_Z_LOW = 171;
constexpr int CODE_Z_HIGH = 172;
constexpr int CODE_BUTTON_1 = 173; // buttons 1..32 at 173..204
constexpr int MAX_DEVICE_BUTTONS = 32;
// Set on a keyboard while Alt and Return are held together (Return then reads as released).
constexpr int CODE_ALT_ENTER = 206;

// Analog channels of a gamepad.
constexpr int ANALOG_CHANNEL_COUNT = 59;
constexpr int ANALOG_X = 27;
constexpr int ANALOG_Y = 28;
constexpr int ANALOG_Z = 29;
constexpr int ANALOG_R = 30;
constexpr int ANALOG_U = 31;
constexpr int ANALOG_V = 32;

// Where a stick direction starts: strictly beyond this distance from the centre.
constexpr float AXIS_THRESHOLD = 0.3f;

// A raw axis reading mapped to [-1, 1] around the centre of [minimum, maximum]; an axis whose
// range is empty reads 0, a reading beyond the range clamps.
float normalisedAxis(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum);

// The hat codes an angle in hundredths of a degree sets (none for the centred hat);
// diagonals set two.
struct HatDirections {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
};
HatDirections hatDirections(std::uint32_t angle);

class DeviceImpl : public RObject {
public:
    // Sets the type and clears the name, every state and flag; no joystick id.
    void reset(int deviceType);
    // Keyboards become available with their kind and name and every key code existing;
    // gamepads run the plug check.
    void refresh();
    // Gamepads: asks whether the joystick answers; on a change of the plugged state the
    // capabilities and name are read again. Available follows plugged.
    void checkPlugged();
    // One step's snapshot: held is read anew, pressed and released are its edges.
    void update();

    int type = 0;
    std::u16string name;
    std::int32_t keyboardKind = 0; // keyboards: 1..5
    bool available = false;
    std::int32_t joystickId = -1; // gamepads: the joystick service's id
    bool plugged = false;         // gamepads: the joystick answered its last query
    bool capsValid = false;
    kq::platform::JoystickCaps caps;
    std::int32_t existingCount = 0;
    bool exists[DEVICE_CODE_COUNT] = {};
    bool held[DEVICE_CODE_COUNT] = {};
    bool pressed[DEVICE_CODE_COUNT] = {};
    bool released[DEVICE_CODE_COUNT] = {};
    std::int32_t analogCount = 0;
    bool analogExists[ANALOG_CHANNEL_COUNT] = {};
    bool analogValid[ANALOG_CHANNEL_COUNT] = {};
    float analogValues[ANALOG_CHANNEL_COUNT] = {};

private:
    void readCapabilities();
    void updateKeyboard(bool focused);
    void updateGamepad(bool focused);
};

// What the manager's device lists hold: one reference to a device state.
class PhysicalDevice : public RObject {
public:
    explicit PhysicalDevice(RRef<DeviceImpl> device) : m_device(std::move(device)) {}

    DeviceImpl* device() const { return m_device.get(); }

private:
    RRef<DeviceImpl> m_device;
};

// A list of codes, as a filter answers for one logical id.
struct CodeList {
    std::int32_t count = 0;
    const std::int32_t* codes = nullptr;
};

class Filter {
public:
    virtual ~Filter() = default;
    virtual CodeList analogCodes(int id) const = 0;
    virtual CodeList digitalCodes(int id) const = 0;
};

// Up to eight codes for each digital id 0..200 and each analog id 0..50; a ninth code for one
// id is ignored, and so is an id outside the table.
class SimpleFilter : public Filter, public RObject {
public:
    static constexpr int DIGITAL_IDS = 201;
    static constexpr int ANALOG_IDS = 51;
    static constexpr int CODES_PER_ID = 8;

    CodeList analogCodes(int id) const override;
    CodeList digitalCodes(int id) const override;

    void addDigitalCode(int id, std::int32_t code);
    void addAnalogCode(int id, std::int32_t code);
    void clearDigital();

private:
    struct Slot {
        std::int32_t count = 0;
        std::int32_t codes[CODES_PER_ID] = {};
    };
    Slot m_digital[DIGITAL_IDS];
    Slot m_analog[ANALOG_IDS];
};

// Pairs physical devices with the filters that map logical input ids to their codes; a
// default input asks it which logical inputs are down.
class VirtualDevice : public RObject {
public:
    void attach(const RRef<PhysicalDevice>& device, const RRef<SimpleFilter>& filter);
    void detachAll() { m_pairs.clear(); }
    // True when a code that one of the pairs' filters lists for id exists on its device and
    // is held.
    bool isLogicalDown(int id) const;
    std::size_t pairCount() const { return m_pairs.size(); }

private:
    struct Pair {
        RRef<PhysicalDevice> device;
        RRef<SimpleFilter> filter;
    };
    std::vector<Pair> m_pairs;
};

// New filters for a device of that type; the device list fills their digital lists from the
// bindings before any step reads them.
RRef<SimpleFilter> createKeyboardFilter();
RRef<SimpleFilter> createGamepadFilter();

} // namespace kq::input

// Creates the keyboard device and one gamepad device per joystick id the joystick service
// reports (plugged or not), registers them with the input manager and marks the manager
// initialised. Does nothing without an input manager.
void enumerateInputDevices();
