// Test doubles for the application base: an application that records its hooks with their
// factors, a clock that only moves when told (or when the frame loop sleeps), and a fixture
// with the platform, small heaps and an initialised application over a recording adapter.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app_base.h"
#include "engine/core/app_worker_thread.h"
#include "engine/core/call_log.h"
#include "engine/core/platform_state.h"
#include "engine/render/recording_adapter.h"
#include "tests/support/small_heaps.h"

// Time for the frame loop: sleeps are recorded and advance it, yields are counted.
struct FakeClock {
    static inline std::uint64_t nowUs = 0;
    static inline std::vector<std::uint32_t> sleeps;
    static inline int yields = 0;

    static void reset(std::uint64_t start = 1000000) {
        nowUs = start;
        sleeps.clear();
        yields = 0;
    }
    static std::uint64_t now() { return nowUs; }
    static void sleep(std::uint32_t milliseconds) {
        sleeps.push_back(milliseconds);
        nowUs += std::uint64_t{milliseconds} * 1000;
    }
    static void yield() { ++yields; }
    static AppClock clock() { return {&now, &sleep, &yield}; }
};

// Logs "preUpdate(scaled,raw)", "logicStep", "postUpdate(scaled)", "lateUpdate(factor)",
// "onInit", "onTerm" into its own list and, when given one, into a media call log, so the
// order against the media services shows.
class RecordingApp : public RAppBase {
public:
    std::vector<std::string> hooks;
    CallLog* mediaLog = nullptr;
    // Runs inside each logic step (with the step's index in this application's life).
    std::function<void(RecordingApp&, int)> onStep;
    // canQuit answers false this many times before answering true.
    int refuseQuit = 0;
    int canQuitAsked = 0;
    // What onTerm saw of the services it runs before.
    bool workerRunningAtTerm = false;
    bool queueAliveAtTerm = false;

    void preUpdate(float scaled, float raw) override {
        log("preUpdate(" + number(scaled) + "," + number(raw) + ")");
    }
    void postUpdate(float scaled) override { log("postUpdate(" + number(scaled) + ")"); }
    void logicStep() override {
        log("logicStep");
        if (onStep)
            onStep(*this, logicStepCounter());
    }
    void lateUpdate(float factor) override { log("lateUpdate(" + number(factor) + ")"); }
    bool canQuit() override {
        ++canQuitAsked;
        return refuseQuit-- <= 0;
    }
    void onInit() override {
        RAppBase::onInit();
        log("onInit");
    }
    void onTerm() override {
        workerRunningAtTerm = RAppWorkerThread::workerThreadId() != 0;
        queueAliveAtTerm = mainThreadTaskQueue() != nullptr;
        log("onTerm");
        RAppBase::onTerm();
    }

    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // The hooks of the given name only.
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& hook : hooks)
            n += hook.rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    void log(std::string entry) {
        if (mediaLog)
            mediaLog->append(entry);
        hooks.push_back(std::move(entry));
    }
};

// A started platform, small heaps and an application initialised over a recording adapter
// with the fake clock.
class AppBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        heaps = std::make_unique<SmallHeaps>();
        FakeClock::reset();
        app = std::make_unique<RecordingApp>();
        app->setClock(FakeClock::clock());
    }
    void TearDown() override {
        app.reset();
        heaps.reset();
        shutdownPlatform();
    }
    void initApp() { ASSERT_TRUE(app->init(0, nullptr, &adapter)); }

    RRecordingAdapter adapter;
    std::unique_ptr<SmallHeaps> heaps;
    std::unique_ptr<RecordingApp> app;
};
