// The physical input devices over a scripted platform: the keyboard table with its toggles and
// Alt+Return, the focus rule, the gamepad's hat, buttons and axes, the plug check and names,
// filters, virtual devices and the enumeration.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "tests/support/scripted_input_platform.h"

namespace {
using namespace kq::input;
namespace kp = kq::platform;

// The joystick id must be set before refresh, which looks up that joystick's state and name. The
// scripted platform must already exist and be set up when this is called, since refresh reads from
// it.
RRef<DeviceImpl> makeDevice(int type, std::int32_t joystickId = -1) {
    RRef<DeviceImpl> device(new DeviceImpl);
    device->reset(type);
    device->joystickId = joystickId;
    device->refresh();
    return device;
}

// Codes come out in ascending order, so the expected lists in the tests must be sorted the same
// way.
std::vector<int> heldCodes(const DeviceImpl& device) {
    std::vector<int> codes;
    for (int code = 0; code < DEVICE_CODE_COUNT; ++code) {
        if (device.held[code])
            codes.push_back(code);
    }
    return codes;
}

TEST(InputKeyboard, HeldCodesFollowTheKeyTable) {
    struct Case {
        const char* what;
        // These are indices into the platform's key array, while held lists device codes. The two
        // numberings happen to agree for some keys, such as 76 and 134.
        std::vector<int> keys;
        bool capsOn;
        std::vector<int> held;
    };
    // A modifier sets a common code and one for its side: 7 with 8 or 9 for Alt, 1 with 3 for
    // right Shift, 4 with 5 for left Ctrl. Alt with Return gives 206 in place of 18. Caps Lock has
    // two independent codes, 44 for the toggle state and 31 for the key itself.
    const Case cases[] = {
        {"Return alone", {kp::KEY_RETURN}, false, {18}},
        {"Alt with Return", {kp::KEY_LEFT_ALT, kp::KEY_RETURN}, false, {7, 8, 206}},
        {"right Alt with Return", {kp::KEY_RIGHT_ALT, kp::KEY_RETURN}, false, {7, 9, 206}},
        {"right Shift", {kp::KEY_RIGHT_SHIFT}, false, {1, 3}},
        {"left Ctrl and Z", {kp::KEY_LEFT_CTRL, kp::keyLetter('Z')}, false, {4, 5, 112}},
        {"Caps Lock toggled on, key up", {}, true, {44}},
        {"Caps Lock key down, toggle off", {kp::KEY_CAPS_LOCK}, false, {31}},
        {"numeric pad 9 and F12", {134, 76}, false, {76, 134}},
        {"codes without a key", {40, 41}, false, {}},
    };
    for (const Case& c : cases) {
        ScriptedInputPlatform platform;
        RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
        platform.holdKeys(std::initializer_list<int>{});
        for (int key : c.keys)
            platform.keys.down[key] = true;
        platform.keys.capsLockOn = c.capsOn;
        keyboard->update();
        // The whole list is compared, so a code that is held by mistake fails the case just like a
        // missing one.
        EXPECT_EQ(heldCodes(*keyboard), c.held) << c.what;
    }
}

TEST(InputKeyboard, AltReturnReleasesReturnAndEdgesFollow) {
    ScriptedInputPlatform platform;
    RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
    platform.holdKeys({kp::KEY_RETURN});
    keyboard->update();
    EXPECT_TRUE(keyboard->pressed[18]);
    // holdKeys adds Alt while Return stays down. The device swaps code 18 for the combined code,
    // so one update gives a press edge on the new code and a release edge on the old one.
    platform.holdKeys({kp::KEY_LEFT_ALT});
    keyboard->update();
    EXPECT_TRUE(keyboard->pressed[CODE_ALT_ENTER]);
    EXPECT_TRUE(keyboard->released[18]) << "Return reads as released under Alt";
    // The keys are the same as in the update before, so the press edge is gone and only the held
    // state remains.
    keyboard->update();
    EXPECT_FALSE(keyboard->pressed[CODE_ALT_ENTER]);
    EXPECT_TRUE(keyboard->held[CODE_ALT_ENTER]);
}

TEST(InputKeyboard, BackgroundWindowReleasesEveryKeyOnce) {
    ScriptedInputPlatform platform;
    RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
    platform.holdKeys({kp::keyLetter('A'), kp::KEY_SPACE});
    keyboard->update();
    platform.focused = false;
    // B goes down while the window is in the background. It must not appear as held or pressed,
    // although the platform reports it down.
    platform.holdKeys({kp::keyLetter('B')});
    keyboard->update();
    EXPECT_TRUE(heldCodes(*keyboard).empty());
    for (int code = 0; code < DEVICE_CODE_COUNT; ++code) {
        EXPECT_FALSE(keyboard->pressed[code]) << code;
        // Codes 87 and 19 are A and Space, the two keys held before the focus was lost. They get a
        // release edge, so that users of the device do not see them as stuck.
        EXPECT_EQ(keyboard->released[code], code == 87 || code == 19) << code;
    }
    // The previous state is now empty as well, so the release edges last for one update only.
    keyboard->update();
    for (int code = 0; code < DEVICE_CODE_COUNT; ++code)
        EXPECT_FALSE(keyboard->released[code]) << code;
}

TEST(InputKeyboard, AFailedReadLeavesEveryKeyReleased) {
    ScriptedInputPlatform platform;
    RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
    platform.holdKeys({kp::keyLetter('Q')});
    // Q is down on the platform, so an empty result can only come from the failed read.
    platform.keyboardReadable = false;
    keyboard->update();
    EXPECT_TRUE(heldCodes(*keyboard).empty());
}

TEST(InputKeyboard, RefreshSetsKindNameAndExistingCodes) {
    struct Case {
        std::int32_t type, subtype, kind;
        const char16_t* name;
    };
    // The type decides the kind, and type 7 is split further by its subtype: 0 gives kind 1, 2
    // gives kind 2 and 5 gives kind 5. Type 2 gives kind 1 even with subtype 9, and the unlisted
    // type 9 ends in the general kind 5.
    const Case cases[] = {
        {1, 0, 3, u"Standard 83 Keyboard"},  {3, 0, 4, u"Standard 84 Keyboard"},
        {7, 2, 2, u"Standard 106 Keyboard"}, {7, 0, 1, u"Standard 101 Keyboard"},
        {2, 9, 1, u"Standard 101 Keyboard"}, {4, 0, 1, u"Standard 101 Keyboard"},
        {7, 5, 5, u"Standard Keyboard"},     {9, 0, 5, u"Standard Keyboard"},
    };
    for (const Case& c : cases) {
        ScriptedInputPlatform platform;
        platform.type = c.type;
        platform.subtype = c.subtype;
        // Type and subtype are set before this call, because the refresh inside makeDevice is what
        // reads them.
        RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
        EXPECT_EQ(keyboard->keyboardKind, c.kind) << c.type << "/" << c.subtype;
        EXPECT_EQ(keyboard->name, c.name);
        EXPECT_TRUE(keyboard->available);
        EXPECT_EQ(keyboard->existingCount, 138);
        // Code 40 is a gap inside the table that has no key, while 140 and 141 check both sides of
        // an upper edge.
        EXPECT_FALSE(keyboard->exists[40]);
        EXPECT_TRUE(keyboard->exists[140]);
        EXPECT_FALSE(keyboard->exists[141]);
    }
}

TEST(InputGamepad, HatAnglesSetTheirDirections) {
    struct Case {
        std::uint32_t angle;
        std::vector<int> held;
    };
    // Angles run clockwise from up in hundredths of a degree: 9000 is right, and 4500 lies halfway
    // between up and right and holds both. Pairs are listed in code order, because the loop below
    // collects them that way.
    const Case cases[] = {
        {0, {CODE_HAT_UP}},       {4500, {CODE_HAT_UP, CODE_HAT_RIGHT}},
        {9000, {CODE_HAT_RIGHT}}, {13500, {CODE_HAT_DOWN, CODE_HAT_RIGHT}},
        {18000, {CODE_HAT_DOWN}}, {22500, {CODE_HAT_DOWN, CODE_HAT_LEFT}},
        {27000, {CODE_HAT_LEFT}}, {31500, {CODE_HAT_UP, CODE_HAT_LEFT}},
    };
    for (const Case& c : cases) {
        ScriptedInputPlatform platform;
        platform.addPad().position.hat = c.angle;
        RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0);
        pad->update();
        std::vector<int> hat;
        for (int code = CODE_HAT_UP; code <= CODE_HAT_RIGHT; ++code) {
            // Once the hat is off centre all four directions exist, not just the held ones.
            EXPECT_TRUE(pad->exists[code]);
            if (pad->held[code])
                hat.push_back(code);
        }
        EXPECT_EQ(hat, c.held) << c.angle;
    }
}

TEST(InputGamepad, ACentredHatHoldsNothingAndExistsNowhere) {
    ScriptedInputPlatform platform;
    platform.addPad().position.hat = kp::JOYSTICK_HAT_CENTRED;
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0);
    pad->update();
    for (int code = CODE_HAT_UP; code <= CODE_HAT_RIGHT; ++code) {
        // A code that does not exist is ignored by a virtual device, so a centred hat cannot put
        // an id down even if a held flag were left over.
        EXPECT_FALSE(pad->exists[code]) << code;
        EXPECT_FALSE(pad->held[code]) << code;
    }
    EXPECT_TRUE(pad->exists[CODE_STICK_UP]) << "the stick codes exist all the same";
}

TEST(InputGamepad, AxisNormalisation) {
    struct Case {
        std::uint32_t value, minimum, maximum;
        float expected;
    };
    // The range maps linearly to -1..1: 250 in 100..300 is 150/200 of the way, so 0.5. Values
    // outside are clamped, and an empty or reversed range gives 0 instead of dividing by zero.
    // 32767 in 0..65535 must give exactly 0, where plain scaling would leave about -0.000015.
    const Case cases[] = {
        {0, 0, 65535, -1.0f},   {32767, 0, 65535, 0.0f}, {65535, 0, 65535, 1.0f},
        {100, 100, 300, -1.0f}, {200, 100, 300, 0.0f},   {250, 100, 300, 0.5f},
        {50, 100, 300, -1.0f},  {900, 100, 300, 1.0f},   {500, 500, 500, 0.0f},
        {0, 500, 500, 0.0f},    {9, 10, 5, 0.0f},        {101, 100, 101, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(normalisedAxis(c.value, c.minimum, c.maximum), c.expected)
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(InputGamepad, AxesSetTheThresholdCodesAndAnalogChannels) {
    ScriptedInputPlatform platform;
    ScriptedInputPlatform::Joystick& joystick = platform.addPad();
    joystick.position.x = 0;     // left
    joystick.position.y = 65535; // down
    joystick.position.z = 60000; // trigger above centre
    joystick.position.r = 40000; // 0.22: inside the dead zone
    joystick.position.u = 10000; // low
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0);
    pad->update();
    std::vector<int> axisCodes;
    for (int code = CODE_STICK_UP; code <= CODE_Z_HIGH; ++code) {
        EXPECT_TRUE(pad->exists[code]);
        if (pad->held[code])
            axisCodes.push_back(code);
    }
    // With the centre at 32767, z is about 0.83 and u about -0.69, both far enough out to set a
    // code, while r at 0.22 sets none. The v axis is left as the pad provides it and adds no code.
    EXPECT_EQ(axisCodes,
              (std::vector<int>{CODE_STICK_DOWN, CODE_STICK_LEFT, CODE_U_LOW, CODE_Z_HIGH}));
    EXPECT_FLOAT_EQ(pad->analogValues[ANALOG_X], -1.0f);
    // The v axis was not moved, yet its channel is valid: validity follows from the pad having the
    // axis, not from its position.
    EXPECT_TRUE(pad->analogValid[ANALOG_V]);
    EXPECT_EQ(pad->analogCount, 6);
}

TEST(InputGamepad, ButtonsStopAtTheButtonCount) {
    ScriptedInputPlatform platform;
    // All 32 bits are set, but the standard pad reports 10 buttons. Bits beyond that count must
    // not mark codes as held or existing.
    platform.addPad().position.buttons = 0xFFFFFFFFu;
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0);
    pad->update();
    for (int code = CODE_BUTTON_1; code < CODE_BUTTON_1 + 10; ++code)
        EXPECT_TRUE(pad->held[code]) << code;
    for (int code = CODE_BUTTON_1 + 10; code < DEVICE_CODE_COUNT; ++code) {
        EXPECT_FALSE(pad->held[code]) << code;
        EXPECT_FALSE(pad->exists[code]) << code;
    }
}

TEST(InputGamepad, UnfocusedUnpluggedAndReturningPads) {
    ScriptedInputPlatform platform;
    platform.addPad(ScriptedInputPlatform::standardPad(u"Arcade Stick")).position.buttons = 1;
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0);
    // The name is built from the two-digit joystick id, the product name and the counts the pad
    // reports.
    EXPECT_EQ(pad->name, u"Gamepad 00 (\"Arcade Stick\", 10 buttons, 6 axes)");
    EXPECT_TRUE(pad->available);
    pad->update();
    EXPECT_TRUE(pad->held[CODE_BUTTON_1]);

    platform.focused = false;
    pad->update();
    EXPECT_TRUE(heldCodes(*pad).empty());
    // Losing the focus gives a release edge, as it does for the keyboard.
    EXPECT_TRUE(pad->released[CODE_BUTTON_1]);
    // The focus comes back before the pad is unplugged, so the empty state below is due to the
    // missing joystick and not to the focus rule.
    platform.focused = true;

    platform.joysticks[0].plugged = false;
    pad->update();
    EXPECT_TRUE(heldCodes(*pad).empty());
    // No refresh was called here: the failed update itself renames the pad and drops its
    // capabilities.
    EXPECT_EQ(pad->name, u"Gamepad 00 (unplugged)");
    EXPECT_FALSE(pad->capsValid);

    // Back again: only a refresh finds it.
    platform.joysticks[0].plugged = true;
    // Without valid capabilities an update does not look for the pad again, so it stays empty
    // although the joystick is plugged in and its button is down.
    pad->update();
    EXPECT_TRUE(heldCodes(*pad).empty());
    pad->refresh();
    EXPECT_TRUE(pad->available);
    pad->update();
    EXPECT_TRUE(pad->held[CODE_BUTTON_1]);
}

TEST(InputGamepad, AnUnpluggedIdIsNamedAndUnavailable) {
    ScriptedInputPlatform platform;
    platform.addPad();
    platform.addPad().plugged = false;
    // This id was never plugged in, so the name comes from the refresh in makeDevice and not from
    // a failing update as in the test above.
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 1);
    EXPECT_EQ(pad->name, u"Gamepad 01 (unplugged)");
    EXPECT_FALSE(pad->available);
    pad->update();
    EXPECT_TRUE(heldCodes(*pad).empty());
}

TEST(InputFilter, KeepsEightCodesPerIdAndIgnoresIdsOutsideTheTable) {
    SimpleFilter filter;
    // Nine codes are offered for one id. The first eight stay in the order they were added and the
    // ninth is dropped, so the last entry is 8.
    for (int code = 1; code <= 9; ++code)
        filter.addDigitalCode(5, code);
    const CodeList list = filter.digitalCodes(5);
    ASSERT_EQ(list.count, 8);
    EXPECT_EQ(list.codes[7], 8);
    // Adding to an id outside the table has no effect, and asking for such an id gives an empty
    // list.
    filter.addDigitalCode(201, 3);
    filter.addDigitalCode(-1, 3);
    EXPECT_EQ(filter.digitalCodes(201).count, 0);
    EXPECT_EQ(filter.analogCodes(51).count, 0);
    // Analog id 50 is still inside its table, while 51 above is already outside. The analog table
    // is separate and smaller than the digital one.
    filter.addAnalogCode(50, 27);
    EXPECT_EQ(filter.analogCodes(50).count, 1);
    filter.clearDigital();
    EXPECT_EQ(filter.digitalCodes(5).count, 0);
}

TEST(InputVirtualDevice, AnIdIsDownWhenAListedCodeExistsAndIsHeld) {
    ScriptedInputPlatform platform;
    RRef<DeviceImpl> keyboard = makeDevice(DEVICE_TYPE_KEYBOARD);
    RRef<DeviceImpl> pad = makeDevice(DEVICE_TYPE_GAMEPAD, 0); // no joystick: nothing exists
    RRef<SimpleFilter> keys = createKeyboardFilter();
    RRef<SimpleFilter> buttons = createGamepadFilter();
    keys->addDigitalCode(5, 18);
    buttons->addDigitalCode(6, CODE_BUTTON_1);
    VirtualDevice device;
    device.attach(RRef<PhysicalDevice>(new PhysicalDevice(keyboard)), keys);
    device.attach(RRef<PhysicalDevice>(new PhysicalDevice(pad)), buttons);
    // The flag is set by hand because an update would not set it for a missing joystick. It shows
    // that held alone is not enough for the id to be down.
    pad->held[CODE_BUTTON_1] = true; // held but not existing
    EXPECT_FALSE(device.isLogicalDown(6));
    platform.holdKeys({kp::KEY_RETURN});
    keyboard->update();
    EXPECT_TRUE(device.isLogicalDown(5));
    // Id 200 has no codes in either filter, and 999 lies outside the tables. Both read as up.
    EXPECT_FALSE(device.isLogicalDown(200));
    EXPECT_FALSE(device.isLogicalDown(999));
}

TEST(InputEnumeration, RegistersTheKeyboardThenEveryJoystickId) {
    ScriptedInputPlatform platform;
    platform.addPad();
    platform.addPad().plugged = false;
    platform.addPad();
    // The manager has to exist before the enumeration, which takes no argument and registers the
    // devices with the current manager.
    RInputManager manager;
    enumerateInputDevices();
    ASSERT_EQ(manager.devicesOfType(DEVICE_TYPE_KEYBOARD).size(), 1u);
    const auto pads = manager.devicesOfType(DEVICE_TYPE_GAMEPAD);
    ASSERT_EQ(pads.size(), 3u);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(pads[static_cast<std::size_t>(id)]->device()->joystickId, id);
    EXPECT_FALSE(pads[1]->device()->available);
    EXPECT_TRUE(pads[2]->device()->available);
    EXPECT_TRUE(manager.initialised);
}

} // namespace
