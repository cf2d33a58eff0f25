// The fixed logic steps of a frame: how many run for a factor and a carry, the stop request,
// the last-step flag, and the order of the input, movie and hook calls around each step.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/call_log.h"
#include "engine/media/input.h"
#include "engine/media/input_frame.h"
#include "engine/media/input_manager.h"
#include "engine/media/sound_manager.h"
#include "tests/app_base/recording_app.h"

namespace {

struct SteppingCase {
    const char* name;
    float speed;
    std::vector<float> factors;
    std::vector<int> steps; // per frame
    float carry;            // after the last frame
    const char* firstPreUpdate;
};

TEST(FrameStepping, StepsFollowTheFactorAndTheCarry) {
    const SteppingCase cases[] = {
        {"one step a frame at factor 1", 1.0f, {1, 1, 1}, {1, 1, 1}, 0.0f, "preUpdate(1,1)"},
        {"factor 2 owes one, then two a frame", 1.0f, {2, 2, 2}, {1, 2, 2}, 1.0f, "preUpdate(2,2)"},
        {"factor 0.5 steps every other frame",
         1.0f,
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0, 1, 0, 1},
         0.0f,
         "preUpdate(0.5,0.5)"},
        {"factor 7 counts as 5", 1.0f, {7}, {4}, 1.0f, "preUpdate(5,7)"},
        {"a negative factor counts as 0", 1.0f, {-1, 1}, {0, 1}, 0.0f, "preUpdate(0,-1)"},
        {"speed 2 runs two a frame after the first",
         2.0f,
         {1, 1, 1},
         {1, 2, 2},
         1.0f,
         "preUpdate(2,1)"},
        {"between 1 and 1.5 owed stays owed",
         1.0f,
         {1.4f, 1.4f},
         {1, 1},
         0.8f,
         "preUpdate(1.4,1.4)"},
    };
    for (const SteppingCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingApp app;
        app.setSpeedFactor(c.speed);
        int total = 0;
        for (std::size_t frame = 0; frame < c.factors.size(); ++frame) {
            app.update(c.factors[frame]);
            EXPECT_EQ(app.stepsLastFrame(), c.steps[frame]) << "frame " << frame;
            total += c.steps[frame];
        }
        EXPECT_NEAR(app.carry(), c.carry, 1e-5);
        EXPECT_EQ(app.logicStepCounter(), total);
        EXPECT_EQ(app.count("logicStep"), total);
        EXPECT_EQ(app.updateCounter(), static_cast<int>(c.factors.size()));
        EXPECT_EQ(app.hooks.front(), c.firstPreUpdate);
    }
}

TEST(FrameStepping, TheLastStepOfAFrameIsFlagged) {
    RecordingApp app;
    std::vector<bool> last;
    app.onStep = [&](RecordingApp& a, int) { last.push_back(a.isLastStep()); };
    app.update(5.0f);
    EXPECT_EQ(last, (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(app.isLastStep());
}

TEST(FrameStepping, AStopRequestEndsTheStepsAndKeepsWhatIsOwed) {
    RecordingApp app;
    app.onStep = [](RecordingApp& a, int index) {
        if (index == 0)
            a.requestStopStepping();
    };
    app.update(5.0f);
    EXPECT_EQ(app.stepsLastFrame(), 1);
    EXPECT_FLOAT_EQ(app.carry(), 4.0f);
    // The request lasts one frame: the owed steps run next.
    app.update(0.0f);
    EXPECT_EQ(app.stepsLastFrame(), 3);
    EXPECT_FLOAT_EQ(app.carry(), 1.0f);
}

TEST(FrameStepping, TheCarryIsCappedAt120Steps) {
    RecordingApp app;
    app.setSpeedFactor(100.0f);
    app.onStep = [](RecordingApp& a, int) { a.requestStopStepping(); };
    app.update(5.0f);
    EXPECT_EQ(app.stepsLastFrame(), 1);
    EXPECT_FLOAT_EQ(app.carry(), 120.0f);
}

// The services the frame drives, constructed as the program entry does.
class FrameServices : public ::testing::Test {
protected:
    void SetUp() override {
        inputs = std::make_unique<RInputManager>();
        sounds = std::make_unique<RSoundManager>();
        app.mediaLog = &log;
        log.clear();
    }
    std::vector<std::string> calls() const {
        return log.callsExcept("RSoundManager::updateFromWorker");
    }

    CallLog log;
    std::unique_ptr<RInputManager> inputs;
    std::unique_ptr<RSoundManager> sounds;
    RecordingApp app;
};

TEST_F(FrameServices, EachStepPollsLatchesAndWatchesTheMovieSkipBeforeTheStep) {
    app.update(2.0f);
    app.update(2.0f);
    const std::vector<std::string> expected = {
        // One step; it is the last, so the queued frames go with it.
        "RSoundManager::update", "preUpdate(2,2)", "RInputManager::pollDevices",
        "RInputManager::latchInputs", "RInputManager::releaseFrames", "updateMovieSkip",
        "logicStep", "postUpdate(2)", "lateUpdate(2)",
        // Two steps; only the second releases.
        "RSoundManager::update", "preUpdate(2,2)", "RInputManager::pollDevices",
        "RInputManager::latchInputs", "updateMovieSkip", "logicStep", "RInputManager::pollDevices",
        "RInputManager::latchInputs", "RInputManager::releaseFrames", "updateMovieSkip",
        "logicStep", "postUpdate(2)", "lateUpdate(2)"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(FrameServices, AStopRequestReleasesTheQueuedFramesOnce) {
    struct Case {
        const char* name;
        float factor;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"stopped on the last step",
         1.0f,
         {"RInputManager::pollDevices", "RInputManager::latchInputs",
          "RInputManager::releaseFrames", "updateMovieSkip", "logicStep"}},
        {"stopped before the last step",
         5.0f,
         {"RInputManager::pollDevices", "RInputManager::latchInputs", "updateMovieSkip",
          "logicStep", "RInputManager::releaseFrames"}},
    };
    app.onStep = [](RecordingApp& a, int) { a.requestStopStepping(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        app.update(c.factor);
        std::vector<std::string> stepCalls;
        for (const std::string& call : calls())
            if (call.rfind("RInputManager", 0) == 0 || call == "updateMovieSkip" ||
                call == "logicStep")
                stepCalls.push_back(call);
        EXPECT_EQ(stepCalls, c.expected);
    }
}

// An input that holds one fixed word in every frame it reads.
class HeldWordInput : public RInput {
public:
    std::uint32_t held = 0;
    void readFrame(InputFrame& frame, const InputFrame&) override { frame.buttons = held; }
};

TEST_F(FrameServices, ACleanInputRequestZeroesEveryPolledInputAfterTheNextLatch) {
    HeldWordInput first;
    HeldWordInput second;
    first.held = INPUT_A | INPUT_LEFT;
    second.held = INPUT_B;
    ASSERT_TRUE(inputs->setSlot(0, &first));
    ASSERT_TRUE(inputs->setSlot(5, &second));

    struct Seen {
        std::uint32_t firstCurrent, firstPressed, secondCurrent, secondPressed;
    };
    std::vector<Seen> seen; // what each logic step's game code reads
    app.onStep = [&](RecordingApp&, int) {
        seen.push_back(
            {first.current.buttons, first.pressed, second.current.buttons, second.pressed});
    };
    app.update(1.0f); // both buttons go down
    app.update(1.0f); // held
    app.requestInputRepeatReset();
    app.update(1.0f); // latched as held, then zeroed before the step runs
    app.update(1.0f); // the still-held buttons latch as pressed again
    app.update(1.0f); // and are held once more: the request lasted one step

    const std::uint32_t a = INPUT_A | INPUT_LEFT;
    const std::uint32_t b = INPUT_B;
    const Seen expected[] = {{a, a, b, b}, {a, 0, b, 0}, {0, 0, 0, 0}, {a, a, b, b}, {a, 0, b, 0}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t step = 0; step < seen.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(seen[step].firstCurrent, expected[step].firstCurrent);
        EXPECT_EQ(seen[step].firstPressed, expected[step].firstPressed);
        EXPECT_EQ(seen[step].secondCurrent, expected[step].secondCurrent);
        EXPECT_EQ(seen[step].secondPressed, expected[step].secondPressed);
    }
    // The auto-repeat state is not what the request clears.
    EXPECT_EQ(log.count("RInputManager::clearAutoRepeat"), 0);
    inputs->clear();
}

} // namespace
