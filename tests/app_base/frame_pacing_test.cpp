// The frame callback: the frame delta and factor from the clock, pacing by vertical sync or by
// sleeping, the pacing-mode rules, the callback's guards and the load statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/app_base/recording_app.h"

namespace {

TEST_F(AppBaseTest, TheFrameDeltaComesFromTheClockAndIsClamped) {
    // The factor is the delta divided by the logic step of about 16,683.35 us. 16,683 us gives
    // 0.99998, and three seconds, cut to 1,000,000 us, give 59.94.
    struct Case {
        const char* name;
        std::int64_t advanceUs;
        double delta;
        float factor;
    };
    const Case cases[] = {
        {"one step period", 16683, 16683.0, 0.99998f},
        {"three seconds count as one", 3000000, 1000000.0, 59.94006f},
        {"no time at all", 0, 0.0, 0.0f},
        {"a clock that went back counts as no time", -5000, 0.0, 0.0f},
    };
    initApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the front entry is the first hook of this tick.
        app->hooks.clear();
        FakeClock::nowUs += c.advanceUs;
        RAppBase::tick();
        EXPECT_DOUBLE_EQ(app->frameDeltaUs(), c.delta);
        EXPECT_NEAR(app->frameFactor(), c.factor, 1e-4);
        ASSERT_FALSE(app->hooks.empty());
        // The hooks see the clamped and the raw factor.
        const float clamped = c.factor > 5.0f ? 5.0f : c.factor;
        EXPECT_EQ(app->hooks.front(), "preUpdate(" + RecordingApp::number(clamped) + "," +
                                          RecordingApp::number(c.factor) + ")");
    }
}

TEST_F(AppBaseTest, WithoutRealTimeSteppingEveryFrameIsOneStep) {
    initApp();
    app->setRealTimeStepping(false);
    // Even no elapsed time, or 50,000 us, which is about three step periods, counts as exactly one
    // step.
    for (std::int64_t advance : {0, 5000, 50000}) {
        FakeClock::nowUs += advance;
        RAppBase::tick();
        EXPECT_FLOAT_EQ(app->frameFactor(), 1.0f);
        EXPECT_EQ(app->stepsLastFrame(), 1);
    }
}

TEST_F(AppBaseTest, VsyncPacingAtAnotherRateSkipsEarlyTicks) {
    initApp();
    app->setFramePacing(RAppBase::PACING_VSYNC);
    // If the adapter refused vertical sync, pacing would fall back to sleeping and the ticks below
    // would test the wrong mode.
    ASSERT_EQ(app->framePacing(), RAppBase::PACING_VSYNC);
    app->setTargetRate(30);
    const std::uint64_t start = FakeClock::nowUs;
    struct Case {
        std::uint64_t at;
        bool runs;
    };
    // 1,000,000 / 30 = 33,333.3 us after the last update start.
    const Case ticks[] = {
        {10000, false}, {33334, true}, {50000, false}, {66667, false}, {66668, true},
    };
    int frames = 0;
    // The period is counted from the last update and not from a fixed grid. After the update at
    // 33,334 the next is due at 66,667.3, so the tick at 66,667 is still early and the one at
    // 66,668 runs.
    for (const Case& t : ticks) {
        FakeClock::nowUs = start + t.at;
        RAppBase::tick();
        frames += t.runs ? 1 : 0;
        EXPECT_EQ(app->updateCounter(), frames) << "tick at " << t.at;
        // A skipped tick does not render either.
        EXPECT_EQ(adapter.count("invokeRender"), frames) << "tick at " << t.at;
    }
    // Early ticks return at once; this mode does not sleep until the frame is due.
    EXPECT_TRUE(FakeClock::sleeps.empty());

    app->setTargetRate(60); // vertical sync alone paces
    // The clock has not moved since the last update, so at rate 30 this tick would be skipped.
    RAppBase::tick();
    EXPECT_EQ(app->updateCounter(), frames + 1);
}

TEST_F(AppBaseTest, SleepPacingWaitsOutTheRestOfThePeriod) {
    // The wait is the rest of the period in whole milliseconds, rounded down but at least 1. At
    // rate 60 a period is about 16.7 ms, so 5 ms after the update 11 remain. At rate 2000 the
    // whole period is 0.5 ms, and the thread yields instead of sleeping.
    struct Case {
        const char* name;
        std::int32_t rate;
        std::uint64_t sinceUpdateUs;
        std::vector<std::uint32_t> sleeps;
        int yields;
    };
    const Case cases[] = {
        {"a whole period left", 60, 0, {16}, 0},
        {"part of the period left", 60, 5000, {11}, 0},
        {"under a millisecond left waits one", 60, 16000, {1}, 0},
        {"a late frame still waits one", 60, 40000, {1}, 0},
        {"rate 30 doubles the period", 30, 0, {33}, 0},
        {"a period under a millisecond yields", 2000, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock::reset();
        initApp();
        app->setFramePacing(RAppBase::PACING_SLEEP);
        app->setTargetRate(c.rate);
        FakeClock::nowUs += c.sinceUpdateUs;
        // Compared as a difference, so that yields made before the tick do not count.
        const int yieldsBefore = FakeClock::yields;
        const int framesBefore = app->updateCounter();
        RAppBase::tick();
        EXPECT_EQ(FakeClock::sleeps, c.sleeps);
        EXPECT_EQ(FakeClock::yields - yieldsBefore, c.yields);
        // Unlike an early tick under vertical sync, a tick that had to wait still runs its frame.
        EXPECT_EQ(app->updateCounter(), framesBefore + 1);
        // Each case initialises the application anew, so it has to be terminated first.
        app->term();
    }
}

TEST_F(AppBaseTest, FramePacingModesFollowTheAdapter) {
    struct Case {
        const char* name;
        std::int32_t mode;
        bool vsyncAccepted;
        std::int32_t result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"no pacing turns vsync off", 0, true, 0, {"setVSync(0)"}},
        {"vsync accepted", 1, true, 1, {"setVSync(1)"}},
        {"vsync refused falls back to sleeping", 1, false, 2, {"setVSync(1)"}},
        {"sleep pacing turns vsync off", 2, true, 2, {"setVSync(0)"}},
        {"an unknown mode changes nothing", 3, true, 2, {}},
        {"a negative mode changes nothing", -1, true, 2, {}},
    };
    initApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from sleep pacing makes an ignored mode visible: the result stays 2.
        app->setFramePacing(RAppBase::PACING_SLEEP);
        adapter.setVSyncAccepted(c.vsyncAccepted);
        // Cleared after the line above, whose own setVSync call would otherwise appear in the
        // list.
        adapter.clear();
        app->setFramePacing(c.mode);
        EXPECT_EQ(app->framePacing(), c.result);
        EXPECT_EQ(adapter.calls(), c.calls);
    }
}

TEST_F(AppBaseTest, FramePacingWithoutAnAdapterChangesNothing) {
    // Init succeeds without an adapter. Asking for vertical sync then leaves the mode as it was,
    // where a refusal by an adapter would have switched to sleeping.
    ASSERT_TRUE(app->init(0, nullptr, nullptr));
    app->setFramePacing(RAppBase::PACING_VSYNC);
    EXPECT_EQ(app->framePacing(), RAppBase::PACING_NONE);
}

TEST_F(AppBaseTest, TheTickRunsOnlyOnTheMainThreadOfAnInitialisedApplication) {
    RAppBase::tick();
    EXPECT_EQ(app->updateCounter(), 0) << "before init";
    initApp();
    // Joined before the check, so the other thread's tick is over when the counter is read.
    std::thread([] { RAppBase::tick(); }).join();
    EXPECT_EQ(app->updateCounter(), 0) << "off the main thread";
    adapter.invokeTick(); // the registered callback
    EXPECT_EQ(app->updateCounter(), 1);
    app->term();
    RAppBase::tick();
    EXPECT_EQ(app->updateCounter(), 1) << "after term";
}

TEST_F(AppBaseTest, LoadsAreTheUpdateTimeOverTheFrameDelta) {
    initApp();
    // Each step costs 4 ms of the clock.
    app->onStep = [](RecordingApp&, int) { FakeClock::nowUs += 4000; };
    const std::uint64_t start = FakeClock::nowUs;
    // Just over one step period, so exactly one step runs; 16,683 us would fall short of it.
    FakeClock::nowUs = start + 16684;
    RAppBase::tick();
    ASSERT_EQ(app->stepsLastFrame(), 1);
    EXPECT_NEAR(app->loadStatistics().updateLoad, 4000.0 / 16684.0, 1e-5);
    EXPECT_FLOAT_EQ(app->loadStatistics().averageUpdateLoad, 0.0f); // nothing measured yet

    // Set from start, because the step moved the clock on by 4,000 us. The delta runs from one
    // tick's start to the next and so is 16,684 us again, with the step's own time included.
    FakeClock::nowUs = start + 2 * 16684;
    RAppBase::tick();
    // (0 + 0.23975) over two frames, corrected by 60 / 59.94 frames per second.
    EXPECT_NEAR(app->frameRateMeter().framesPerSecond, 1e6 / 16684.0, 1e-2);
    // 0.23975 * 1.00104 / 2 is about 0.12.
    EXPECT_NEAR(app->loadStatistics().averageUpdateLoad,
                (4000.0 / 16684.0) * (60.0 / (1e6 / 16684.0)) / 2.0, 1e-4);
    // The first frame counts as a sample even though it added a load of 0.
    EXPECT_EQ(app->loadStatistics().sampleCount, 2);
}

} // namespace
