// The device list: every physical input device with its 23 button bindings, which the list
// turns into the digital lists of the device's filter; the bindings persist as key names in
// the system save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/input_device.h"

constexpr int BINDING_COUNT = 23;
constexpr int BINDING_POSITIONS = 4;     // saved positions: the first four active devices
constexpr int KEY_NAME_FIELD_BYTES = 16; // a saved key name: at most 15 bytes and a NUL
// Fields a position owns in the saved area (512 bytes), of which the first BINDING_COUNT are used.
constexpr int KEY_NAME_FIELDS_PER_POSITION = 32;
constexpr std::uint32_t NO_INPUT_SLOT = 8;

// One action's key or button: code 0 and empty names for none.
struct InputBinding {
    std::uint32_t code = 0;
    std::u16string displayName;
    std::string keyName;
    bool operator==(const InputBinding&) const = default;
};

struct InputDeviceEntry {
    std::u16string name; // "Keyboard", "GamePad n" or "<ERROR>"
    InputBinding bindings[BINDING_COUNT];
    RRef<kq::input::SimpleFilter> filter; // null for a device that is neither type
    RRef<kq::input::PhysicalDevice> device;
    std::uint32_t slot = NO_INPUT_SLOT; // the input slot whose virtual device reads it
};

// A bindable key or button.
struct KeyNameRow {
    std::uint32_t code;
    const char16_t* displayName;
    const char* keyName;
};
// The 83 rows, searched first match by code or by key name (null when none).
const KeyNameRow* keyNameRowByCode(std::uint32_t code);
const KeyNameRow* keyNameRowByName(std::string_view keyName);
int keyNameRowCount();

// The logical input ids binding i feeds (up to three; unused entries are 0) and its defaults.
struct BindingAction {
    int ids[3];
    std::uint32_t keyboardDefault;
    std::uint32_t gamepadDefault;
};
const BindingAction& bindingAction(int binding);

// Where the bindings are kept in the system save: one valid flag per position and one
// KEY_NAME_FIELD_BYTES field per position and binding.
struct SavedBindingArea {
    std::uint8_t* validFlags; // BINDING_POSITIONS bytes
    char (*keyNames)[KEY_NAME_FIELDS_PER_POSITION][KEY_NAME_FIELD_BYTES];
};

// Builds the list: the first keyboard, then every gamepad, slots from slotsWithVirtualDevice
// (8 for the devices past them); each slot's virtual device is rebound to its device. Then
// the active devices are refreshed.
void buildInputDeviceList();
// Destroys every entry and empties both lists.
void clearInputDeviceList();
// Refreshes every device; the available ones become the active list. Answers its size.
int refreshActiveDevices();
std::vector<InputDeviceEntry*> copyActiveInputDevices();
// The whole list in build order (for the settings screens and tests).
std::vector<InputDeviceEntry*> inputDeviceList();
void setDefaultBindings(InputDeviceEntry& entry);
// Rebuilds the entry's filter: the bindings' codes for their logical ids, then the device
// type's fixed codes.
void buildDeviceInputMap(InputDeviceEntry& entry);
// Position p (0..3): each binding's key name cut to 15 bytes, then the valid flag.
void saveBindings(int position, const InputDeviceEntry& entry, SavedBindingArea area);
// Position p (0..3) with its valid flag set: each binding from its saved key name; a name not
// in the table, or a field without its terminator, gives an empty binding.
void loadBindings(int position, InputDeviceEntry& entry, SavedBindingArea area);
// Loads and rebuilds the maps of the active devices at positions 0..3.
void applySavedBindings(SavedBindingArea area);

struct PressedKey {
    InputDeviceEntry* entry = nullptr;
    std::uint32_t code = 0;
    std::u16string displayName;
    std::string keyName;
    bool bindable = false;
};
// The first code pressed this step on the first active device that has one.
PressedKey findPressedBindableKey();
// The query slots 0..7 whose input has a virtual device.
std::vector<int> slotsWithVirtualDevice();
