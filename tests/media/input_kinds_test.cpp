// The kinds of input slot besides the scripted one: random input bits (the fixed-seed draws, the
// manager's veto, the hook), the dummy input of empty slots and the network input that the
// net-play session drives.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/random.h"
#include "engine/media/default_input.h"
#include "engine/media/dummy_input.h"
#include "engine/media/input.h"
#include "engine/media/input_device.h"
#include "engine/media/input_manager.h"
#include "engine/media/net_input.h"
#include "tests/support/scripted_input.h"

namespace {

// Every bit the random input can produce (hat and left-stick directions, D, C, A, B, L, R).
constexpr std::uint32_t RANDOM_BIT_UNION =
    INPUT_D | INPUT_C | INPUT_A | INPUT_B | INPUT_L | INPUT_R | INPUT_POV_UP | INPUT_POV_DOWN |
    INPUT_POV_LEFT | INPUT_POV_RIGHT | INPUT_LSTICK_UP | INPUT_LSTICK_DOWN | INPUT_LSTICK_LEFT |
    INPUT_LSTICK_RIGHT;

// The random words of the first steps after the generator's first use, worked out by hand from
// the xorshift sequence of the seed (1, 123456789, 362436069, 521288629): 14 draws a step, each
// draw k / 2^20 compared with its row's threshold.
constexpr std::uint32_t FIRST_RANDOM_WORDS[] = {
    0x400000, 0x400000, 0x0, 0x880000, 0x0,     0x400000, 0x40000, 0x200000,
    0x400000, 0x0,      0x0, 0xa00000, 0x80002, 0x440000, 0x80000, 0x20000,
};

// The rows of the random input in draw order: a row's mask is set when its draw is below the
// threshold.
struct ThresholdRow {
    // The rows must stay in draw order. Swapping two would give each the other's draw and change
    // the words, even though the set of masks stays the same.
    std::uint32_t mask;
    float threshold;
};
constexpr ThresholdRow THRESHOLD_ROWS[] = {
    {0x2, 0.05f},      {0x4, 0.04f},      {0x8, 0.01f},      {0x10, 0.01f},      {0x20, 0.05f},
    {0x40, 0.05f},     {0x20000, 0.08f},  {0x40000, 0.09f},  {0x80000, 0.10f},   {0x100000, 0.10f},
    {0x200000, 0.08f}, {0x400000, 0.09f}, {0x800000, 0.10f}, {0x1000000, 0.10f},
};

// Each row takes one draw whether or not its bit is set, so a word always uses 14 draws. That
// keeps two generators started from the same seed in step. For example 0x880000 means that only
// the rows 0x80000 and 0x800000 drew below their 0.10.
std::uint32_t handRunWord(RRandomXor32& generator) {
    std::uint32_t word = 0;
    for (const ThresholdRow& row : THRESHOLD_ROWS) {
        if (generator.nextFloat() < row.threshold)
            word |= row.mask;
    }
    return word;
}

// The generator is shared by the random inputs, so a test that expects fixed words must rewind it
// first. Otherwise the draws of earlier tests would shift the sequence.
void restartRandomInput() {
    randomInputGenerator().seed(0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
}

struct GeneratorState {
    std::uint32_t w, x, y, z;
    // Equality covers all four words. Since a draw moves the state, equal states before and after
    // a run show that nothing was drawn.
    bool operator==(const GeneratorState&) const = default;
};

GeneratorState randomInputState() {
    GeneratorState s{};
    randomInputGenerator().getState(s.w, s.x, s.y, s.z);
    return s;
}

// The dummy input is one instance for the whole process: each test starts it afresh.
RDummyInput& freshDummyInput() {
    RDummyInput& dummy = getDummyInput();
    dummy.reset();
    // Frames an earlier test left in the queue would otherwise be latched by the next one.
    dummy.queue().dropAll();
    return dummy;
}

// INPUT_R2 is not among the bits the random draws can set, so seeing it proves that the hook ran.
void addRightTrigger(InputFrame& frame) {
    frame.buttons |= INPUT_R2;
}

TEST(RandomInput, TheFirstStepsFollowTheFourteenThresholdsFromTheFixedSeed) {
    restartRandomInput();
    RDummyInput& dummy = freshDummyInput();
    dummy.randomInput = true;
    // A second generator with the same seed runs beside the one the dummy input uses, and both
    // must make the same number of draws a step.
    RRandomXor32 handRun(0, RANDOM_SEED_X, RANDOM_SEED_Y, RANDOM_SEED_Z);
    constexpr int PINNED = static_cast<int>(std::size(FIRST_RANDOM_WORDS));
    // Long enough for every row's draws to fall near its threshold many times.
    for (int s = 0; s < 1000; ++s) {
        const std::uint32_t expected = handRunWord(handRun);
        // The first 16 words are also checked against the hand-worked table, which ties the rows
        // to fixed numbers. After that the threshold rows alone predict the dummy's buttons.
        if (s < PINNED) {
            ASSERT_EQ(expected, FIRST_RANDOM_WORDS[s]) << "step " << s;
        }
        pollAndLatch(dummy);
        ASSERT_EQ(dummy.current.buttons, expected) << "step " << s;
    }
    // The instance outlives the test, so random input must not stay switched on for the next one.
    dummy.reset();
}

TEST(RandomInput, TheDefaultInputAddsThemBeforeItsDirectionMerge) {
    restartRandomInput();
    RDefaultInput input;
    input.init(false);
    input.setDeviceButtons(INPUT_START);
    input.randomInput = true;
    // The merge turns hat and left-stick directions into the plain direction bits. Word 0 has the
    // left stick down, so INPUT_DOWN appears beside it. If the random bits were added after the
    // merge, that extra bit would be missing.
    const std::uint32_t expected[] = {
        FIRST_RANDOM_WORDS[0] | INPUT_DOWN, // left stick down
        FIRST_RANDOM_WORDS[1] | INPUT_DOWN, FIRST_RANDOM_WORDS[2],
        FIRST_RANDOM_WORDS[3] | INPUT_LEFT, // hat left and left stick left
    };
    int stepIndex = 0;
    for (std::uint32_t word : expected) {
        pollAndLatch(input);
        // The device's own button must survive in each step, including the one whose random word
        // is zero.
        EXPECT_EQ(input.current.buttons, word | INPUT_START) << "step " << stepIndex;
        ++stepIndex;
    }
}

TEST(RandomInput, NoRandomInputLeavesOnlyTheDeviceBitsAndDrawsNothing) {
    RInputManager manager;
    struct Case {
        const char* name;
        bool noRandomInput;
        RInput::RandomHook hook;
        bool expectExtraBits;
    };
    // The second case has a hook that would add INPUT_R2. No extra bits there means that the veto
    // also stops the hook, not just the draws.
    const Case cases[] = {
        {"vetoed", true, nullptr, false},
        {"vetoed with a hook", true, addRightTrigger, false},
        {"allowed", false, nullptr, true},
    };
    for (const Case& c : cases) {
        manager.noRandomInput = c.noRandomInput;
        RDefaultInput input;
        input.init(false);
        input.setDeviceButtons(INPUT_B);
        input.randomInput = true;
        input.randomHook = c.hook;
        // Taken afresh for each case, because the allowed case moves the shared generator on.
        const GeneratorState before = randomInputState();
        bool extraBits = false;
        // The thresholds add up to about 0.95 set bits a step, so 60 steps are ample for the
        // allowed case to show at least one extra bit wherever the generator happens to stand.
        for (int s = 0; s < 60; ++s) {
            pollAndLatch(input);
            EXPECT_TRUE(input.current.buttons & INPUT_B) << c.name;
            extraBits |= input.current.buttons != INPUT_B;
        }
        EXPECT_EQ(extraBits, c.expectExtraBits) << c.name;
        EXPECT_EQ(randomInputState() == before, !c.expectExtraBits) << c.name;
    }
}

TEST(RandomInput, AHookReplacesTheDrawnBits) {
    RDummyInput& dummy = freshDummyInput();
    dummy.randomHook = addRightTrigger;
    const GeneratorState before = randomInputState();
    pollAndLatch(dummy);
    EXPECT_EQ(dummy.current.buttons, 0u); // no random input: the hook is not asked either
    dummy.randomInput = true;
    for (int s = 0; s < 30; ++s) {
        pollAndLatch(dummy);
        // Only the hook's bit is there. The hook takes the place of the draws and is not added to
        // them.
        EXPECT_EQ(dummy.current.buttons, INPUT_R2) << "step " << s;
    }
    // After 31 steps the generator has not moved, so a hooked input does not disturb the sequence
    // seen by other random inputs.
    EXPECT_EQ(randomInputState(), before);
    dummy.reset();
}

TEST(DummyInput, IsOneInstanceAvailableAndReadyOnlyWhenBlockedAndRandom) {
    // The two calls must return the same address, which is why the tests here start with a reset
    // and tidy up after themselves.
    EXPECT_EQ(&getDummyInput(), &getDummyInput());
    struct Case {
        bool blocked, randomInput, answer;
    };
    // Both flags are needed, and blocked has to be true, not false. An idle dummy therefore does
    // not count as an available or ready input.
    const Case cases[] = {
        {false, false, false},
        {true, false, false},
        {false, true, false},
        {true, true, true},
    };
    RDummyInput& dummy = freshDummyInput();
    for (const Case& c : cases) {
        dummy.blocked = c.blocked;
        dummy.randomInput = c.randomInput;
        EXPECT_EQ(dummy.isAvailable(), c.answer) << c.blocked << c.randomInput;
        EXPECT_EQ(dummy.isReady(), c.answer) << c.blocked << c.randomInput;
    }
    dummy.reset();
}

TEST(DummyInput, YieldsRandomBitsOnlyWhileRandomInputIsSet) {
    RDummyInput& dummy = freshDummyInput();
    // The buttons of all steps are combined, so the result shows which bits appeared at least once
    // and not what the last step held.
    const auto run = [&dummy](int steps) {
        std::uint32_t seen = 0;
        for (int s = 0; s < steps; ++s) {
            pollAndLatch(dummy);
            seen |= dummy.current.buttons;
        }
        return seen;
    };
    EXPECT_EQ(run(50), 0u);
    dummy.randomInput = true;
    const std::uint32_t seen = run(200);
    EXPECT_NE(seen, 0u);
    // Masking out the allowed bits must leave nothing, so a bit outside the fourteen rows would
    // show here.
    EXPECT_EQ(seen & ~RANDOM_BIT_UNION, 0u);
    // Switching it off takes effect at the next poll, and no random bit stays held from the run
    // before.
    dummy.randomInput = false;
    pollAndLatch(dummy);
    EXPECT_EQ(dummy.current.buttons, 0u);
    dummy.reset();
}

TEST(NetInput, LatchesEdgesFromTheNetworkFrameWrittenBeforeEachLatch) {
    RNetInput input;
    EXPECT_FALSE(input.active);
    EXPECT_EQ(input.networkFrame.buttons, 0u);
    input.reset();
    struct Row {
        std::uint32_t network, held, pressed, released;
        bool polled; // a poll before the latch queues an empty frame, which the latch replaces
    };
    // Edges compare a row with the one before it. In the second row A stays down and only UP is
    // new, so only UP is pressed; in the third A is gone and UP stays, so only A is released.
    const Row rows[] = {
        {INPUT_A, INPUT_A, INPUT_A, 0, false},
        {INPUT_A | INPUT_UP, INPUT_A | INPUT_UP, INPUT_UP, 0, true},
        {INPUT_UP, INPUT_UP, 0, INPUT_A, false},
        {0, 0, 0, INPUT_UP, true},
    };
    int row = 0;
    for (const Row& r : rows) {
        // The session writes this frame directly, and the latch takes it from here. That is why it
        // must be written before the latch, whether or not a poll came in between.
        input.networkFrame.buttons = r.network;
        if (r.polled)
            input.pollIntoQueue();
        input.latchFromQueue();
        EXPECT_EQ(input.current.buttons, r.held) << "row " << row;
        EXPECT_EQ(input.pressed, r.pressed) << "row " << row;
        EXPECT_EQ(input.released, r.released) << "row " << row;
        // The empty frame of a polled row must be gone as well, or frames would pile up in the
        // queue from step to step.
        EXPECT_EQ(input.queue().count(), 0) << "row " << row;
        ++row;
    }
    EXPECT_EQ(input.repeat, 0u);
}

TEST(NetInput, ResetDeviceClearsTheNetworkFrame) {
    RNetInput input;
    input.reset();
    input.networkFrame.buttons = INPUT_C;
    input.networkFrame.stickX = 0.5f;
    input.networkFrame.pointerDown = 1;
    input.latchFromQueue();
    EXPECT_EQ(input.current.stickX, 0.5f); // the whole frame is taken
    EXPECT_EQ(input.pointerPressed, 1u);

    // This clears the network frame but not the latched state. The next latch therefore goes from
    // held to empty and gives proper release edges for the button and the pointer.
    input.resetDevice();
    EXPECT_EQ(input.networkFrame.buttons, 0u);
    EXPECT_EQ(input.networkFrame.stickX, 0.0f);
    EXPECT_EQ(input.networkFrame.pointerDown, 0u);
    input.latchFromQueue();
    EXPECT_EQ(input.released, INPUT_C);
    EXPECT_EQ(input.pointerReleased, 1u);

    input.networkFrame.buttons = INPUT_D;
    input.reset(); // a reset resets the device too
    EXPECT_EQ(input.networkFrame.buttons, 0u);
}

TEST(NetInput, ReachesTheQueriesThroughTheManagersPasses) {
    RInputManager manager;
    RNetInput input;
    input.reset();
    ASSERT_TRUE(manager.setSlot(5, &input));
    input.networkFrame.buttons = INPUT_CANCEL;
    manager.pollDevices();
    manager.latchInputs();
    EXPECT_TRUE(isInputPressed(5, INPUT_CANCEL));
    EXPECT_TRUE(isInputHeld(5, INPUT_CANCEL));
    // Nobody rewrites the network frame between the passes. A latch does not use it up, so the
    // button reads as held again, without a new press edge.
    manager.pollDevices();
    manager.latchInputs();
    EXPECT_FALSE(isInputPressed(5, INPUT_CANCEL));
    EXPECT_TRUE(isInputHeld(5, INPUT_CANCEL));
}

TEST(InputKinds, OnlyTheDefaultInputIsADefaultDeviceAndTheBaseGivesNoVirtualDevice) {
    ScriptedInput scripted;
    RNetInput net;
    RDefaultInput local;
    struct Case {
        const char* name;
        RInput* input;
        bool isDefault;
    };
    const Case cases[] = {
        {"scripted", &scripted, false},
        {"network", &net, false},
        {"dummy", &freshDummyInput(), false},
        {"default", &local, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.input->isDefaultDevice(), c.isDefault) << c.name;
        EXPECT_EQ(c.input->asDefaultInput() != nullptr, c.isDefault) << c.name;
        // The pointer starts out set to a real device, so the false below shows that the call
        // cleared it and did not just leave an empty pointer alone. The default input gives none
        // either, as it was not initialised here.
        RRef<kq::input::VirtualDevice> device(new kq::input::VirtualDevice);
        c.input->getVirtualDevice(device);
        EXPECT_FALSE(device) << c.name;
    }
    EXPECT_TRUE(scripted.isAvailable() && scripted.isReady());
    EXPECT_TRUE(net.isAvailable() && net.isReady());
}

} // namespace
