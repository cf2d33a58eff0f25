// The device list's bindings kept in the system save: saved into the live settings, written
// out as the system image, read back and applied to the devices.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/app/save_data.h"
#include "game/app/saved_bindings.h"
#include "game/save/save_files.h"
#include "tests/media/input_rig.h"

namespace {
namespace kp = kq::platform;

TEST(SavedBindings, RoundTripThroughTheSystemImage) {
    InputRig rig;
    rig.platform.addPad();
    rig.installForPlay();
    const auto active = copyActiveInputDevices();
    ASSERT_EQ(active.size(), 2u);

    SystemSaveImage image{};
    image.config.setDefaults();
    image.bookkeeping.setDefaults();
    InputDeviceEntry keyboard = *active[0];
    keyboard.bindings[7] = {103, u"Q", "KB_Q"};
    InputDeviceEntry pad = *active[1];
    pad.bindings[7] = {178, u"RB", "PAD_RB"};
    saveBindings(0, keyboard, savedBindingArea(image.config));
    saveBindings(1, pad, savedBindingArea(image.config));
    // The settings block's own accessors see the same bytes.
    EXPECT_TRUE(image.config.bindingSlotHoldsNames(1));
    EXPECT_EQ(image.config.bindingKeyName(1, 7), "PAD_RB");
    EXPECT_FALSE(image.config.bindingSlotHoldsNames(2));

    std::vector<std::uint8_t> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    ASSERT_EQ(readSystemSaveImage(bytes.data(), bytes.size(), liveSystemImage()), 0);
    applyLiveSavedBindings();

    EXPECT_EQ(active[0]->bindings[7].code, 103u);
    EXPECT_EQ(active[1]->bindings[7].keyName, "PAD_RB");
    rig.platform.holdKeys({kp::keyLetter('Q')});
    rig.platform.joysticks[0].position.buttons = 1u << 5; // button 6
    rig.step();
    EXPECT_EQ(rig.inputs[0].current.buttons & (INPUT_DECIDE | INPUT_D), INPUT_DECIDE | INPUT_D);
    EXPECT_EQ(rig.inputs[1].current.buttons, INPUT_DECIDE | INPUT_D | INPUT_R);
    liveSystemConfig().setDefaults();
}

} // namespace
