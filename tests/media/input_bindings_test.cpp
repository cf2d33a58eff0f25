// The device list and its bindings over a scripted platform: slots and names, the key-name
// table, the default maps, saving and loading key names, the pressed-key search.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/media/input_rig.h"
#include "tests/support/scripted_input.h"

namespace {
namespace kp = kq::platform;

// The system save's binding area as the settings block lays it out.
struct BindingAreaBytes {
    // Saving and loading write and read these arrays through the area that area() returns, so this
    // object must outlive each SavedBindingArea made from it. Both arrays start zeroed, which
    // means no position is valid yet.
    std::uint8_t valid[BINDING_POSITIONS] = {};
    char names[BINDING_POSITIONS][KEY_NAME_FIELDS_PER_POSITION][KEY_NAME_FIELD_BYTES] = {};
    SavedBindingArea area() { return {valid, names}; }
};

TEST(InputDeviceList, KeyboardThenEveryGamepadWithSlots) {
    InputRig rig;
    // Five pads plus the keyboard are more devices than there are slots to hand out, so the list
    // must also hold entries without one.
    for (int i = 0; i < 5; ++i)
        rig.platform.addPad();
    // Unplugged before the install, so the list is built with this id already missing from the
    // active devices.
    rig.platform.joysticks[1].plugged = false;
    rig.installForPlay();
    const auto list = inputDeviceList();
    ASSERT_EQ(list.size(), 6u);
    // The keyboard takes slot 0 and the first three pads take 1 to 3, the unplugged one included:
    // it keeps slot 2 instead of passing it on. The fourth and fifth pads get none.
    const std::uint32_t slots[] = {0, 1, 2, 3, NO_INPUT_SLOT, NO_INPUT_SLOT};
    const char16_t* names[] = {u"Keyboard",  u"GamePad 1", u"GamePad 2",
                               u"GamePad 3", u"GamePad 4", u"GamePad 5"};
    for (std::size_t j = 0; j < list.size(); ++j) {
        EXPECT_EQ(list[j]->slot, slots[j]) << j;
        EXPECT_EQ(list[j]->name, names[j]) << j;
        ASSERT_TRUE(list[j]->filter);
    }
    EXPECT_EQ(copyActiveInputDevices().size(), 5u) << "the unplugged id is listed, not active";
    EXPECT_EQ(slotsWithVirtualDevice(), (std::vector<int>{0, 1, 2, 3}));

    // Slot 2 reads joystick 1, which is unplugged; slot 1 reads joystick 0.
    rig.platform.joysticks[0].position.buttons = 1u << 1; // PAD_B
    // Joystick 2 is the third pad and so feeds slot 3. It holds the same button as joystick 0, so
    // slots 1 and 3 must show equal bits with an idle slot 2 between them.
    rig.platform.joysticks[2].position.buttons = 1u << 1;
    rig.step();
    EXPECT_EQ(rig.inputs[1].current.buttons, INPUT_CANCEL | INPUT_C);
    EXPECT_EQ(rig.inputs[2].current.buttons, 0u);
    EXPECT_EQ(rig.inputs[3].current.buttons, INPUT_CANCEL | INPUT_C);

    clearInputDeviceList();
    EXPECT_TRUE(inputDeviceList().empty());
    EXPECT_TRUE(copyActiveInputDevices().empty());
}

TEST(InputDeviceList, SlotsWithoutAVirtualDeviceAreSkipped) {
    InputRig rig;
    rig.platform.addPad();
    rig.platform.addPad();
    rig.install();
    ScriptedInput scripted;
    // The slot is replaced before the list is built, because the build hands out slots from the
    // inputs installed at that moment.
    rig.manager.setSlot(1, &scripted); // an input without a virtual device
    rig.manager.directMode = false;
    buildInputDeviceList();
    EXPECT_EQ(slotsWithVirtualDevice(), (std::vector<int>{0, 2, 3}));
    const auto list = inputDeviceList();
    ASSERT_EQ(list.size(), 3u);
    // With slot 1 passed over, the pads move up by one: the first pad lands in slot 2 and the
    // second in slot 3.
    EXPECT_EQ(list[1]->slot, 2u);
    EXPECT_EQ(list[2]->slot, 3u);
    rig.platform.joysticks[1].position.buttons = 1u << 2; // PAD_X on the second pad
    // step(3) gives the buttons of slot 3, which reads the second pad. Slot 2 staying at zero
    // shows that the two pads were not crossed.
    EXPECT_EQ(rig.step(3), INPUT_A);
    EXPECT_EQ(rig.inputs[2].current.buttons, 0u);
}

TEST(InputDeviceList, KeyNameTableAndDefaults) {
    EXPECT_EQ(keyNameRowCount(), 83);
    ASSERT_TRUE(keyNameRowByName("KB_Q"));
    EXPECT_EQ(keyNameRowByName("KB_Q")->code, 103u);
    EXPECT_EQ(keyNameRowByName("kb_q"), nullptr) << "key names are case-sensitive";
    EXPECT_EQ(std::u16string(keyNameRowByCode(118)->displayName), u"\uFF0F");
    EXPECT_EQ(std::string(keyNameRowByCode(172)->keyName), "PAD_LT");
    // A code without a row in the table has no key name to save, so hat directions cannot be
    // bound.
    EXPECT_EQ(keyNameRowByCode(kq::input::CODE_HAT_UP), nullptr);
    EXPECT_EQ(keyNameRowByCode(183), nullptr) << "button 11 cannot be bound";

    InputRig rig;
    rig.platform.addPad();
    rig.installForPlay();
    const auto active = copyActiveInputDevices();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->bindings[7].keyName, "KB_Z");
    // Some actions have no default key. Their binding equals a default-constructed one, not a row
    // with a made-up name.
    EXPECT_EQ(active[0]->bindings[0], InputBinding{});
    EXPECT_EQ(active[1]->bindings[8].keyName, "PAD_LT");
    EXPECT_EQ(active[1]->bindings[8].code, 172u);
    EXPECT_EQ(active[1]->bindings[9], InputBinding{});

    // The triggers: Z above centre is PAD_LT, the emotion button.
    rig.platform.joysticks[0].position.z = 65535;
    EXPECT_EQ(rig.step(1), INPUT_L2);
}

TEST(InputBindings, SaveAndLoadByKeyName) {
    InputRig rig;
    rig.installForPlay();
    // This is a reference to the live entry, not a copy. The returned list is a temporary, but the
    // entry it points to stays in the device list.
    InputDeviceEntry& keyboard = *copyActiveInputDevices()[0];
    BindingAreaBytes bytes;
    keyboard.bindings[4] = {103, u"Q", "KB_Q"};
    // Twenty characters are too long for the field. The save keeps the first 15,
    // "A_VERY_LONG_KEY", and a terminator.
    keyboard.bindings[5].keyName = "A_VERY_LONG_KEY_NAME";
    saveBindings(2, keyboard, bytes.area());
    EXPECT_EQ(bytes.valid[2], 1);
    EXPECT_EQ(bytes.valid[0], 0);
    EXPECT_STREQ(bytes.names[2][4], "KB_Q");
    EXPECT_EQ(std::string(bytes.names[2][5]), "A_VERY_LONG_KEY");
    EXPECT_STREQ(bytes.names[2][0], "");

    // The defaults are put back first, so that a value seen after the next loads can only come
    // from the saved area.
    setDefaultBindings(keyboard);
    loadBindings(0, keyboard, bytes.area()); // position 0 is not valid: nothing changes
    EXPECT_EQ(keyboard.bindings[4].keyName, "KB_A");
    loadBindings(2, keyboard, bytes.area());
    // Only the key name is in the saved area. The code 103 and the display name are looked up
    // again in the key-name table.
    EXPECT_EQ(keyboard.bindings[4].code, 103u);
    EXPECT_EQ(keyboard.bindings[4].displayName, u"Q");
    EXPECT_EQ(keyboard.bindings[5], InputBinding{}) << "a name not in the table";
    EXPECT_EQ(keyboard.bindings[7].keyName, "KB_Z");

    // A damaged field without its terminator binds nothing and is never read past.
    std::memset(bytes.names[2][7], 'K', KEY_NAME_FIELD_BYTES);
    // Five bytes are the four letters and the terminator. This field directly follows the damaged
    // one, so its correct result also shows that one bad field does not stop the rest from
    // loading.
    std::memcpy(bytes.names[2][8], "KB_C", 5);
    loadBindings(2, keyboard, bytes.area());
    EXPECT_EQ(keyboard.bindings[7], InputBinding{});
    EXPECT_EQ(keyboard.bindings[8].code, 89u);

    loadBindings(4, keyboard, bytes.area());
    saveBindings(-1, keyboard, bytes.area());
}

TEST(InputBindings, AppliedSavedBindingsChangeTheMap) {
    InputRig rig;
    rig.installForPlay();
    BindingAreaBytes bytes;
    // A copy this time: the live entry keeps its default bindings, so the new map can only arrive
    // through the saved area.
    InputDeviceEntry keyboard = *copyActiveInputDevices()[0];
    keyboard.bindings[7] = {103, u"Q", "KB_Q"}; // confirm on Q, Z unbound
    // With bindings 7 and 18 both changed no action is left on Z, which the zero further down
    // checks.
    keyboard.bindings[18] = {};
    saveBindings(0, keyboard, bytes.area());
    applySavedBindings(bytes.area());
    rig.platform.holdKeys({kp::keyLetter('Q')});
    EXPECT_EQ(rig.step(), INPUT_DECIDE | INPUT_D);
    // holdKeys adds to the keys already down, so Q has to be released before Z is tried alone.
    rig.platform.releaseAllKeys();
    rig.platform.holdKeys({kp::keyLetter('Z')});
    EXPECT_EQ(rig.step(), 0u);
    rig.platform.releaseAllKeys();
    rig.platform.holdKeys({kp::KEY_RETURN});
    EXPECT_EQ(rig.step(), INPUT_DECIDE | INPUT_D) << "Return confirms whatever the bindings";
}

TEST(InputBindings, EveryIdKeepsAtMostEightCodes) {
    InputRig rig;
    rig.installForPlay();
    InputDeviceEntry& keyboard = *copyActiveInputDevices()[0];
    // Each action gets a code of its own, 87, 88, 89 and so on, so no two bindings can share an
    // entry in a code list.
    for (int i = 0; i < BINDING_COUNT; ++i)
        keyboard.bindings[i] = {static_cast<std::uint32_t>(87 + i), u"", "x"};
    buildDeviceInputMap(keyboard);
    // Actions 4, 9, 10, 12, 13 feed id 22 (A) among the bindings; with the others that feed
    // it the count stays at eight.
    EXPECT_LE(keyboard.filter->digitalCodes(22).count, 8);
    // Binding 7 has code 87 + 7 = 94 here, and Return adds code 18.
    EXPECT_EQ(keyboard.filter->digitalCodes(5).count, 2) << "binding 7 and the fixed Return";
}

TEST(InputBindings, FindPressedBindableKey) {
    InputRig rig;
    rig.platform.addPad();
    rig.installForPlay();
    // A step with nothing held comes first, so that the hat below shows up as a new press.
    rig.step();
    EXPECT_EQ(findPressedBindableKey().entry, nullptr);

    // Angle 0 is up. The search reports the hat so the caller can see that something was pressed,
    // but it has no row in the table and comes back as not bindable with an empty name.
    rig.platform.joysticks[0].position.hat = 0;
    rig.step();
    PressedKey hat = findPressedBindableKey();
    EXPECT_EQ(hat.entry, copyActiveInputDevices()[1]);
    EXPECT_EQ(hat.code, 159u);
    EXPECT_FALSE(hat.bindable);
    EXPECT_TRUE(hat.keyName.empty());

    // The hat is still held from the step before, so it has no press edge and does not compete
    // with the two keys.
    rig.platform.holdKeys({kp::keyLetter('Q'), kp::keyDigit(3)});
    rig.step();
    PressedKey key = findPressedBindableKey();
    EXPECT_EQ(key.entry, copyActiveInputDevices()[0]);
    // Digit 3 has code 80 and Q has 103. Both go down in the same step, and the lower code is
    // returned.
    EXPECT_EQ(key.code, 80u) << "the lowest code first";
    EXPECT_EQ(key.keyName, "KB_3");
    EXPECT_EQ(key.displayName, u"3");
    EXPECT_TRUE(key.bindable);

    // Nothing changes on the platform between the two steps, so the keys stay held but lose their
    // press edge.
    rig.step();
    EXPECT_EQ(findPressedBindableKey().entry, nullptr) << "held, no longer pressed";
}

} // namespace
