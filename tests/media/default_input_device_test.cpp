// The default inputs over a scripted platform: device mode through the bindings' filters,
// direct mode through the joystick masks, the keyboard table and its Return rules, joystick
// claims, and "joystick.ini".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/file_system.h"
#include "engine/core/json.h"
#include "engine/render/graphics_system.h"
#include "tests/media/input_rig.h"
#include "tests/support/small_heaps.h"

namespace {
namespace kp = kq::platform;

// Each case holds one key on a rig of its own, so no key carries over. The second step reads slot
// 1 while the key is still down and must give nothing.
TEST(DefaultInputDeviceMode, DefaultKeyboardBindingsGiveTheirBits) {
    struct Case {
        const char* what;
        int key;
        std::uint32_t bits;
    };
    // A key can carry several bits, as 4 does with three, and two keys can share the same bits, as
    // Z and Return do. The letter D gives nothing here, unlike in direct mode, where it gives
    // INPUT_L.
    const Case cases[] = {
        {"Z", kp::keyLetter('Z'), INPUT_DECIDE | INPUT_D},
        {"X", kp::keyLetter('X'), INPUT_CANCEL | INPUT_C},
        {"Return", kp::KEY_RETURN, INPUT_DECIDE | INPUT_D},
        {"Escape", kp::KEY_ESCAPE, INPUT_CANCEL | INPUT_C},
        {"A", kp::keyLetter('A'), INPUT_A},
        {"4", kp::keyDigit(4), INPUT_A | INPUT_B | INPUT_C},
        {"Space", kp::KEY_SPACE, INPUT_START},
        {"Q", kp::keyLetter('Q'), INPUT_SELECT},
        {"Up", kp::KEY_UP, INPUT_UP},
        {"nothing bound to D", kp::keyLetter('D'), 0},
    };
    for (const Case& c : cases) {
        InputRig rig;
        rig.installForPlay();
        rig.platform.holdKeys({c.key});
        EXPECT_EQ(rig.step(), c.bits) << c.what;
        EXPECT_EQ(rig.step(1), 0u) << c.what << ": only slot 0 reads the keyboard";
    }
}

TEST(DefaultInputDeviceMode, AMovedGamepadBindingMovesItsButton) {
    InputRig rig;
    rig.platform.addPad();
    rig.installForPlay();
    const auto active = copyActiveInputDevices();
    // The keyboard comes first and the pad second, so the pad is entry 1.
    ASSERT_EQ(active.size(), 2u);
    // The list is a copy, but its entries are shared with the active one, so editing this entry
    // changes what the next step reads.
    InputDeviceEntry& pad = *active[1];
    EXPECT_EQ(pad.slot, 1u);
    auto& joystick = rig.platform.joysticks[0].position;

    // Bit n of the position's buttons is button n + 1.
    joystick.buttons = 1u << 0; // button 1: PAD_A
    EXPECT_EQ(rig.step(1), INPUT_DECIDE | INPUT_D);
    joystick.buttons = 1u << 5; // button 6: PAD_RB
    EXPECT_EQ(rig.step(1), INPUT_R);

    pad.bindings[7] = {178, u"RB", "PAD_RB"};
    // Rebuilds the entry's map from its bindings, so that the change above reaches the next step.
    buildDeviceInputMap(pad);
    // Button 6 is still held. It keeps INPUT_R from its own binding and gains the two bits of the
    // binding that was moved onto it.
    EXPECT_EQ(rig.step(1), INPUT_DECIDE | INPUT_D | INPUT_R);
    joystick.buttons = 1u << 0;
    // The moved binding was the one that read button 1, so that button now gives nothing.
    EXPECT_EQ(rig.step(1), 0u);
}

TEST(DefaultInputDeviceMode, TheHatSteersThroughTheFixedCodes) {
    InputRig rig;
    rig.platform.addPad();
    rig.installForPlay();
    // The hat counts hundredths of a degree clockwise from up, so 0 means pushed straight up and
    // not centred.
    rig.platform.joysticks[0].position.hat = 0;
    // The fixed codes feed id 1 (up); hat id 50 has no codes in the list's maps.
    EXPECT_EQ(rig.step(1), INPUT_UP);

    // A virtual device whose filter lists the hat for id 50 gives the hat bit and the merge.
    RRef<kq::input::VirtualDevice> device;
    rig.inputs[1].getVirtualDevice(device);
    ASSERT_TRUE(device);
    copyActiveInputDevices()[1]->filter->addDigitalCode(50, kq::input::CODE_HAT_UP);
    EXPECT_EQ(rig.step(1), INPUT_UP | INPUT_POV_UP);
}

TEST(DefaultInputDeviceMode, EachInputTakesTheNextAvailableGamepad) {
    InputRig rig;
    rig.platform.addPad();
    rig.platform.addPad().plugged = false;
    rig.platform.addPad();
    rig.install();
    // A plain install() leaves direct mode on, so it is switched off here to test virtual devices.
    rig.manager.directMode = false;
    // Without the device list the filters are empty: check the pairing only.
    RRef<kq::input::VirtualDevice> first, second, third;
    // The inputs are asked in order, and a pad given to one is not given to the next. With pad 1
    // unplugged, pads 0 and 2 go to the first two inputs and the third has none.
    rig.inputs[0].getVirtualDevice(first);
    rig.inputs[1].getVirtualDevice(second);
    rig.inputs[2].getVirtualDevice(third);
    EXPECT_EQ(first->pairCount(), 2u) << "keyboard and pad 0";
    EXPECT_EQ(second->pairCount(), 1u) << "pad 2 (pad 1 is unplugged)";
    EXPECT_EQ(third->pairCount(), 0u);
}

TEST(DefaultInputClaims, TwoInputsNeverTakeTheSameJoystick) {
    InputRig rig;
    rig.platform.addPad().plugged = false;
    rig.platform.addPad();
    rig.platform.addPad();
    rig.install();
    // Joystick 0 is unplugged, so the ids start at 1. An input that finds no free joystick reports
    // -1.
    EXPECT_EQ(rig.inputs[0].boundJoystickId(), 1);
    EXPECT_EQ(rig.inputs[1].boundJoystickId(), 2);
    EXPECT_EQ(rig.inputs[2].boundJoystickId(), -1);
    EXPECT_EQ(rig.inputs[3].boundJoystickId(), -1);
    EXPECT_TRUE(rig.inputs[0].keyboardAndMouse());
    EXPECT_FALSE(rig.inputs[1].keyboardAndMouse());
}

TEST(DefaultInputDirectMode, AHatAtFortyFiveDegreesSetsUpAndRight) {
    InputRig rig;
    rig.platform.addPad().position.hat = 4500;
    rig.install();
    ASSERT_TRUE(rig.manager.directMode);
    // Each hat direction gives its own INPUT_POV bit and also the plain direction bit, so one
    // diagonal makes four bits.
    EXPECT_EQ(rig.step(), INPUT_POV_UP | INPUT_POV_RIGHT | INPUT_UP | INPUT_RIGHT);
}

TEST(DefaultInputDirectMode, JoystickMasksThirdsAndSticks) {
    InputRig rig;
    auto& pad = rig.platform.addPad();
    pad.position.buttons = (1u << 0) | (1u << 3); // buttons 1 and 4: A and Y masks
    // The axes run from 0 to 65535. The lowest third counts as left or up and the highest third as
    // right or down.
    pad.position.x = 0;                           // low third
    pad.position.y = 65535;                       // high third
    pad.position.z = 65535;                       // Z high third: bit 21, the L2 mask
    rig.install();
    // The stick bits are merged into the plain directions, so the stick's left and down each
    // appear twice.
    EXPECT_EQ(rig.step(), INPUT_DECIDE | INPUT_D | INPUT_B | INPUT_L2 | INPUT_LSTICK_LEFT |
                              INPUT_LSTICK_DOWN | INPUT_LEFT | INPUT_DOWN);
    // The digital bits above come from the pad, while the analogue value is the keyboard's, and no
    // numeric key is held yet.
    EXPECT_FLOAT_EQ(rig.inputs[0].current.stickY, 0.0f) << "the keyboard's stick overwrites it";
    EXPECT_FLOAT_EQ(rig.inputs[0].current.stickRX, 0.0f) << "U at its centre";
    // The keyboard's numeric pad gives the stick values.
    rig.platform.holdKeys({kp::KEY_NUMPAD_0 + 8});
    rig.step();
    // Numeric pad 8 pushes the stick up, and up is negative.
    EXPECT_FLOAT_EQ(rig.inputs[0].current.stickY, -1.0f);
    EXPECT_FLOAT_EQ(rig.inputs[0].current.stickX, 0.0f);
}

TEST(DefaultInputDirectMode, ReturnRules) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::uint32_t bits;
    };
    // Shift or D held with Return takes away the decide bits. Ctrl brings them back in both cases,
    // and Alt does so for Shift. D adds INPUT_L whether or not Ctrl is held.
    const Case cases[] = {
        {"Return", {kp::KEY_RETURN}, INPUT_DECIDE | INPUT_D},
        {"Shift+Return", {kp::KEY_LEFT_SHIFT, kp::KEY_RETURN}, 0},
        {"Ctrl+Shift+Return",
         {kp::KEY_LEFT_CTRL, kp::KEY_RIGHT_SHIFT, kp::KEY_RETURN},
         INPUT_DECIDE | INPUT_D},
        {"Alt+Shift+Return",
         {kp::KEY_LEFT_ALT, kp::KEY_LEFT_SHIFT, kp::KEY_RETURN},
         INPUT_DECIDE | INPUT_D},
        {"D+Return", {kp::keyLetter('D'), kp::KEY_RETURN}, INPUT_L},
        {"Ctrl+D+Return",
         {kp::KEY_LEFT_CTRL, kp::keyLetter('D'), kp::KEY_RETURN},
         INPUT_L | INPUT_DECIDE | INPUT_D},
        {"Escape", {kp::KEY_ESCAPE}, INPUT_CANCEL | INPUT_C},
        {"S and 2", {kp::keyLetter('S'), kp::keyDigit(2)}, INPUT_A | INPUT_SELECT},
    };
    for (const Case& c : cases) {
        InputRig rig;
        rig.install();
        for (int key : c.keys)
            rig.platform.keys.down[key] = true;
        EXPECT_EQ(rig.step(), c.bits) << c.what;
    }
}

TEST(DefaultInputDirectMode, AltReturnRaisesTheFullScreenEdgeOnItsFirstStepOnly) {
    InputRig rig;
    rig.install();
    rig.platform.holdKeys({kp::KEY_LEFT_ALT, kp::KEY_RETURN});
    for (int stepIndex = 0; stepIndex < 4; ++stepIndex) {
        // While Alt and Return are held the game gets no bits at all, so switching the screen mode
        // does not also decide something in a menu.
        EXPECT_EQ(rig.step(), 0u) << stepIndex;
        EXPECT_EQ(rig.manager.toggleFullscreenPressed, stepIndex == 0) << stepIndex;
    }
}

TEST(DefaultInputDirectMode, TheDirectKeyboardRaisesTheEdgeItself) {
    ScriptedInputPlatform platform;
    platform.holdKeys({kp::KEY_RIGHT_ALT, kp::KEY_RETURN});
    // Carries the state of the last read into the next one. The caller must keep it between reads:
    // starting from false each time would raise an edge on each read while the keys are down.
    bool altReturnHeld = false;
    const bool edges[] = {true, false, false};
    for (bool edge : edges) {
        const DirectKeyboard keys = readDirectKeyboard(altReturnHeld);
        EXPECT_EQ(keys.buttons, 0u);
        EXPECT_EQ(keys.fullscreenEdge, edge);
    }
    platform.releaseAllKeys();
    // This read with the keys up is needed, because it clears the held state so that the next
    // press counts as new.
    EXPECT_FALSE(readDirectKeyboard(altReturnHeld).fullscreenEdge);
    platform.holdKeys({kp::KEY_LEFT_ALT, kp::KEY_RETURN});
    EXPECT_TRUE(readDirectKeyboard(altReturnHeld).fullscreenEdge) << "a new press, a new edge";
}

TEST(DefaultInputDirectMode, ATapBetweenStepsCountsForTheArrows) {
    InputRig rig;
    rig.install();
    // Pressed and released before the step, so the key is no longer down when the step reads it.
    rig.platform.tap(kp::KEY_LEFT);
    rig.platform.tap(kp::keyLetter('S')); // only arrows and the numeric pad count taps
    EXPECT_EQ(rig.step(), INPUT_POV_LEFT | INPUT_LEFT);
    // The step before used the tap up, so it counts once only.
    EXPECT_EQ(rig.step(), 0u);
}

TEST(DefaultInputDirectMode, NothingWhileTheWindowIsInTheBackground) {
    InputRig rig;
    rig.platform.addPad().position.buttons = 1;
    rig.install();
    // A pad button and a key are both held, so the lost focus must silence both sources.
    rig.platform.holdKeys({kp::keyLetter('X')});
    rig.platform.focused = false;
    EXPECT_EQ(rig.step(), 0u);
}

TEST(DefaultInputDirectMode, ThePointerOnTheLayout) {
    InputRig rig;
    rig.install();
    // Without a graphics system there is no layout to map the cursor to, so the result is empty.
    EXPECT_FALSE(pointerPosition(0)) << "no graphics system";
    RGraphicsSystem graphics;
    const LayoutRect layout{0, 0, 1280, 720};
    ASSERT_TRUE(graphics.setScreenLayout(std::span(&layout, 1)));
    // The window shows the 1280 by 720 layout at half size, so a cursor position maps as (330 -
    // 10) * 2 = 640 across and (200 - 20) * 2 = 360 down.
    graphics.setWindowRect(0, WindowRect{10, 20, 640, 360});
    rig.platform.cursorX = 330; // 320 pixels into the viewport: the layout's middle
    rig.platform.cursorY = 200;
    const std::optional<PointerPosition> at = pointerPosition(0);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->x, 640);
    EXPECT_EQ(at->y, 360);

    rig.platform.pointerDown = true;
    rig.step();
    EXPECT_EQ(rig.inputs[0].current.pointerDown, 1u);
    EXPECT_EQ(rig.inputs[0].current.pointerX, 640);
    // Dragged out of the layout: still down; pressed out of it: ignored.
    rig.platform.cursorX = 700;
    // A cursor at 700 maps to (700 - 10) * 2 = 1380, beyond the layout's width of 1280. The press
    // began inside, so it stays down.
    rig.step();
    EXPECT_EQ(rig.inputs[0].current.pointerDown, 1u);
    rig.platform.pointerDown = false;
    // A step with the button up ends the drag. Without it the next press would look like the old
    // one continuing.
    rig.step();
    rig.platform.pointerDown = true;
    rig.step();
    EXPECT_EQ(rig.inputs[0].current.pointerDown, 0u);
    rig.platform.cursorReadable = false;
    rig.platform.cursorX = 330;
    rig.step();
    EXPECT_EQ(rig.inputs[0].current.pointerDown, 0u) << "no cursor reading";
}

TEST(DefaultInputJoystickConfig, ButtonMaskTexts) {
    struct Case {
        const char16_t* text;
        const char16_t* fallback;
        std::uint32_t mask;
    };
    // A valid text has nine characters, and its last two are digits from 00 to 31 that give the
    // bit to set: 05 gives 1 << 5, which is 0x20. The first seven characters are not compared. If
    // the text is not valid, the fallback is read by the same rule, and if that fails too the mask
    // is 0.
    const Case cases[] = {
        {u"BUTTON_05", u"", 0x20},
        {u"xxxxxxx05", u"", 0x20},
        {u"BUTTON05", u"", 0},
        {u"BUTTON_32", u"", 0},
        {u"BUTTON_31", u"", 0x80000000u},
        {u"BUTTON_00", u"", 1},
        {u"BUTTON_5x", u"", 0},
        {u"", u"", 0},
        {u"BUTTON_0005", u"", 0},
        {u"bad", u"BUTTON_03", 0x8},
        {u"bad", u"bad", 0},
    };
    // The path converts the UTF-16 text to a narrow string for the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(parseButtonMask(c.text, c.fallback), c.mask)
            << std::filesystem::path(std::u16string(c.text)).string();
}

// "joystick.ini" fixtures in a fresh working directory.
class JoystickConfigFile : public ::testing::Test {
protected:
    // Each test works in a folder that carries its name, and the file system starts there, so
    // "joystick.ini" is found in that folder. If the start fails, the test body is skipped but
    // TearDown() still runs.
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() /
            ("kq-joystick-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(files.start(folder.u16string()));
        publishFileSystem(&files);
        rig.platform.addPad();
        rig.platform.addPad();
        // With two pads plugged in, inputs 0 and 1 begin with joysticks 0 and 1. The tests compare
        // against this state.
        rig.install();
    }
    void TearDown() override {
        files.stop();
        std::filesystem::remove_all(folder);
    }

    void writeDocument(const RVariant& root, TextEncoding encoding, bool byteOrderMark) {
        const RRef<RMemBlock> block =
            writeJsonDocument(root, false, u"\r\n", std::nullopt, false, byteOrderMark, encoding);
        ASSERT_TRUE(block);
        // Binary mode keeps the bytes as encoded. Text mode on Windows would put a single byte
        // before each line feed and break the two-byte units of UTF-16.
        std::ofstream out(folder / "joystick.ini", std::ios::binary);
        out.write(reinterpret_cast<const char*>(block->data()),
                  static_cast<std::streamsize>(block->size()));
    }
    // Writes the text as it is, so that broken JSON can be tested, which writeDocument() cannot
    // produce.
    void writeText(const std::string& text) {
        std::ofstream out(folder / "joystick.ini", std::ios::binary);
        out << text;
    }

    // Builds one input's section with a chosen joystick and A button. B is fixed at BUTTON_03, and
    // the other keys are left out on purpose to see what an absent key gives.
    static RVariant section(std::int32_t joystickId, std::u16string_view keyA) {
        RVariant table;
        table.setEmptyTable();
        table.set(u"JOYSTICK_ID", RVariant(joystickId));
        table.set(u"KEY_A", RVariant(keyA));
        table.set(u"KEY_B", RVariant(u"BUTTON_03"));
        return table;
    }

    // Declared first and so destroyed last, after the file system and the rig.
    SmallHeaps heaps;
    std::filesystem::path folder;
    RFileSystem files;
    InputRig rig;
};

TEST_F(JoystickConfigFile, SectionsBindJoysticksAndMasks) {
    RVariant root;
    root.setEmptyTable();
    // Before the load joystick 1 belongs to input 1; the file hands it to input 0.
    root.set(u"INPUT_00", section(1, u"BUTTON_05"));
    root.set(u"INPUT_01", section(7, u"BUTTON5")); // joystick 7 does not answer
    // A section that is not a table is skipped, and its input keeps what it had.
    root.set(u"INPUT_02", RVariant(false));
    root.set(u"INPUT_04", section(0, u"BUTTON_09")); // slot 4 holds no input
    writeDocument(root, TEXT_ENCODING_UTF16LE, true);
    EXPECT_TRUE(loadJoystickConfig(u"joystick.ini"));

    EXPECT_EQ(rig.inputs[0].boundJoystickId(), 1);
    EXPECT_EQ(rig.inputs[0].buttonMask(DIRECT_A), 0x20u);
    EXPECT_EQ(rig.inputs[0].buttonMask(DIRECT_B), 0x8u);
    EXPECT_EQ(rig.inputs[0].buttonMask(DIRECT_START), 0u) << "an absent key gives 0";
    EXPECT_EQ(rig.inputs[1].boundJoystickId(), -1);
    EXPECT_EQ(rig.inputs[1].buttonMask(DIRECT_A), 0u);
    EXPECT_EQ(rig.inputs[2].boundJoystickId(), -1) << "left as it was";
    EXPECT_EQ(rig.inputs[2].buttonMask(DIRECT_A), 0x2u) << "left as it was";

    // Slot 0 now reads joystick 1 with button 6 as A.
    rig.platform.joysticks[1].position.buttons = 1u << 4;
    // Mask bit n answers to bit n - 1 of the position's buttons. The configured mask 0x20 is bit
    // 5, so holding bit 4 gives A, just as the default 0x2 answers to bit 0.
    EXPECT_EQ(rig.step(), INPUT_DECIDE | INPUT_D);
}

TEST_F(JoystickConfigFile, MissingOrMalformedFilesChangeNothing) {
    EXPECT_FALSE(loadJoystickConfig(u"joystick.ini"));
    // The document breaks off inside its first section. The name and joystick id before the break
    // are readable, yet nothing of them may be applied.
    writeText("{ \"INPUT_00\": { \"JOYSTICK_ID\": 1, ");
    EXPECT_FALSE(loadJoystickConfig(u"joystick.ini"));
    // Valid JSON, but the top level is an array and not a table of sections.
    writeText("[ 1, 2 ]");
    EXPECT_FALSE(loadJoystickConfig(u"joystick.ini"));
    // The values from the install are still in place after three refused loads.
    EXPECT_EQ(rig.inputs[0].boundJoystickId(), 0);
    EXPECT_EQ(rig.inputs[1].boundJoystickId(), 1);
    EXPECT_EQ(rig.inputs[0].buttonMask(DIRECT_A), 0x2u);

    RVariant notText;
    notText.setEmptyTable();
    notText.set(u"JOYSTICK_ID", RVariant(u"1"));
    // A number where a button text belongs: it gives mask 0, not the mask of BUTTON_05.
    notText.set(u"KEY_A", RVariant(5));
    RVariant root;
    root.setEmptyTable();
    root.set(u"INPUT_00", notText);
    // UTF-8 without a byte order mark, where the test above uses UTF-16 with one, so both forms
    // are read.
    writeDocument(root, TEXT_ENCODING_UTF8, false);
    EXPECT_TRUE(loadJoystickConfig(u"joystick.ini"));
    EXPECT_EQ(rig.inputs[0].boundJoystickId(), 1) << "the id text reads as a number";
    EXPECT_EQ(rig.inputs[0].buttonMask(DIRECT_A), 0u);
}

} // namespace
