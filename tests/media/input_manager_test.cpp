// The input manager: its process-wide pointer, slot installation, the per-step passes over the
// polled slots, the queries by slot and the teardown passes.
#include <gtest/gtest.h>

#include "engine/media/default_inputs.h"

#include "engine/media/default_input.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"

namespace {

// Counts the manager's deactivate calls.
class CountingInput : public RDefaultInput {
public:
    // This override leaves out the base call and only counts. The cleared `active` flag that the
    // teardown test expects therefore has to come from outside this method.
    void deactivate() override { ++deactivations; }
    int deactivations = 0;
};

// The program entry's set-up: four default inputs in slots 0 to 3, the first with keyboard
// and mouse.
class InputManagerTest : public ::testing::Test {
protected:
    // The pointer array is local to this call, while the inputs it points to are fixture members
    // and live as long as the test.
    void SetUp() override {
        RDefaultInput* slots[] = {&inputs[0], &inputs[1], &inputs[2], &inputs[3]};
        installDefaultInputs(manager, slots, 4);
    }

    // Polling puts a frame into an input's queue and latching takes it out as the current one.
    // Swapped, a step would show the buttons of the step before.
    void step() {
        manager.pollDevices();
        manager.latchInputs();
    }

    // Declared before the inputs, so it is constructed before them and destroyed after them.
    RInputManager manager;
    CountingInput inputs[4];
};

// A plain TEST, not one on the fixture: the fixture owns a manager, so the pointer would not be
// null at the start.
TEST(InputManagerPointer, IsPublishedForTheManagersLifetime) {
    EXPECT_EQ(inputManager(), nullptr);
    {
        RInputManager manager;
        EXPECT_EQ(inputManager(), &manager);
        EXPECT_TRUE(manager.directMode);
        EXPECT_FALSE(manager.initialised);
    }
    EXPECT_EQ(inputManager(), nullptr);
    enumerateInputDevices(); // without a manager: nothing to register with
}

// Everything checked here was done by SetUp. A type with no registered device answers an empty
// list, whether it is the gamepad's or 7.
TEST_F(InputManagerTest, EnumerationRegistersTheKeyboardAndMarksTheManagerInitialised) {
    EXPECT_TRUE(manager.initialised);
    const auto keyboards = manager.devicesOfType(kq::input::DEVICE_TYPE_KEYBOARD);
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_TRUE(keyboards[0]->device()->available);
    EXPECT_TRUE(manager.devicesOfType(kq::input::DEVICE_TYPE_GAMEPAD).empty());
    EXPECT_TRUE(manager.devicesOfType(7).empty());
    for (const CountingInput& input : inputs)
        EXPECT_TRUE(input.active);
}

TEST_F(InputManagerTest, SetSlotRefusesSlotsOutsideZeroToSeven) {
    CountingInput extra;
    // -1 and 8 are the nearest values outside the valid range, and 100 lies well beyond it.
    for (int slot : {-1, 8, 100})
        EXPECT_FALSE(manager.setSlot(slot, &extra)) << slot;
    // The refused calls must also leave the occupied slots as they were.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(manager.querySlot(slot), &inputs[slot]);
    EXPECT_TRUE(manager.setSlot(7, &extra));
    EXPECT_EQ(manager.polledSlot(7), &extra);
    EXPECT_EQ(manager.querySlot(8), nullptr);
}

// The manager keeps two tables. An input moved from slot 0 to slot 2 leaves the polled table at 0,
// so it is not polled twice a step, but the query table still answers it at both numbers.
TEST_F(InputManagerTest, MovingAnInputLeavesItsOldQuerySlot) {
    manager.setSlot(2, &inputs[0]);
    EXPECT_EQ(manager.polledSlot(0), nullptr);
    EXPECT_EQ(manager.querySlot(0), &inputs[0]);
    EXPECT_EQ(manager.polledSlot(2), &inputs[0]);
    EXPECT_EQ(manager.querySlot(2), &inputs[0]);

    // A null input empties the slot in both tables, unlike a move, which leaves the old query
    // entry.
    manager.setSlot(3, nullptr);
    EXPECT_EQ(manager.querySlot(3), nullptr);
    EXPECT_EQ(manager.polledSlot(3), nullptr);
}

TEST_F(InputManagerTest, PollAndLatchDriveEveryPolledSlotAndTheQueriesReadThem) {
    // The press lands on slot 1, so a query that ignored its slot number would show up at slot 0.
    inputs[1].setDeviceButtons(INPUT_A | INPUT_UP);
    step();
    EXPECT_TRUE(isInputHeld(1, INPUT_A));
    EXPECT_TRUE(isInputPressed(1, INPUT_UP));
    EXPECT_TRUE(isInputRepeated(1, INPUT_A));
    EXPECT_TRUE(isInputRepeatedFast(1, INPUT_UP));
    EXPECT_FALSE(isInputHeld(0, INPUT_A));
    // The second step has the same buttons down: held stays set, while the press edge and the
    // repeat are gone until the repeat delay has passed.
    step();
    EXPECT_TRUE(isInputHeld(1, INPUT_A));
    EXPECT_FALSE(isInputPressed(1, INPUT_A));
    EXPECT_FALSE(isInputRepeated(1, INPUT_A));

    // Slot 5 is in range but empty, and -1 and 8 are out of range. The mask has all 32 bits set,
    // so a single stray bit would fail the check.
    for (int slot : {5, -1, 8}) {
        EXPECT_FALSE(isInputHeld(slot, 0xFFFFFFFF)) << slot;
        EXPECT_FALSE(isInputPressed(slot, 0xFFFFFFFF)) << slot;
        EXPECT_FALSE(isInputEnabled(slot)) << slot;
    }
}

TEST_F(InputManagerTest, ReleaseFramesEmptiesEveryQueue) {
    // Two polls with no latch between them leave two frames waiting in an input's queue.
    manager.pollDevices();
    manager.pollDevices();
    for (const CountingInput& input : inputs)
        EXPECT_EQ(input.queue().count(), 2);
    manager.releaseFrames();
    for (const CountingInput& input : inputs)
        EXPECT_EQ(input.queue().count(), 0);
}

TEST_F(InputManagerTest, ClearAutoRepeatReachesEveryPolledInput) {
    for (CountingInput& input : inputs)
        input.setDeviceButtons(INPUT_R);
    // Five steps stay well inside the repeat delay of 30, so the repeat seen on the first step has
    // gone quiet by the last one.
    for (int s = 0; s < 5; ++s)
        step();
    EXPECT_FALSE(isInputRepeated(3, INPUT_R));
    manager.clearAutoRepeat();
    // With its counters cleared, a button that is still held repeats on the next latch as if newly
    // pressed.
    step();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_TRUE(isInputRepeated(slot, INPUT_R)) << slot;
}

TEST_F(InputManagerTest, TeardownDeactivatesThenReleasesDevicesAndSlots) {
    manager.deactivateSlots();
    // The count of 1 below shows that the second pass skips inputs whose `active` flag is already
    // down.
    manager.deactivateSlots(); // inactive inputs are not deactivated again
    for (const CountingInput& input : inputs) {
        EXPECT_FALSE(input.active);
        EXPECT_EQ(input.deactivations, 1);
    }
    manager.term();
    EXPECT_FALSE(manager.initialised);
    EXPECT_TRUE(manager.devicesOfType(kq::input::DEVICE_TYPE_KEYBOARD).empty());
    // term() has to empty both tables, over the full slot range and not just the four slots in
    // use.
    for (int slot = 0; slot < RInputManager::SLOT_COUNT; ++slot) {
        EXPECT_EQ(manager.querySlot(slot), nullptr);
        EXPECT_EQ(manager.polledSlot(slot), nullptr);
    }
}

TEST_F(InputManagerTest, TermOfAManagerNeverInitialisedKeepsItsSlots) {
    // The fixture has already initialised the manager, so the flag is lowered by hand to reach
    // this case.
    manager.initialised = false;
    manager.term();
    EXPECT_EQ(manager.querySlot(0), &inputs[0]);
    EXPECT_EQ(manager.devicesOfType(kq::input::DEVICE_TYPE_KEYBOARD).size(), 1u);

    // clear() does not depend on the flag: it empties the slots and the device list that term()
    // has just left alone.
    manager.clear();
    EXPECT_EQ(manager.querySlot(0), nullptr);
    EXPECT_TRUE(manager.devicesOfType(kq::input::DEVICE_TYPE_KEYBOARD).empty());
}

} // namespace
