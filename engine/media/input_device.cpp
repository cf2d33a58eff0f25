/*
 * Turns raw keyboard and joystick readings into tables of digital codes and analog values, and
 * answers logical input queries from them. Enumeration wraps one DeviceImpl per device and
 * registers it with the input manager. Each step, update clears and rereads the held table, then
 * compares it with the previous one to find presses and releases. A VirtualDevice takes a logical
 * id, gets its codes from each paired filter and looks them up in that device's exists and held
 * tables. A gamepad needs its capabilities read through refresh or checkPlugged before update
 * yields any codes for it.
 */
#include "engine/media/input_device.h"

#include <algorithm>
#include <new>

#include "engine/core/call_log.h"
#include "engine/media/input_manager.h"

namespace kq::input {

namespace {
using kq::platform::inputPlatform;

RRef<PhysicalDevice> makeDevice(int deviceType, std::int32_t joystickId) {
    RRef<DeviceImpl> state(new (std::nothrow) DeviceImpl);
    if (!state)
        return nullptr;
    state->reset(deviceType);
    // Must sit between the two calls: reset puts the id back to -1, and refresh queries the
    // joystick with it.
    state->joystickId = joystickId;
    state->refresh();
    return RRef<PhysicalDevice>(new (std::nothrow) PhysicalDevice(std::move(state)));
}

// Codes 1..140 that the keyboard reports; 40 and 41 have no key.
bool isKeyboardCode(int code) {
    return code >= 1 && code <= 140 && code != 40 && code != 41;
}

// Whether a keyboard code is held in one reading: the "either" codes combine their left and
// right keys, 44..46 follow the lock toggles, every other code its own key.
bool keyboardCodeHeld(const kq::platform::KeyboardSnapshot& keys, int code) {
    using namespace kq::platform;
    switch (code) {
    case 1:
        return keys.down[KEY_LEFT_SHIFT] || keys.down[KEY_RIGHT_SHIFT];
    case 4:
        return keys.down[KEY_LEFT_CTRL] || keys.down[KEY_RIGHT_CTRL];
    case 7:
        return keys.down[KEY_LEFT_ALT] || keys.down[KEY_RIGHT_ALT];
    case 10:
        return keys.down[KEY_LEFT_WIN] || keys.down[KEY_RIGHT_WIN];
    case CODE_CAPS_LOCK_ON:
        return keys.capsLockOn;
    case CODE_NUM_LOCK_ON:
        return keys.numLockOn;
    case CODE_SCROLL_LOCK_ON:
        return keys.scrollLockOn;
    // The range test runs before the array access, so a code outside 1..140 reads as not held
    // instead of indexing the snapshot.
    default:
        return isKeyboardCode(code) && keys.down[code];
    }
}

struct KeyboardKind {
    std::int32_t kind;
    const char16_t* name;
};

// Type 7 depends on the subtype: 2 gives kind 2, 0 gives kind 1, and any other subtype falls
// through to the generic kind 5, as unknown types do.
KeyboardKind keyboardKindOf(std::int32_t type, std::int32_t subtype) {
    if (type == 1)
        return {3, u"Standard 83 Keyboard"};
    if (type == 3)
        return {4, u"Standard 84 Keyboard"};
    if (type == 7 && subtype == 2)
        return {2, u"Standard 106 Keyboard"};
    if ((type == 7 && subtype == 0) || type == 2 || type == 4)
        return {1, u"Standard 101 Keyboard"};
    return {5, u"Standard Keyboard"};
}

// Pads to two digits: 3 gives "03", 12 stays "12", and a negative number is left unpadded.
std::u16string twoDigits(std::int32_t n) {
    std::u16string text;
    const std::string digits = n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n);
    for (char c : digits)
        text.push_back(static_cast<char16_t>(c));
    return text;
}

std::u16string decimal(std::int32_t n) {
    std::u16string text;
    for (char c : std::to_string(n))
        text.push_back(static_cast<char16_t>(c));
    return text;
}
} // namespace

float normalisedAxis(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum) {
    if (maximum <= minimum)
        return 0.0f;
    // Halving the difference avoids the overflow that minimum + maximum could cause in 32 bits.
    // Each side of the centre is then scaled by its own span, so both ends reach full deflection:
    // for 0..65535 the centre is 32767, 0 gives -1 and 65535 gives 32768 / 32768 = 1.
    const std::uint32_t centre = minimum + (maximum - minimum) / 2;
    const float v = static_cast<float>(value);
    const float c = static_cast<float>(centre);
    if (value < centre) {
        const float span = c - static_cast<float>(minimum);
        // The span is 0 when the centre equals the minimum, as in the range 10..11; a reading of 5
        // then gives 0 instead of dividing by zero.
        return span > 0.0f ? std::clamp((v - c) / span, -1.0f, 0.0f) : 0.0f;
    }
    const float span = static_cast<float>(maximum) - c;
    return span > 0.0f ? std::clamp((v - c) / span, 0.0f, 1.0f) : 0.0f;
}

HatDirections hatDirections(std::uint32_t angle) {
    HatDirections hat;
    if (angle == kq::platform::JOYSTICK_HAT_CENTRED)
        return hat;
    // The limits exclude the exact cardinal angles from their neighbours: 9000 sets right alone,
    // 18000 down alone and 27000 left alone, while 4500 sets up and right. Angle 0 is up without
    // right.
    hat.left = angle > 18000;
    hat.right = angle >= 1 && angle <= 17999;
    hat.up = angle > 27000 || angle < 9000;
    hat.down = angle >= 9001 && angle <= 26999;
    return hat;
}

void DeviceImpl::reset(int deviceType) {
    type = deviceType;
    // The empty name also makes the next checkPlugged read the capabilities, even if the plugged
    // state does not change.
    name.clear();
    keyboardKind = 0;
    available = false;
    joystickId = -1;
    plugged = false;
    capsValid = false;
    caps = kq::platform::JoystickCaps{};
    existingCount = 0;
    std::fill(std::begin(exists), std::end(exists), false);
    std::fill(std::begin(held), std::end(held), false);
    std::fill(std::begin(pressed), std::end(pressed), false);
    std::fill(std::begin(released), std::end(released), false);
    analogCount = 0;
    std::fill(std::begin(analogExists), std::end(analogExists), false);
    std::fill(std::begin(analogValid), std::end(analogValid), false);
    std::fill(std::begin(analogValues), std::end(analogValues), 0.0f);
}

void DeviceImpl::refresh() {
    if (type == DEVICE_TYPE_KEYBOARD) {
        available = true;
        auto& platform = inputPlatform();
        const KeyboardKind kind =
            keyboardKindOf(platform.keyboardType(), platform.keyboardSubtype());
        keyboardKind = kind.kind;
        name = kind.name;
        // Counted afresh so a repeated refresh does not add up; the loop ends at 138, the 140
        // codes less the two without a key.
        existingCount = 0;
        for (int code = 1; code <= 140; ++code) {
            exists[code] = isKeyboardCode(code);
            if (exists[code])
                ++existingCount;
        }
    } else if (type == DEVICE_TYPE_GAMEPAD) {
        checkPlugged();
    }
}

void DeviceImpl::readCapabilities() {
    // Filled separately so that a failed query cannot leave caps half written. The caller must set
    // plugged first, since an unplugged device is not queried here.
    kq::platform::JoystickCaps read;
    std::fill(std::begin(analogExists), std::end(analogExists), false);
    analogCount = 0;
    if (plugged && inputPlatform().joystickCaps(joystickId, read)) {
        caps = read;
        capsValid = true;
        name = u"Gamepad " + twoDigits(joystickId) + u" (\"" + caps.productName + u"\", " +
               decimal(caps.buttonCount) + u" buttons, " + decimal(caps.axisCount) + u" axes)";
        analogExists[ANALOG_X] = analogExists[ANALOG_Y] = true;
        analogCount = 2;
        // The order must match the consecutive channels ANALOG_Z to ANALOG_V (29..32), because the
        // loop adds the index to ANALOG_Z.
        const bool more[4] = {caps.hasZ, caps.hasR, caps.hasU, caps.hasV};
        for (int i = 0; i < 4; ++i) {
            analogExists[ANALOG_Z + i] = more[i];
            analogCount += more[i] ? 1 : 0;
        }
        available = true;
    } else {
        capsValid = false;
        caps = kq::platform::JoystickCaps{};
        name = u"Gamepad " + twoDigits(joystickId) + u" (unplugged)";
        available = false;
    }
}

void DeviceImpl::checkPlugged() {
    if (type != DEVICE_TYPE_GAMEPAD)
        return;
    kq::platform::JoystickPosition position;
    // An id of -1 counts as unanswered without a query being made.
    const bool answered = joystickId >= 0 && inputPlatform().joystickPosition(joystickId, position);
    // The first check of a device always reads its capabilities and gives it its name.
    if (answered != plugged || name.empty()) {
        plugged = answered;
        readCapabilities();
    }
    // Runs after readCapabilities, so plugged decides the final value whatever that call stored.
    available = plugged;
}

// Relies on update having cleared held: returning early, without focus or after a failed reading,
// leaves every key up, so keys held before are reported as released.
void DeviceImpl::updateKeyboard(bool focused) {
    if (!focused)
        return;
    kq::platform::KeyboardSnapshot keys;
    if (!inputPlatform().readKeyboard(keys))
        return;
    for (int code = 1; code <= 140; ++code)
        held[code] = keyboardCodeHeld(keys, code);
    // The combination replaces Return. If Alt goes down while Return is already held, that step
    // reports Return released and CODE_ALT_ENTER pressed; Alt itself stays held.
    if (held[CODE_KEY_ALT] && held[CODE_KEY_RETURN]) {
        held[CODE_ALT_ENTER] = true;
        held[CODE_KEY_RETURN] = false;
    }
}

void DeviceImpl::updateGamepad(bool focused) {
    // Unlike a keyboard's, a gamepad's existing codes are rebuilt each step, so one that is
    // unfocused or unplugged has none.
    std::fill(std::begin(exists), std::end(exists), false);
    existingCount = 0;
    std::fill(std::begin(analogValid), std::end(analogValid), false);
    std::fill(std::begin(analogValues), std::end(analogValues), 0.0f);
    if (!focused || !capsValid)
        return;
    kq::platform::JoystickPosition position;
    const bool answered = inputPlatform().joystickPosition(joystickId, position);
    // Losing the joystick makes readCapabilities clear capsValid, and the test above then stops
    // later steps before they query it. Picking it up again takes a checkPlugged call, for example
    // through refresh.
    if (answered != plugged) {
        plugged = answered;
        readCapabilities();
    }
    if (!answered || !capsValid)
        return;
    // Expects each code at most once per step, or existingCount would count it twice. A pad with
    // 10 buttons counts 20 codes with the hat centred (10 buttons, 10 axis directions) and 24 with
    // it deflected.
    auto mark = [this](int code, bool isHeld) {
        exists[code] = true;
        ++existingCount;
        held[code] = isHeld;
    };
    if (caps.hasHat && position.hat != kq::platform::JOYSTICK_HAT_CENTRED) {
        const HatDirections hat = hatDirections(position.hat);
        mark(CODE_HAT_UP, hat.up);
        mark(CODE_HAT_DOWN, hat.down);
        mark(CODE_HAT_LEFT, hat.left);
        mark(CODE_HAT_RIGHT, hat.right);
    }
    // Keeps the shift within 32 bits and the codes within 173..204.
    const int buttons = std::clamp(caps.buttonCount, 0, MAX_DEVICE_BUTTONS);
    for (int i = 0; i < buttons; ++i)
        mark(CODE_BUTTON_1 + i, (position.buttons >> i) & 1u);
    if (caps.axisCount >= 2) {
        struct Axis {
            int channel;
            bool present;
            std::uint32_t value, minimum, maximum;
        };
        const Axis axes[6] = {
            {ANALOG_X, true, position.x, caps.xMin, caps.xMax},
            {ANALOG_Y, true, position.y, caps.yMin, caps.yMax},
            {ANALOG_Z, caps.hasZ, position.z, caps.zMin, caps.zMax},
            {ANALOG_R, caps.hasR, position.r, caps.rMin, caps.rMax},
            {ANALOG_U, caps.hasU, position.u, caps.uMin, caps.uMax},
            {ANALOG_V, caps.hasV, position.v, caps.vMin, caps.vMax},
        };
        for (const Axis& axis : axes) {
            if (!axis.present)
                continue;
            analogValues[axis.channel] = normalisedAxis(axis.value, axis.minimum, axis.maximum);
            analogValid[axis.channel] = true;
        }
    }
    auto axisValue = [this](int channel) {
        return analogValid[channel] ? analogValues[channel] : 0.0f;
    };
    // Each row's high direction is lowCode + 1, so the paired constants must stay adjacent. V has
    // no direction codes and is read as an analog value alone.
    const struct {
        int lowCode;
        int channel;
    } directions[5] = {{CODE_STICK_UP, ANALOG_Y},
                       {CODE_STICK_LEFT, ANALOG_X},
                       {CODE_R_LOW, ANALOG_R},
                       {CODE_U_LOW, ANALOG_U},
                       {CODE_Z_LOW, ANALOG_Z}};
    for (const auto& direction : directions) {
        const float value = axisValue(direction.channel);
        // With a range of 0..65535, an X of 20000 maps to about -0.39 and holds CODE_STICK_LEFT.
        // An axis without a valid value reads 0, so both its codes exist but neither is held.
        mark(direction.lowCode, value < -AXIS_THRESHOLD);
        mark(direction.lowCode + 1, value > AXIS_THRESHOLD);
    }
}

void DeviceImpl::update() {
    bool before[DEVICE_CODE_COUNT];
    // Must be copied before held is cleared, as the edges below compare the two. A key down for
    // two steps is pressed in the first, neither in the second, and released in the third.
    std::copy(std::begin(held), std::end(held), before);
    std::fill(std::begin(held), std::end(held), false);
    const bool focused = inputPlatform().windowFocused();
    if (type == DEVICE_TYPE_KEYBOARD)
        updateKeyboard(focused);
    else if (type == DEVICE_TYPE_GAMEPAD)
        updateGamepad(focused);
    for (int code = 0; code < DEVICE_CODE_COUNT; ++code) {
        pressed[code] = held[code] && !before[code];
        released[code] = before[code] && !held[code];
    }
}

CodeList SimpleFilter::analogCodes(int id) const {
    if (id < 0 || id >= ANALOG_IDS)
        return {};
    // The list points into the filter's own storage, so it must not outlive the filter, and its
    // count is a snapshot that later additions do not change.
    return {m_analog[id].count, m_analog[id].codes};
}

CodeList SimpleFilter::digitalCodes(int id) const {
    if (id < 0 || id >= DIGITAL_IDS)
        return {};
    return {m_digital[id].count, m_digital[id].codes};
}

// Duplicates are not detected: the same code added twice takes two of the id's eight places.
void SimpleFilter::addDigitalCode(int id, std::int32_t code) {
    if (id < 0 || id >= DIGITAL_IDS)
        return;
    Slot& slot = m_digital[id];
    if (slot.count < CODES_PER_ID)
        slot.codes[slot.count++] = code;
}

void SimpleFilter::addAnalogCode(int id, std::int32_t code) {
    if (id < 0 || id >= ANALOG_IDS)
        return;
    Slot& slot = m_analog[id];
    if (slot.count < CODES_PER_ID)
        slot.codes[slot.count++] = code;
}

// Resetting the counts is enough, since readers stop at count. Analog lists are kept.
void SimpleFilter::clearDigital() {
    for (Slot& slot : m_digital)
        slot.count = 0;
}

void VirtualDevice::attach(const RRef<PhysicalDevice>& device, const RRef<SimpleFilter>& filter) {
    // Refusing null here lets isLogicalDown dereference both halves of a pair unchecked.
    if (device && filter)
        m_pairs.push_back({device, filter});
}

bool VirtualDevice::isLogicalDown(int id) const {
    for (const Pair& pair : m_pairs) {
        const DeviceImpl* state = pair.device->device();
        if (!state)
            continue;
        const CodeList list = pair.filter->digitalCodes(id);
        for (std::int32_t i = 0; i < list.count; ++i) {
            const std::int32_t code = list.codes[i];
            // Filters store codes unchecked, so the range is tested before indexing. Code 0, an
            // empty binding, passes that test but is not down, because neither refresh nor the
            // gamepad update marks it as existing.
            if (code >= 0 && code < DEVICE_CODE_COUNT && state->exists[code] && state->held[code])
                return true;
        }
    }
    return false;
}

// Null when allocation fails; attach then ignores the pair.
RRef<SimpleFilter> createKeyboardFilter() {
    return RRef<SimpleFilter>(new (std::nothrow) SimpleFilter);
}

RRef<SimpleFilter> createGamepadFilter() {
    return RRef<SimpleFilter>(new (std::nothrow) SimpleFilter);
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
    const int joysticks =
        std::clamp(kq::platform::inputPlatform().joystickCount(), 0, kq::platform::MAX_JOYSTICKS);
    // A gamepad that cannot be allocated is skipped and the remaining ids are still registered;
    // the manager is marked initialised either way.
    for (int id = 0; id < joysticks; ++id) {
        if (RRef<PhysicalDevice> gamepad = makeDevice(DEVICE_TYPE_GAMEPAD, id))
            manager->registerDevice(gamepad);
    }
    manager->initialised = true;
}
