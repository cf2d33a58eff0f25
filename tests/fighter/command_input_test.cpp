// The command input record: step sequences through push (button delay, merged presses,
// cancelled opposites, consumption), the buffered press and direction tests, input lock, the
// facing bits, the history lengths and the default device-to-game mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/fighter/command_input.h"

namespace command_input_tests {

// Buttons 1 to 5 are the ones push holds back by a step. Directions and the higher buttons go
// through at once.
constexpr std::uint32_t B1 = CommandInput::BUTTON_1;
constexpr std::uint32_t B2 = CommandInput::BUTTON_2;
constexpr std::uint32_t B3 = CommandInput::BUTTON_3;
constexpr std::uint32_t B5 = CommandInput::BUTTON_5;
constexpr std::uint32_t UP = CommandInput::DIRECTION_UP;
constexpr std::uint32_t DOWN = CommandInput::DIRECTION_DOWN;
constexpr std::uint32_t LEFT = CommandInput::DIRECTION_LEFT;
constexpr std::uint32_t RIGHT = CommandInput::DIRECTION_RIGHT;

// The order matches the arguments of push, and rows that leave out the repeat word get 0.
struct Words {
    std::uint32_t held = 0;
    std::uint32_t pressed = 0;
    std::uint32_t released = 0;
    std::uint32_t repeat = 0;
};

// Words a device would report for a held word after another.
struct Device {
    CommandInput input;
    // The held word of the previous step, from which the next press and release words are worked
    // out.
    std::uint32_t last = 0;
    // Going from B1 to B1 | B2 reports B2 as pressed and nothing as released. The old word is
    // replaced only after the push, because both edges are computed from it. The repeat word is
    // always 0 here.
    void step(std::uint32_t held, bool facingLeft = false) {
        input.push(held, held & ~last, last & ~held, 0, facingLeft);
        last = held;
    }
    // Pushes the same held word again, so there are no new edges, but the histories still move on
    // by one entry per step.
    void idle(int steps) {
        for (int i = 0; i < steps; ++i)
            step(last);
    }
};

// The first three words are what the record shows after the button delay; the raw words are
// undelayed, with opposites already cancelled. leftCode is the direction that was just departed
// from, not the left direction.
struct Expected {
    std::uint32_t held;
    std::uint32_t pressed;
    std::uint32_t released;
    std::uint8_t directionCode;
    std::uint8_t enteredCode;
    std::uint8_t leftCode;
    std::uint32_t rawPressed;
    std::uint32_t rawReleased;
    std::uint32_t repeat;
};

// All steps go into one fresh record, and the expectation describes it after the last step only.
struct PushCase {
    const char* name;
    std::vector<Words> steps;
    Expected after;
};

TEST(CommandInputPush, StepSequences) {
    // B1 followed at once by B2 shows both as pressed on the second step, while held still lags at
    // B1. With an idle step between them, B1 has already been shown and B2 waits for its own next
    // step. In push, enteredCode follows a change of the direction code rather than the pressed
    // word: when UP is held but UP and DOWN are both reported pressed, pressed becomes 0 and the
    // entered code is still up. Opposites in held also clear that pair from pressed, but a release
    // is kept.
    const PushCase cases[] = {
        {"a button alone is not seen on its own step", {{B1, B1, 0}}, {0, 0, 0, 0, 0, 0, B1, 0, 0}},
        {"a button alone shows one step late",
         {{B1, B1, 0}, {B1, 0, 0}},
         {B1, B1, 0, 0, 0, 0, 0, 0, 0}},
        {"button 5 is delayed too", {{B5, B5, 0}, {B5, 0, 0}}, {B5, B5, 0, 0, 0, 0, 0, 0, 0}},
        {"a direction shows at once",
         {{DOWN, DOWN, 0}},
         {DOWN, DOWN, 0, INPUT_CODE_DOWN, INPUT_CODE_DOWN, 0, DOWN, 0, 0}},
        {"directions now, buttons later in the same word",
         {{DOWN | B1, DOWN | B1, 0}},
         {DOWN, DOWN, 0, INPUT_CODE_DOWN, INPUT_CODE_DOWN, 0, DOWN | B1, 0, 0}},
        {"buttons 6 to 8 are not delayed",
         {{0x200, 0x200, 0}},
         {0x200, 0x200, 0, 0, 0, 0, 0x200, 0, 0}},
        {"presses on consecutive steps merge on the second",
         {{B1, B1, 0}, {B1 | B2, B2, 0}},
         {B1, B1 | B2, 0, 0, 0, 0, B1 | B2, 0, 0}},
        {"presses two steps apart do not merge",
         {{B1, B1, 0}, {B1, 0, 0}, {B1 | B2, B2, 0}},
         {B1, 0, 0, 0, 0, 0, B2, 0, 0}},
        {"releases on consecutive steps merge",
         {{B1 | B2, B1 | B2, 0}, {B2, 0, B1}, {0, 0, B2}},
         {B2, 0, B1 | B2, 0, 0, 0, 0, B1 | B2, 0}},
        {"the codes are those of the undelayed step",
         {{DOWN, DOWN, 0}, {DOWN | RIGHT | B1, RIGHT | B1, 0}},
         {DOWN | RIGHT, RIGHT, 0, INPUT_CODE_DOWN_RIGHT, INPUT_CODE_DOWN_RIGHT, INPUT_CODE_DOWN,
          RIGHT | B1, 0, 0}},
        {"left and right held together cancel, released is kept",
         {{LEFT, LEFT, 0}, {LEFT | RIGHT, RIGHT, LEFT, LEFT | RIGHT}},
         {0, 0, LEFT, 0, 0, INPUT_CODE_LEFT, 0, LEFT, 0}},
        {"up and down held together cancel but keep the other directions",
         {{UP | DOWN | LEFT, UP | DOWN | LEFT, 0, UP | DOWN}},
         {LEFT, LEFT, 0, INPUT_CODE_LEFT, INPUT_CODE_LEFT, 0, LEFT, 0, 0}},
        {"both pressed without both held leave pressed only",
         {{UP, UP | DOWN, 0, UP | DOWN}},
         {UP, 0, 0, INPUT_CODE_UP, INPUT_CODE_UP, 0, 0, 0, 0}},
        {"opposite repeats alone leave repeat only",
         {{UP, UP, 0, LEFT | RIGHT | UP}},
         {UP, UP, 0, INPUT_CODE_UP, INPUT_CODE_UP, 0, UP, 0, UP}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each row, since the delay and the merging depend on earlier steps.
        CommandInput input;
        for (const Words& w : c.steps)
            input.push(w.held, w.pressed, w.released, w.repeat, false);
        EXPECT_EQ(input.held, c.after.held);
        EXPECT_EQ(input.pressed, c.after.pressed);
        EXPECT_EQ(input.released, c.after.released);
        EXPECT_EQ(input.directionCode, c.after.directionCode);
        EXPECT_EQ(input.enteredCode, c.after.enteredCode);
        EXPECT_EQ(input.leftCode, c.after.leftCode);
        EXPECT_EQ(input.rawPressed, c.after.rawPressed);
        EXPECT_EQ(input.rawReleased, c.after.rawReleased);
        EXPECT_EQ(input.repeatWord, c.after.repeat);
        // Both histories and raw entry 0 take the step as recorded.
        const InputStepEntry& newest = input.history[0];
        // Entry 0 is the newest. Of the raw entry only the direction code is compared, as
        // directions are not delayed and so agree with the delayed record.
        EXPECT_EQ(newest.held, input.held);
        EXPECT_EQ(newest.pressed, input.pressed);
        EXPECT_EQ(newest.released, input.released);
        EXPECT_EQ(newest.directionCode, input.directionCode);
        EXPECT_EQ(input.shortHistory[0].pressed, input.pressed);
        EXPECT_EQ(input.raw[0].directionCode, input.directionCode);
    }
}

// After the first step B1 is still held back, so nothing counts as pressed. The second step shows
// B1 | B2 together. wasPressedRecently needs all the bits asked for, while anyPressedRecently is
// content with B2 out of B3 | B2.
TEST(CommandInputPush, ConsecutivePressesAreRecentTogetherOnlyOnTheSecondStep) {
    Device device;
    device.step(B1);
    EXPECT_FALSE(device.input.wasPressedRecently(B1 | B2));
    device.step(B1 | B2);
    EXPECT_TRUE(device.input.wasPressedRecently(B1 | B2));
    EXPECT_TRUE(device.input.anyPressedRecently(B3 | B2));
    EXPECT_FALSE(device.input.anyPressedRecently(B3));
}

TEST(CommandInputPush, ARecentPressIsTheCurrentStepOrTheFourBefore) {
    // The press is seen on the step after the device reported it; k steps later it is k back.
    for (int back = 0; back <= 6; ++back) {
        SCOPED_TRACE(back);
        Device device;
        device.step(B3);
        // Letting go at once does not lose the press: this step is the one that shows it, so it
        // counts as zero steps back.
        device.step(0);
        device.idle(back);
        // With 4 idle steps the press is still found and with 5 it is gone; the loop runs to 6 to
        // cover both sides of the edge.
        EXPECT_EQ(device.input.wasPressedRecently(B3), back <= 4);
        EXPECT_EQ(device.input.anyPressedRecently(B3 | B1), back <= 4);
    }
}

// Runs the same presses with and without the clear. Without it, B2 appears once more on the third
// step because its own delay ends there.
TEST(CommandInputPush, ClearShortHistoryKeepsStartedPressesFromTheNextStep) {
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "after clearShortHistory" : "without it");
        Device device;
        device.step(B1);
        device.step(B1 | B2);
        ASSERT_EQ(device.input.pressed, B1 | B2);
        if (cleared) {
            device.input.clearShortHistory();
            // The clear marks both started buttons as consumed. Emptying the entries alone would
            // not be enough, since the delayed B2 would come back on the next push.
            EXPECT_EQ(device.input.consumedMask, B1 | B2);
            for (const InputStepEntry& entry : device.input.shortHistory)
                EXPECT_EQ(entry.pressed, 0u);
        }
        device.step(B1 | B2);
        EXPECT_EQ(device.input.pressed, cleared ? 0u : B2);
        // Without the clear, B1 is still found in the entry one step back.
        EXPECT_EQ(device.input.wasPressedRecently(B1), !cleared);
        // The mask lasts for one push, so a later press of the same buttons is not swallowed.
        EXPECT_EQ(device.input.consumedMask, 0u);
    }
}

TEST(CommandInputPush, ConsumptionTakesOnlyButtonsOneToFiveFromThisStepToo) {
    CommandInput input;
    // Mixes a button from 1 to 5 with a direction and a higher button; only B3 may be taken out.
    input.consumedMask = B3 | LEFT | 0x200;
    input.push(B3 | LEFT | 0x200, B3 | LEFT | 0x200, 0, 0, false);
    EXPECT_EQ(input.rawPressed, LEFT | 0x200);
    // This is the step on which a delayed B3 would show, so it proves that the press was dropped
    // and not just postponed.
    input.push(B3 | LEFT | 0x200, 0, 0, 0, false);
    EXPECT_EQ(input.pressed & B3, 0u);
}

// The lock affects the questions asked of the record, not the recording: delay, merging and
// direction codes go on as usual, and B1 and B2 still merge on the second step.
TEST(CommandInputPush, InputLockFailsEveryTestWhileTheHistoryFills) {
    Device device;
    device.input.flags |= CommandInput::FLAG_INPUT_LOCK;
    device.step(DOWN | B1);
    device.step(DOWN | B1 | B2);
    const CommandInput& input = device.input;
    EXPECT_EQ(input.pressed, B1 | B2);
    EXPECT_EQ(input.directionCode, INPUT_CODE_DOWN);
    EXPECT_FALSE(input.wasPressedRecently(B1));
    EXPECT_FALSE(input.anyPressedRecently(B1 | B2));
    EXPECT_FALSE(input.isDirectionHeld(INPUT_CODE_DOWN));
    EXPECT_FALSE(input.isDirectionEntered(0));
    EXPECT_EQ(input.history[0].pressed, B1 | B2);
    EXPECT_EQ(input.history[1].directionCode, INPUT_CODE_DOWN);
    // History entries carry the facing bit only, never the lock.
    EXPECT_EQ(input.history[0].flags, 0);
    EXPECT_EQ(input.shortHistory[0].flags, 0);
    EXPECT_NE(input.flags & CommandInput::FLAG_INPUT_LOCK, 0);
}

// A diagonal has a code of its own and does not contain the codes of its two directions, so
// DOWN_RIGHT does not satisfy a test for DOWN. Combining two codes asks for both at once, not for
// either.
TEST(CommandInputPush, DirectionTestsNeedEveryBitOfTheCode) {
    Device device;
    device.step(DOWN);
    device.step(DOWN | RIGHT);
    EXPECT_TRUE(device.input.isDirectionHeld(INPUT_CODE_DOWN_RIGHT));
    EXPECT_FALSE(device.input.isDirectionHeld(INPUT_CODE_DOWN));
    EXPECT_FALSE(device.input.isDirectionHeld(INPUT_CODE_DOWN_RIGHT | INPUT_CODE_DOWN));
    EXPECT_TRUE(device.input.isDirectionEntered(INPUT_CODE_DOWN_RIGHT));
    // The direction is unchanged, so it is still held but no longer entered: entering lasts for a
    // single step.
    device.step(DOWN | RIGHT);
    EXPECT_TRUE(device.input.isDirectionHeld(INPUT_CODE_DOWN_RIGHT));
    EXPECT_FALSE(device.input.isDirectionEntered(INPUT_CODE_DOWN_RIGHT));
}

TEST(CommandInputPush, TheHistoriesKeepTheirNewestEntries) {
    // Held words above the direction bits pass through untouched, so each step is numbered.
    CommandInput input;
    // Entry n holds step 121 - n: entry 119 is step 2, entry 9 is step 112 and entry 2 is step
    // 119. Shifting by 17 keeps the number clear of the direction bits, where opposites would
    // cancel and spoil it.
    for (std::uint32_t step = 1; step <= 121; ++step)
        input.push(step << 17, 0, 0, 0, false);
    EXPECT_EQ(input.history[0].held, 121u << 17);
    EXPECT_EQ(input.history[119].held, 2u << 17);
    EXPECT_EQ(input.shortHistory[9].held, 112u << 17);
    EXPECT_EQ(input.raw[2].held, 119u << 17);
}

// The stored bit is the facing passed in, flipped when the invert bit is set: facing left is
// stored as 1 normally and as 0 when inverted.
TEST(CommandInputFacing, TheInvertBitInvertsEveryStoredFacing) {
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        CommandInput input;
        if (invert)
            input.flags |= CommandInput::FLAG_FACING_INVERT;
        const std::uint8_t left = invert ? 0 : 1;
        const std::uint8_t right = invert ? 1 : 0;
        input.push(0, 0, 0, 0, true);
        EXPECT_EQ(input.flags & 1, left);
        EXPECT_EQ(input.history[0].flags, left);
        EXPECT_EQ(input.shortHistory[0].flags, left);
        EXPECT_EQ(input.raw[0].flags, left);
        // setFacing changes the current flags only, so entries already recorded keep the facing
        // they were pushed with.
        input.setFacing(false);
        EXPECT_EQ(input.flags & 1, right);
        EXPECT_EQ(input.history[0].flags, left);
        // This one rewrites the facing in both histories and the raw entries as well.
        input.setFacingEverywhere(false);
        EXPECT_EQ(input.flags & 1, right);
        EXPECT_EQ(input.history[0].flags, right);
        EXPECT_EQ(input.shortHistory[0].flags, right);
        EXPECT_EQ(input.raw[0].flags, right);
        // Changing the facing must leave the invert bit itself as it was.
        EXPECT_EQ(input.flags & CommandInput::FLAG_FACING_INVERT,
                  invert ? CommandInput::FLAG_FACING_INVERT : 0);
    }
}

// Here the words are filled in by hand and the codes are computed from them. Unlike push, the
// entered code comes from the pressed word alone, so holding DOWN | LEFT with LEFT pressed gives
// down-left as direction but left as entered.
TEST(CommandInputDerived, DeriveSetsTheFlagAndKeepsLeftCodeUntilTheNextPush) {
    CommandInput input;
    input.held = DOWN | LEFT | B1;
    input.pressed = LEFT | B1;
    // An arbitrary marker that shows whether the call touches leftCode.
    input.leftCode = 0x55;
    input.deriveDirectionCodes();
    EXPECT_NE(input.flags & CommandInput::FLAG_CODES_DERIVED, 0);
    EXPECT_EQ(input.directionCode, INPUT_CODE_DOWN_LEFT);
    EXPECT_EQ(input.enteredCode, INPUT_CODE_LEFT);
    EXPECT_EQ(input.leftCode, 0x55);
    input.push(0, 0, 0, 0, false);
    EXPECT_EQ(input.flags & CommandInput::FLAG_CODES_DERIVED, 0);
}

TEST(CommandInputReset, ResetClearsEverythingButTheFlags) {
    Device device;
    // Fills the words, codes and histories first, so that the reset has something to clear.
    device.step(B1 | DOWN);
    device.step(B2);
    device.input.consumedMask = B1;
    device.input.flags |= CommandInput::FLAG_FACING_INVERT | CommandInput::FLAG_INPUT_LOCK;
    const std::uint8_t flags = device.input.flags;
    device.input.reset();
    // A default record with the saved flags put in is what reset must produce, and the comparison
    // covers the whole object, histories included.
    CommandInput expected;
    expected.flags = flags;
    EXPECT_EQ(std::memcmp(&device.input, &expected, sizeof(CommandInput)), 0);
}

// Buttons in the word are ignored. With contradictory directions the later check wins: LEFT |
// RIGHT gives right, UP | DOWN gives down and all four give down-right. push cancels opposites
// held together, so such words matter only to direct callers.
TEST(CommandInputCodes, EachLaterMatchOverwrites) {
    const struct {
        std::uint32_t word;
        std::uint8_t code;
    } cases[] = {
        {0, INPUT_CODE_NEUTRAL},
        {LEFT, INPUT_CODE_LEFT},
        {RIGHT | B1, INPUT_CODE_RIGHT},
        {UP, INPUT_CODE_UP},
        {DOWN, INPUT_CODE_DOWN},
        {UP | LEFT, INPUT_CODE_UP_LEFT},
        {DOWN | LEFT, INPUT_CODE_DOWN_LEFT},
        {UP | RIGHT, INPUT_CODE_UP_RIGHT},
        {DOWN | RIGHT, INPUT_CODE_DOWN_RIGHT},
        {LEFT | RIGHT, INPUT_CODE_RIGHT},
        {UP | DOWN, INPUT_CODE_DOWN},
        {UP | DOWN | LEFT | RIGHT, INPUT_CODE_DOWN_RIGHT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionCodeOf(c.word), c.code) << std::hex << c.word;
        // Mirroring twice must return the same code, neutral included.
        EXPECT_EQ(mirrorDirectionCode(mirrorDirectionCode(c.code)), c.code);
    }
    EXPECT_EQ(mirrorDirectionCode(INPUT_CODE_DOWN_LEFT), INPUT_CODE_DOWN_RIGHT);
    // Combined codes are mirrored bit by bit, so each part changes sides on its own.
    EXPECT_EQ(mirrorDirectionCode(INPUT_CODE_LEFT | INPUT_CODE_UP_RIGHT),
              INPUT_CODE_RIGHT | INPUT_CODE_UP_LEFT);
}

// Each single bit is checked alone, including those that map to nothing and are dropped. The last
// row shows that several bits add up: 0x18 is 0x10 and 0x8, which give B1 and B2, and DOWN passes
// unchanged.
TEST(InputRemap, EveryDeviceBitOfTheTable) {
    const struct {
        std::uint32_t device;
        std::uint32_t game;
    } cases[] = {
        {0x10, B1},
        {0x8, B2},
        {0x2, B3},
        {0x4, CommandInput::BUTTON_4},
        {0x80, B5},
        {0x200, 0x400},
        {0x400, 0x800},
        {0x1000, 0x200},
        {0x1, 0},
        {0x20, 0},
        {0x40, 0},
        {0x100, 0},
        {0x800, 0},
        {UP, UP},
        {DOWN, DOWN},
        {LEFT, LEFT},
        {RIGHT, RIGHT},
        {0x20000, 0},
        {0x18 | DOWN, B1 | B2 | DOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remapInputBits(c.device), c.game) << std::hex << c.device;
    // The shortcut rows map no device bit.
    for (int row = 5; row <= 11; ++row)
        EXPECT_EQ(INPUT_REMAP_TABLE[row].deviceMask, 0u) << row;
    EXPECT_EQ(remapInputBits(0), 0u);
    // With every device bit set, the result is the union of the mapped rows: 0x1e000 for the
    // directions, 0xf and 0x100 for buttons 1 to 5, and 0xe00 for 0x200, 0x400 and 0x800. A
    // shortcut row that began to match would add a bit here.
    EXPECT_EQ(remapInputBits(0xffffffffu), 0x1e000u | 0xfu | 0x100u | 0xe00u);
}

} // namespace command_input_tests
