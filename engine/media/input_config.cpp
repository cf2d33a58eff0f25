/*
 * Keeps the list of keyboards and gamepads and turns their key bindings into the codes their
 * filters react to. buildInputDeviceList pairs devices with input slots, gives them default
 * bindings and fills their filters; refreshActiveDevices then picks out those that are available.
 * Bindings are saved and loaded as key names, by position in the active list. Changing an entry's
 * bindings has no effect on its filter by itself: buildDeviceInputMap has to run afterwards, as
 * applySavedBindings does.
 */
#include "engine/media/input_config.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/core/call_log.h"
#include "engine/core/format.h"
#include "engine/media/input.h"
#include "engine/media/input_manager.h"

namespace {
using namespace kq::input;

// Columns are device code, text to display and key name. Display texts repeat (code 173 and code
// 87 both show A), so lookups go by code or key name. Saved bindings hold the key name: changing
// one here makes bindings saved under the old name load as unbound.
const KeyNameRow KEY_NAME_ROWS[] = {
    {173, u"A", "PAD_A"},
    {174, u"B", "PAD_B"},
    {175, u"X", "PAD_X"},
    {176, u"Y", "PAD_Y"},
    {177, u"LB", "PAD_LB"},
    {178, u"RB", "PAD_RB"},
    {179, u"BACK", "PAD_BACK"},
    {180, u"START", "PAD_START"},
    {181, u"LS BUTTON", "PAD_LSB"},
    {182, u"RS BUTTON", "PAD_RSB"},
    {172, u"LT", "PAD_LT"},
    {171, u"RT", "PAD_RT"},
    {167, u"RS UP", "PAD_RSUP"},
    {168, u"RS DOWN", "PAD_RSDOWN"},
    {169, u"RS LEFT", "PAD_RSLEFT"},
    {170, u"RS RIGHT", "PAD_RSRIGHT"},
    {19, u"SPACE", "KB_SPACE"},
    {4, u"Control", "KB_CTRL"},
    {1, u"Shift", "KB_SHIFT"},
    {21, u"TAB", "KB_TAB"},
    {77, u"0", "KB_0"},
    {78, u"1", "KB_1"},
    {79, u"2", "KB_2"},
    {80, u"3", "KB_3"},
    {81, u"4", "KB_4"},
    {82, u"5", "KB_5"},
    {83, u"6", "KB_6"},
    {84, u"7", "KB_7"},
    {85, u"8", "KB_8"},
    {86, u"9", "KB_9"},
    {87, u"A", "KB_A"},
    {88, u"B", "KB_B"},
    {89, u"C", "KB_C"},
    {90, u"D", "KB_D"},
    {91, u"E", "KB_E"},
    {92, u"F", "KB_F"},
    {93, u"G", "KB_G"},
    {94, u"H", "KB_H"},
    {95, u"I", "KB_I"},
    {96, u"J", "KB_J"},
    {97, u"K", "KB_K"},
    {98, u"L", "KB_L"},
    {99, u"M", "KB_M"},
    {100, u"N", "KB_N"},
    {101, u"O", "KB_O"},
    {102, u"P", "KB_P"},
    {103, u"Q", "KB_Q"},
    {104, u"R", "KB_R"},
    {105, u"S", "KB_S"},
    {106, u"T", "KB_T"},
    {107, u"U", "KB_U"},
    {108, u"V", "KB_V"},
    {109, u"W", "KB_W"},
    {110, u"X", "KB_X"},
    {111, u"Y", "KB_Y"},
    {112, u"Z", "KB_Z"},
    {113, u",", "KB_SIGN01"},
    {114, u".", "KB_SIGN02"},
    {115, u"-", "KB_SIGN03"},
    {116, u"=", "KB_SIGN04"},
    {117, u";", "KB_SIGN05"},
    {118, u"\uFF0F", "KB_SIGN06"},
    {119, u"`", "KB_SIGN07"},
    {120, u"[", "KB_SIGN08"},
    {121, u"\uFF3C", "KB_SIGN09"},
    {122, u"]", "KB_SIGN10"},
    {123, u"'", "KB_SIGN11"},
    {125, u"NUMPAD 0", "NP_0"},
    {126, u"NUMPAD 1", "NP_1"},
    {127, u"NUMPAD 2", "NP_2"},
    {128, u"NUMPAD 3", "NP_3"},
    {129, u"NUMPAD 4", "NP_4"},
    {130, u"NUMPAD 5", "NP_5"},
    {131, u"NUMPAD 6", "NP_6"},
    {132, u"NUMPAD 7", "NP_7"},
    {133, u"NUMPAD 8", "NP_8"},
    {134, u"NUMPAD 9", "NP_9"},
    {135, u"NUMPAD +", "NP_PLUS"},
    {136, u"NUMPAD -", "NP_HYPHEN"},
    {137, u"NUMPAD *", "NP_ASTERISK"},
    {138, u"NUMPAD /", "NP_SLASH"},
    {139, u"NUMPAD .", "NP_DOT"},
    {140, u"NUMPAD ,", "NP_COMMA"},
};
static_assert(std::size(KEY_NAME_ROWS) == 83);

// Logical ids: 1..4 directions, 5 decide, 6 cancel, 20 D, 21 C, 22 A, 23 B, 24 L, 25 R,
// 26 SELECT, 27 START, 28 L3, 29 R3, 62 L2, 63 R2. Defaults are device codes.
const BindingAction BINDING_ACTIONS[BINDING_COUNT] = {
    {{1, 0, 0}, 0, 0},      {{2, 0, 0}, 0, 0},     {{3, 0, 0}, 0, 0},
    {{4, 0, 0}, 0, 0},      {{22, 0, 0}, 87, 175}, // KB_A, PAD_X
    {{23, 0, 0}, 105, 176},                        // KB_S, PAD_Y
    {{6, 21, 0}, 110, 174},                        // KB_X, PAD_B
    {{5, 20, 0}, 112, 173},                        // KB_Z, PAD_A
    {{62, 0, 0}, 89, 172},                         // KB_C, PAD_LT
    {{22, 23, 0}, 78, 0},                          // KB_1
    {{22, 21, 0}, 79, 0},                          // KB_2
    {{23, 21, 0}, 80, 0},                          // KB_3
    {{22, 23, 21}, 81, 0},                         // KB_4
    {{22, 20, 0}, 82, 0},                          // KB_5
    {{23, 20, 0}, 83, 0},                          // KB_6
    {{21, 20, 0}, 84, 0},                          // KB_7
    {{28, 0, 0}, 104, 181},                        // KB_R, PAD_LSB
    {{29, 0, 0}, 102, 182},                        // KB_P, PAD_RSB
    {{26, 0, 0}, 103, 179},                        // KB_Q, PAD_BACK
    {{27, 0, 0}, 19, 180},                         // KB_SPACE, PAD_START
    {{24, 0, 0}, 92, 177},                         // KB_F, PAD_LB
    {{25, 0, 0}, 108, 178},                        // KB_V, PAD_RB
    {{63, 0, 0}, 88, 171},                         // KB_B, PAD_RT
};

// Ties a logical id to a device code. An id may appear in several rows and a code may serve
// several ids, as 18 does for 5 and 20.
struct FixedCode {
    int id;
    std::int32_t code;
};
// Codes every map adds whatever the bindings: the arrows, Return as D and confirm, Escape as
// C and back; on a gamepad the hat and the left stick.
const FixedCode KEYBOARD_FIXED_CODES[] = {{1, 14}, {2, 15}, {3, 16},  {4, 17},
                                          {5, 18}, {6, 20}, {20, 18}, {21, 20}};
// The four direction bindings have no default code, so until a player binds them these rows are
// what gives a gamepad its directions.
const FixedCode GAMEPAD_FIXED_CODES[] = {
    {1, CODE_HAT_UP},   {1, CODE_STICK_UP},   {2, CODE_HAT_DOWN},  {2, CODE_STICK_DOWN},
    {3, CODE_HAT_LEFT}, {3, CODE_STICK_LEFT}, {4, CODE_HAT_RIGHT}, {4, CODE_STICK_RIGHT}};

// entries owns the devices' records; active points into it, in the same order. Holding the records
// by unique_ptr keeps those pointers valid when entries grows.
struct DeviceListState {
    std::vector<std::unique_ptr<InputDeviceEntry>> entries;
    std::vector<InputDeviceEntry*> active;
};

DeviceListState& deviceListState() {
    static DeviceListState state;
    return state;
}

// A null row, from a failed lookup or an unset default, becomes an empty binding.
InputBinding bindingOfRow(const KeyNameRow* row) {
    if (!row)
        return {};
    return {row->code, row->displayName, row->keyName};
}

// Gives 0 when the entry has no device or the device has no state, so callers need no null check.
int deviceTypeOf(const InputDeviceEntry& entry) {
    const DeviceImpl* state = entry.device ? entry.device->device() : nullptr;
    return state ? state->type : 0;
}

bool validPosition(int position, SavedBindingArea area) {
    return position >= 0 && position < BINDING_POSITIONS && area.validFlags && area.keyNames;
}
} // namespace

// Null for codes that have no name here, among them the fixed keyboard codes 14 to 18 and 20,
// which therefore never come back as named keys.
const KeyNameRow* keyNameRowByCode(std::uint32_t code) {
    for (const KeyNameRow& row : KEY_NAME_ROWS) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// The match is exact, including case.
const KeyNameRow* keyNameRowByName(std::string_view keyName) {
    for (const KeyNameRow& row : KEY_NAME_ROWS) {
        if (keyName == row.keyName)
            return &row;
    }
    return nullptr;
}

int keyNameRowCount() {
    return static_cast<int>(std::size(KEY_NAME_ROWS));
}

// An index out of range yields an action with no ids and no defaults, so the result can be read
// without a check.
const BindingAction& bindingAction(int binding) {
    static const BindingAction none{{0, 0, 0}, 0, 0};
    return binding >= 0 && binding < BINDING_COUNT ? BINDING_ACTIONS[binding] : none;
}

// Slots come back in ascending order, which decides the pairing in buildInputDeviceList: the first
// device found gets the lowest of these slots.
std::vector<int> slotsWithVirtualDevice() {
    std::vector<int> slots;
    const RInputManager* manager = inputManager();
    if (!manager)
        return slots;
    for (int slot = 0; slot < RInputManager::SLOT_COUNT; ++slot) {
        const RInput* input = manager->querySlot(slot);
        if (!input)
            continue;
        RRef<VirtualDevice> device;
        input->getVirtualDevice(device);
        if (device)
            slots.push_back(slot);
    }
    return slots;
}

// Entries are appended, so clearInputDeviceList has to come before a rebuild or the devices are
// listed twice.
void buildInputDeviceList() {
    recordCall("buildInputDeviceList");
    RInputManager* manager = inputManager();
    if (!manager)
        return;
    const std::vector<int> slots = slotsWithVirtualDevice();
    std::vector<RRef<PhysicalDevice>> devices;
    // Just the first keyboard is taken, and it goes ahead of the gamepads. With slots 0 and 2 free
    // to pair, a keyboard and two gamepads end up as keyboard on 0, GamePad 1 on 2 and GamePad 2
    // with NO_INPUT_SLOT.
    const auto keyboards = manager->devicesOfType(DEVICE_TYPE_KEYBOARD);
    if (!keyboards.empty())
        devices.push_back(keyboards.front());
    for (const auto& gamepad : manager->devicesOfType(DEVICE_TYPE_GAMEPAD))
        devices.push_back(gamepad);

    DeviceListState& state = deviceListState();
    int gamepadNumber = 0;
    for (std::size_t j = 0; j < devices.size(); ++j) {
        auto entry = std::make_unique<InputDeviceEntry>();
        entry->device = devices[j];
        entry->slot = j < slots.size() ? static_cast<std::uint32_t>(slots[j]) : NO_INPUT_SLOT;
        const int type = devices[j]->device()->type;
        if (type == DEVICE_TYPE_KEYBOARD) {
            entry->filter = createKeyboardFilter();
            entry->name = u"Keyboard";
        } else if (type == DEVICE_TYPE_GAMEPAD) {
            entry->filter = createGamepadFilter();
            entry->name = formatString(u"GamePad %d", ++gamepadNumber);
        } else {
            entry->name = u"<ERROR>";
        }
        if (j < slots.size()) {
            RRef<VirtualDevice> virtualDevice;
            if (RInput* input = manager->querySlot(slots[j]))
                input->getVirtualDevice(virtualDevice);
            if (virtualDevice) {
                // Earlier attachments go first, so that the slot is driven by the device paired
                // with it here and not by a previous one as well.
                virtualDevice->detachAll();
                virtualDevice->attach(entry->device, entry->filter);
            }
        }
        // The map is built from the bindings, so the defaults must be in place before it.
        setDefaultBindings(*entry);
        buildDeviceInputMap(*entry);
        state.entries.push_back(std::move(entry));
    }
    refreshActiveDevices();
}

void clearInputDeviceList() {
    recordCall("clearInputDeviceList");
    DeviceListState& state = deviceListState();
    // The pointers are dropped before the records they point to. Lists handed out earlier by
    // copyActiveInputDevices or inputDeviceList dangle after this call.
    state.active.clear();
    state.entries.clear();
}

// Rebuilds the active list from nothing and returns its size. Positions in it are not tied to a
// device: when an earlier device becomes unavailable, the later ones move up, and with them the
// saved position they use.
int refreshActiveDevices() {
    DeviceListState& state = deviceListState();
    state.active.clear();
    for (const auto& entry : state.entries) {
        DeviceImpl* device = entry->device ? entry->device->device() : nullptr;
        if (!device)
            continue;
        // Refreshed first, so that the availability test below reads the state after the update.
        device->refresh();
        if (device->available)
            state.active.push_back(entry.get());
    }
    return static_cast<int>(state.active.size());
}

// The vector is a copy, so a caller can loop over it while refreshActiveDevices rebuilds the
// original; the entries themselves are still shared.
std::vector<InputDeviceEntry*> copyActiveInputDevices() {
    return deviceListState().active;
}

// Unlike the active list, this includes devices that are currently unavailable.
std::vector<InputDeviceEntry*> inputDeviceList() {
    std::vector<InputDeviceEntry*> list;
    for (const auto& entry : deviceListState().entries)
        list.push_back(entry.get());
    return list;
}

void setDefaultBindings(InputDeviceEntry& entry) {
    // Whatever is not a keyboard gets the gamepad column. Binding 4 becomes code 87 (KB_A) on a
    // keyboard and 175 (PAD_X) on a gamepad; binding 9 is 78 on a keyboard and stays empty on a
    // gamepad, where its default is 0.
    const bool keyboard = deviceTypeOf(entry) == DEVICE_TYPE_KEYBOARD;
    for (int i = 0; i < BINDING_COUNT; ++i) {
        const BindingAction& action = BINDING_ACTIONS[i];
        const std::uint32_t code = keyboard ? action.keyboardDefault : action.gamepadDefault;
        entry.bindings[i] = bindingOfRow(code ? keyNameRowByCode(code) : nullptr);
    }
}

void buildDeviceInputMap(InputDeviceEntry& entry) {
    if (!entry.filter)
        return;
    SimpleFilter& filter = *entry.filter;
    // Codes are added one by one below, so without this a key that was just rebound would keep its
    // former action too.
    filter.clearDigital();
    for (int i = 0; i < BINDING_COUNT; ++i) {
        const std::uint32_t code = entry.bindings[i].code;
        if (code == 0)
            continue;
        // One key may drive several ids: on default keyboard bindings code 112 is added to 5 and
        // 20, and code 78 to 22 and 23, which makes it act as two buttons at once.
        for (int id : BINDING_ACTIONS[i].ids) {
            if (id != 0)
                filter.addDigitalCode(id, static_cast<std::int32_t>(code));
        }
    }
    // Added after the bindings and regardless of them, so the arrows, Return and Escape keep
    // working however the keyboard is bound.
    const int type = deviceTypeOf(entry);
    if (type == DEVICE_TYPE_KEYBOARD) {
        for (const FixedCode& fixed : KEYBOARD_FIXED_CODES)
            filter.addDigitalCode(fixed.id, fixed.code);
    } else if (type == DEVICE_TYPE_GAMEPAD) {
        for (const FixedCode& fixed : GAMEPAD_FIXED_CODES)
            filter.addDigitalCode(fixed.id, fixed.code);
    }
}

void saveBindings(int position, const InputDeviceEntry& entry, SavedBindingArea area) {
    if (!validPosition(position, area))
        return;
    for (int i = 0; i < BINDING_COUNT; ++i) {
        char* field = area.keyNames[position][i];
        // Zeroing the whole field wipes a longer earlier name and, as at most KEY_NAME_FIELD_BYTES
        // - 1 bytes are copied, leaves the terminator loadBindings insists on. An unbound entry is
        // stored as an empty name.
        std::memset(field, 0, KEY_NAME_FIELD_BYTES);
        const std::string& name = entry.bindings[i].keyName;
        std::memcpy(field, name.data(),
                    std::min<std::size_t>(name.size(), KEY_NAME_FIELD_BYTES - 1));
    }
    area.validFlags[position] = 1;
}

void loadBindings(int position, InputDeviceEntry& entry, SavedBindingArea area) {
    // A position that was never saved leaves the entry's present bindings untouched.
    if (!validPosition(position, area) || area.validFlags[position] != 1)
        return;
    for (int i = 0; i < BINDING_COUNT; ++i) {
        const char* field = area.keyNames[position][i];
        const void* end = std::memchr(field, 0, KEY_NAME_FIELD_BYTES);
        // A field without its terminator is damaged: it binds nothing.
        if (!end) {
            entry.bindings[i] = {};
            continue;
        }
        const std::string_view name(field, static_cast<const char*>(end) - field);
        // A name missing from the table unbinds the action, just as an empty one does; the default
        // is not restored.
        entry.bindings[i] = name.empty() ? InputBinding{} : bindingOfRow(keyNameRowByName(name));
    }
}

void applySavedBindings(SavedBindingArea area) {
    const std::vector<InputDeviceEntry*> active = copyActiveInputDevices();
    for (std::size_t p = 0; p < active.size(); ++p) {
        // Devices beyond the last saved position, or without a valid save, keep the bindings they
        // have; their map is rebuilt from those.
        loadBindings(static_cast<int>(p), *active[p], area);
        buildDeviceInputMap(*active[p]);
    }
}

// Returns the first key found down, in active-list order and then by ascending code: with Shift
// (1) and A (87) both held on a keyboard, Shift wins. The device state is read as it stands,
// without a refresh.
PressedKey findPressedBindableKey() {
    for (InputDeviceEntry* entry : copyActiveInputDevices()) {
        const DeviceImpl* device = entry->device ? entry->device->device() : nullptr;
        if (!device)
            continue;
        for (int code = 0; code < DEVICE_CODE_COUNT; ++code) {
            if (!device->pressed[code])
                continue;
            const KeyNameRow* row = keyNameRowByCode(static_cast<std::uint32_t>(code));
            if (row)
                return {entry, row->code, row->displayName, row->keyName, true};
            // A pressed key without a name also ends the search, even if a named key with a higher
            // code is down. The entry and code are filled in but the last field is false, so an
            // arrow key can be told from no key at all.
            return {entry, static_cast<std::uint32_t>(code), {}, {}, false};
        }
    }
    return {};
}
