// One input slot: edges and auto-repeat across latches, the five-frame queue between poll and
// latch, and the default input's frame (hook, then the direction merge).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/default_input.h"
#include "engine/media/input.h"
#include "engine/media/input_frame.h"
#include "tests/support/scripted_input.h"

namespace {

// A default input whose device holds `mask` until the input is dropped.
std::unique_ptr<RInput> defaultInputHolding(std::uint32_t mask, int /*steps*/) {
    // The step count is unused because a device mask stays down by itself. init() comes before the
    // mask is set, and its false argument asks for no keyboard and mouse.
    auto input = std::make_unique<RDefaultInput>();
    input->init(false);
    input->setDeviceButtons(mask);
    return input;
}

// A scripted input whose table holds `mask` for `steps` steps.
std::unique_ptr<RInput> scriptedInputHolding(std::uint32_t mask, int steps) {
    // The table is filled before reset(), which therefore has to leave the scripted steps in place
    // while it sets the repeat timing.
    auto input = std::make_unique<ScriptedInput>();
    input->hold(mask, steps);
    input->reset();
    return input;
}

using HoldingInput = std::unique_ptr<RInput> (*)(std::uint32_t mask, int steps);

// The steps (counted from the press at step 0) on which mask is set in the chosen word while
// the button is held for `steps` steps.
std::vector<int> repeatSteps(HoldingInput make, std::uint32_t mask, int steps, bool fast) {
    // A new input for each call, so the repeat counters start from zero and step 0 is the press
    // itself.
    const std::unique_ptr<RInput> input = make(mask, steps);
    std::vector<int> fired;
    for (int s = 0; s < steps; ++s) {
        pollAndLatch(*input);
        // The word is read after the latch of step s, so the recorded numbers count latches from
        // the press. A step on which nothing fires adds no entry.
        if (((fast ? input->repeatFast : input->repeat) & mask) != 0)
            fired.push_back(s);
    }
    return fired;
}

// Each row is compared with the one before it: pressed holds the bits that are new, released the
// bits that went away. In the fourth row A|B turns into B|CANCEL, so CANCEL is pressed, A is
// released and B shows in neither edge word.
TEST(InputLatch, HeldPressedAndReleasedFollowTheSteps) {
    struct Row {
        std::uint32_t buttons, held, pressed, released;
    };
    const Row rows[] = {
        {INPUT_A, INPUT_A, INPUT_A, 0},
        {INPUT_A, INPUT_A, 0, 0},
        {INPUT_A | INPUT_B, INPUT_A | INPUT_B, INPUT_B, 0},
        {INPUT_B | INPUT_CANCEL, INPUT_B | INPUT_CANCEL, INPUT_CANCEL, INPUT_A},
        {0, 0, 0, INPUT_B | INPUT_CANCEL},
        {0, 0, 0, 0},
    };
    // The script is built from the same rows as the expectations, so adding a row extends both.
    std::vector<std::uint32_t> script;
    for (const Row& r : rows)
        script.push_back(r.buttons);
    ScriptedInput input(script);
    input.reset();
    int row = 0;
    for (const Row& r : rows) {
        pollAndLatch(input);
        EXPECT_EQ(input.current.buttons, r.held) << "row " << row;
        EXPECT_EQ(input.pressed, r.pressed) << "row " << row;
        EXPECT_EQ(input.released, r.released) << "row " << row;
        ++row;
    }
    // One poll consumes one scripted entry. A leftover would mean that a step did not poll.
    EXPECT_EQ(input.remaining(), 0u);
}

TEST(InputLatch, PointerEdgesFollowPointerDown) {
    ScriptedInput input;
    input.reset();
    // `next` is left alone for the second step, so the pointer stays down and its press edge has
    // to vanish. The third step lifts it, which gives the release edge and no press.
    input.next.pointerDown = 1;
    pollAndLatch(input);
    EXPECT_EQ(input.pointerPressed, 1u);
    EXPECT_EQ(input.pointerReleased, 0u);
    pollAndLatch(input);
    EXPECT_EQ(input.pointerPressed, 0u);
    input.next.pointerDown = 0;
    pollAndLatch(input);
    EXPECT_EQ(input.pointerPressed, 0u);
    EXPECT_EQ(input.pointerReleased, 1u);
}

TEST(InputLatch, RepeatTimingIsTheSameForADeviceAndAScriptedInput) {
    // The press fires at 0 and the delay ends at 30. Six gaps of 6 steps lead from 30 to 66, then
    // six gaps of 3 lead from 66 to 84, and from 85 on it fires on every step.
    std::vector<int> fastSteps = {0, 30, 36, 42, 48, 54, 60, 66, 69, 72, 75, 78, 81, 84};
    // The bound is the step count of the fast-repeat case below, so the two have to change
    // together.
    for (int s = 85; s < 100; ++s)
        fastSteps.push_back(s);
    struct Case {
        const char* name;
        std::uint32_t mask;
        int steps;
        bool fast;
        std::vector<int> expected;
    };
    // The step counts are chosen to pass the delay of 30. In the first case 50 steps take in 48
    // but not the next repeat at 54. The two empty lists mean no repeat on the press at step 0
    // either.
    const Case cases[] = {
        {"repeat: press, after the delay, then every interval",
         INPUT_A,
         50,
         false,
         {0, 30, 36, 42, 48}},
        {"fast repeat: interval 6, then 3, then every step", INPUT_LEFT, 100, true, fastSteps},
        {"decide never repeats", INPUT_DECIDE, 40, false, {}},
        {"cancel never fast-repeats", INPUT_CANCEL, 40, true, {}},
    };
    // Both kinds of input run through the same cases, so a timing rule found in just one of them
    // fails here.
    const struct {
        const char* name;
        HoldingInput make;
    } inputs[] = {{"default input", defaultInputHolding}, {"scripted input", scriptedInputHolding}};
    for (const auto& input : inputs) {
        for (const Case& c : cases)
            EXPECT_EQ(repeatSteps(input.make, c.mask, c.steps, c.fast), c.expected)
                << input.name << ": " << c.name;
    }
}

TEST(InputLatch, ReleaseRestartsTheRepeatCounters) {
    RDefaultInput input;
    input.init(false);
    input.setDeviceButtons(INPUT_C);
    // Ten steps are fewer than the delay of 30, so the repeat seen after the second press can't
    // come from the delay running out. It has to come from the release.
    for (int s = 0; s < 10; ++s)
        pollAndLatch(input);
    input.setDeviceButtons(0);
    pollAndLatch(input);
    EXPECT_EQ(input.repeat, 0u);
    input.setDeviceButtons(INPUT_C);
    pollAndLatch(input);
    EXPECT_EQ(input.repeat, INPUT_C);
    EXPECT_EQ(input.repeatFast, INPUT_C);
}

TEST(InputLatch, ClearAutoRepeatMakesAHeldButtonRepeatAfresh) {
    RDefaultInput input;
    input.init(false);
    input.setDeviceButtons(INPUT_START);
    for (int s = 0; s < 10; ++s)
        pollAndLatch(input);
    EXPECT_EQ(input.repeat, 0u);
    // The call changes no output word by itself: repeat is still 0 right after it and fires on the
    // next latch. The button never went up, so that latch shows a repeat without a press edge.
    input.clearAutoRepeat();
    EXPECT_EQ(input.repeat, 0u);
    EXPECT_EQ(input.current.buttons, INPUT_START); // the held word is kept
    pollAndLatch(input);
    EXPECT_EQ(input.repeat, INPUT_START);
    EXPECT_EQ(input.pressed, 0u);
}

// The state is dirtied first, so that the checks after reset() tell a cleared value from one that
// was never set.
TEST(InputLatch, ResetSetsTimingAndClearsStateButKeepsTheQueue) {
    ScriptedInput input;
    EXPECT_FALSE(input.active);
    input.next.buttons = INPUT_A;
    pollAndLatch(input);
    input.randomInput = true;
    input.blocked = true;
    input.frameHook = [](InputFrame&) {};
    // The first frame was already latched, so this poll leaves exactly one in the queue. That is
    // the frame which must outlive reset().
    input.pollIntoQueue();

    input.reset();
    EXPECT_TRUE(input.active);
    EXPECT_EQ(input.repeatDelay, 30);
    EXPECT_EQ(input.repeatInterval, 6);
    EXPECT_EQ(input.current.buttons, 0u);
    EXPECT_FALSE(input.randomInput);
    EXPECT_FALSE(input.blocked);
    EXPECT_EQ(input.frameHook, nullptr);
    EXPECT_EQ(input.queue().count(), 1);
}

TEST(InputQueue, APollFollowsTheLastQueuedFrameNotTheCurrentOne) {
    ScriptedInput input;
    input.reset();
    input.next.buttons = INPUT_A;
    input.pollIntoQueue();
    input.next.buttons = INPUT_B;
    input.pollIntoQueue();
    // `previousButtons` records what a poll was given as the buttons before it. The second poll
    // gets INPUT_A although nothing is latched yet and the current word is still 0. Following the
    // current frame would give 0 twice.
    EXPECT_EQ(input.previousButtons, (std::vector<std::uint32_t>{0, INPUT_A}));

    input.latchFromQueue();
    EXPECT_EQ(input.current.buttons, INPUT_A);
    input.latchFromQueue();
    EXPECT_EQ(input.current.buttons, INPUT_B);
    input.next.buttons = INPUT_C;
    input.pollIntoQueue();
    EXPECT_EQ(input.previousButtons.back(), INPUT_B); // empty queue: follows current
}

TEST(InputQueue, HoldsFiveFramesAndDropsTheSixth) {
    ScriptedInput input;
    input.reset();
    // The values 1 to 6 serve as labels rather than buttons, so the order of the frames can be
    // read back.
    for (std::uint32_t i = 1; i <= 6; ++i) {
        input.next.buttons = i;
        input.pollIntoQueue();
    }
    EXPECT_EQ(input.queue().count(), InputFrameQueue::CAPACITY);
    // Frames come out oldest first, and 1 is still there: a full queue refuses the new frame
    // instead of overwriting the oldest.
    for (std::uint32_t i = 1; i <= 5; ++i) {
        input.latchFromQueue();
        EXPECT_EQ(input.current.buttons, i);
    }
    input.latchFromQueue(); // nothing queued: the frame stays, no edges
    EXPECT_EQ(input.current.buttons, 5u);
    EXPECT_EQ(input.pressed, 0u);
    EXPECT_EQ(input.released, 0u);
}

TEST(InputQueue, DropAllGivesEveryPlaceBack) {
    InputFrameQueue queue;
    InputFrame frame;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.push(frame));
    EXPECT_EQ(queue.dropAll(), 3);
    EXPECT_EQ(queue.count(), 0);
    // An empty queue answers false instead of handing out an old frame.
    EXPECT_FALSE(queue.pop(frame));
    // Five pushes succeed after three frames were dropped. Had the drop lost a place, one of them
    // would be refused before the capacity was reached.
    for (int i = 0; i < InputFrameQueue::CAPACITY; ++i)
        EXPECT_TRUE(queue.push(frame)) << i;
    EXPECT_FALSE(queue.push(frame));
}

// The merge adds direction bits and keeps the source bits. Opposite directions do not cancel out:
// hat left with stick right gives both INPUT_LEFT and INPUT_RIGHT.
TEST(InputDefault, DirectionsMergeIntoTheFourDirectionBits) {
    struct Row {
        const char* name;
        std::uint32_t device, expected;
    };
    const Row rows[] = {
        {"hat up", INPUT_POV_UP, INPUT_POV_UP | INPUT_UP},
        {"stick down", INPUT_LSTICK_DOWN, INPUT_LSTICK_DOWN | INPUT_DOWN},
        {"hat left and stick right", INPUT_POV_LEFT | INPUT_LSTICK_RIGHT,
         INPUT_POV_LEFT | INPUT_LSTICK_RIGHT | INPUT_LEFT | INPUT_RIGHT},
        {"right stick is not merged", INPUT_RSTICK_UP, INPUT_RSTICK_UP},
        {"buttons pass unchanged", INPUT_A | INPUT_CANCEL, INPUT_A | INPUT_CANCEL},
    };
    for (const Row& r : rows) {
        // A new input for each row, so no button of the row before is still held.
        RDefaultInput input;
        input.init(false);
        input.setDeviceButtons(r.device);
        pollAndLatch(input);
        EXPECT_EQ(input.current.buttons, r.expected) << r.name;
    }
}

TEST(InputDefault, TheFrameHookRunsBeforeTheMerge) {
    RDefaultInput input;
    input.init(true);
    EXPECT_TRUE(input.keyboardAndMouse());
    EXPECT_EQ(input.boundJoystickId(), -1); // no joystick on this machine's service
    // The hook adds a hat direction that the device does not hold. INPUT_DOWN can appear in the
    // result only if the merge runs after the hook; the other way round, just INPUT_POV_DOWN would
    // be added.
    input.frameHook = [](InputFrame& frame) { frame.buttons |= INPUT_POV_DOWN; };
    input.setDeviceButtons(INPUT_B);
    pollAndLatch(input);
    EXPECT_EQ(input.current.buttons, INPUT_B | INPUT_POV_DOWN | INPUT_DOWN);
}

} // namespace
