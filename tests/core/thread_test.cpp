// Threads: the start hand-off, release on the main thread, join waiting for a thread's last
// engine step, shutdown with live threads, exit right after stopping threads, the worker thread
// and the frame-rate meter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/app_worker_thread.h"
#include "engine/core/frame_rate_meter.h"
#include "engine/core/object_locks.h"
#include "engine/core/platform_state.h"
#include "engine/core/thread.h"
#include "platform/thread_id.h"
#include "tests/support/wait_until.h"

namespace {

// Once armed, lingers in the process's exit after the engine's records would have been
// destroyed (it is constructed before any of them, so it is destroyed after them): a thread
// still in engine code at exit then runs into freed memory instead of being cut off.
struct LingeringExit {
    std::atomic<bool> armed{false};
    ~LingeringExit() {
        if (armed)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
} lingeringExit;

std::atomic<int> liveThreads{0};
std::atomic<std::uint32_t> destroyedOnThread{0};

class QuickThread : public RThread {
public:
    QuickThread() { ++liveThreads; }
    ~QuickThread() override {
        destroyedOnThread = kq::platform::currentThreadId();
        --liveThreads;
    }
    std::atomic<std::uint32_t> ranOn{0};

protected:
    void run() override { ranOn = kq::platform::currentThreadId(); }
};

class WaitingThread : public RThread {
public:
    WaitingThread() { ++liveThreads; }
    ~WaitingThread() override { --liveThreads; }
    std::atomic<bool> stop{false};

protected:
    void run() override {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Finishes on its first run; counts its runs from whichever thread runs it.
class SingleRunTask : public RTask {
public:
    std::int32_t run() override {
        ++runs;
        return FINISHED;
    }
    std::atomic<int> runs{0};
};

class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        mainId = platformState().mainThreadId;
        liveThreads = 0;
    }
    void TearDown() override { shutdownPlatform(); }
    std::uint32_t mainId = 0;
};

TEST_F(ThreadTest, ThreadWhoseBodyReturnsAtOnceIsReleasedByTheMainQueue) {
    RTaskQueue mainQueue(mainId, u"MainThread's taskQueue");
    auto* thread = new QuickThread;
    const std::uint32_t id = thread->startDefault();
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, mainId);
    EXPECT_EQ(thread->name(), u"RThread");
    ASSERT_TRUE(waitUntil([&] { return mainQueue.pendingCount() == 1; }));
    EXPECT_EQ(thread->ranOn.load(), id);
    EXPECT_EQ(liveThreads, 1);
    mainQueue.runPending();
    EXPECT_EQ(liveThreads, 0);
    EXPECT_EQ(destroyedOnThread.load(), mainId) << "destroyed on the main thread";
}

TEST_F(ThreadTest, StartReturnsWhileTheBodyRunsAndJoinWaitsForIt) {
    RTaskQueue mainQueue(mainId, u"MainThread's taskQueue");
    RRef<WaitingThread> thread(new WaitingThread);
    thread->start(u"Waiter", 1, 0);
    EXPECT_EQ(thread->name(), u"Waiter");
    EXPECT_TRUE(thread->isRunning());
    thread->stop = true;
    thread->join();
    EXPECT_FALSE(thread->isRunning());
    // join runs the caller's queue meanwhile, so the release task may already have run.
    ASSERT_TRUE(waitUntil([&] {
        mainQueue.runPending();
        return thread->referenceCount() == 1;
    }));
    EXPECT_EQ(liveThreads, 1) << "the caller still holds a reference";
    thread.reset();
    EXPECT_EQ(liveThreads, 0);
}

// Once join returns the thread has posted its release task and dropped its own reference, so
// the caller may tear down whatever the thread used. The release task may already have run
// inside join, which runs the caller's queue.
TEST_F(ThreadTest, JoinReturnsOnlyAfterTheThreadsLastEngineStep) {
    RTaskQueue mainQueue(mainId, u"MainThread's taskQueue");
    for (int round = 0; round < 200; ++round) {
        RRef<WaitingThread> thread(new WaitingThread);
        thread->startDefault();
        thread->stop = true;
        thread->join();
        const std::size_t pending = mainQueue.pendingCount();
        const std::int32_t references = thread->referenceCount();
        ASSERT_TRUE((pending == 1 && references == 2) || (pending == 0 && references == 1))
            << "round " << round << ": " << pending << " tasks queued, " << references
            << " references";
        mainQueue.runPending();
        EXPECT_EQ(thread->referenceCount(), 1);
    }
    EXPECT_EQ(liveThreads, 0);
}

// A program that exits right after joining its threads: exit destroys static objects and
// lingers, so a thread still in engine code would read freed memory (the address sanitizer's
// report ends the child with another code). A helper holds the reference lock while the
// threads end, so their last steps are held up until after join has had every chance to
// return early.
TEST(ThreadExitDeathTest, ExitRightAfterJoiningFindsNoThreadInTheEngine) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto joinThreadsAndExit = [] {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        if (!startPlatformWith(facts))
            std::exit(2);
        new RTaskQueue(platformState().mainThreadId, u"MainThread's taskQueue");
        std::vector<RRef<WaitingThread>> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back(new WaitingThread);
            threads.back()->startDefault();
        }
        std::atomic<bool> held{false};
        std::thread holder([&held] {
            std::lock_guard guard(referenceLock());
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        });
        holder.detach();
        while (!held)
            std::this_thread::yield();
        for (const RRef<WaitingThread>& thread : threads) {
            thread->stop = true;
            thread->join();
        }
        lingeringExit.armed = true;
        std::exit(0);
    };
    for (int round = 0; round < 3; ++round)
        EXPECT_EXIT(joinThreadsAndExit(), ::testing::ExitedWithCode(0), "") << "round " << round;
}

TEST_F(ThreadTest, ShutdownWithLiveThreadsAndQueuedTasksDoesNotHang) {
    auto* mainQueue = new RTaskQueue(mainId, u"MainThread's taskQueue");
    auto* waiting = new WaitingThread;
    waiting->startDefault();
    auto* quick = new QuickThread;
    quick->startDefault();
    ASSERT_TRUE(waitUntil([&] { return mainQueue->pendingCount() == 1; }));
    RRef<SingleRunTask> queued(new SingleRunTask);
    ASSERT_TRUE(mainQueue->post(queued));
    delete mainQueue; // releases the queued task and the quick thread's release task
    EXPECT_EQ(queued->referenceCount(), 1);
    waiting->stop = true; // finishes with no main queue: it is released on its own thread
    EXPECT_TRUE(waitUntil([] { return liveThreads == 0; }));
}

TEST_F(ThreadTest, WorkerRunsItsQueueAndTheUpdateHookUntilStopped) {
    static std::atomic<int> hookCalls{0};
    hookCalls = 0;
    setWorkerUpdateHook([] { ++hookCalls; });
    RTaskQueue mainQueue(mainId, u"MainThread's taskQueue");
    RRef<RAppWorkerThread> worker(new RAppWorkerThread);
    worker->start(u"RAppWorkerThread", 1, 0);
    EXPECT_NE(RAppWorkerThread::workerThreadId(), 0u) << "known once start returns";
    RRef<SingleRunTask> task(new SingleRunTask);
    task->setTargetThreadId(RAppWorkerThread::workerThreadId());
    EXPECT_TRUE(postTask(task)) << "the worker's queue exists once start returns";
    EXPECT_TRUE(waitForTaskOnTarget(task, 2000));
    EXPECT_EQ(task->runs, 1);
    worker->requestStop();
    worker->join();
    EXPECT_GT(hookCalls.load(), 0);
    EXPECT_GE(worker->frameCount(), 1);
    EXPECT_EQ(RAppWorkerThread::workerThreadId(), 0u);
    setWorkerUpdateHook(nullptr);
    ASSERT_TRUE(waitUntil([&] {
        mainQueue.runPending();
        return worker->referenceCount() == 1;
    }));
}

TEST(AppWorkerPacing, SleepFillsTheRestOfTheStepWithinOneMillisecondAndAStep) {
    struct Case {
        std::uint64_t now, previous;
        std::uint32_t expected;
    } cases[] = {
        {10000, 10000, 16}, // woke just now: a whole step
        {15000, 10000, 11}, // 5 ms gone
        {26000, 10000, 1},  // a step and more gone: at least 1 ms
        {5000000, 0, 1},    // first loop after start
    };
    for (const Case& c : cases)
        EXPECT_EQ(RAppWorkerThread::sleepBeforeNextLoop(c.now, c.previous), c.expected);
}

TEST(FrameRateMeterTest, AveragesOverSixtyFrames) {
    FrameRateMeter meter;
    meter.update(0);
    for (int i = 1; i <= 60; ++i)
        meter.update(static_cast<std::uint64_t>(i) * 16683);
    EXPECT_NEAR(meter.lastFrameMs, 16.683f, 0.001f);
    // The first sample (no previous time stamp) counts with a zero duration.
    EXPECT_NEAR(meter.framesPerSecond, 61.0f / (60 * 16683 * 1e-6f), 0.01f);
    EXPECT_EQ(meter.sampleCount, 61);
    meter.update(60 * 16683 + 50049);
    EXPECT_EQ(meter.sampleCount, 1) << "the window restarts after sixty samples";
    EXPECT_NEAR(meter.framesPerSecond, 19.98f, 0.01f);
}

} // namespace

namespace {

TEST_F(ThreadTest, WorkerStoppedBeforeItsFirstLoopStillEnds) {
    RTaskQueue mainQueue(mainId, u"MainThread's taskQueue");
    for (int round = 0; round < 20; ++round) {
        RRef<RAppWorkerThread> worker(new RAppWorkerThread);
        worker->start(u"RAppWorkerThread", 1, 0);
        worker->requestStop(); // may come before the loop has begun
        worker->join();
        EXPECT_FALSE(worker->isRunning());
        ASSERT_TRUE(waitUntil([&] {
            mainQueue.runPending();
            return worker->referenceCount() == 1;
        }));
    }
}

} // namespace
