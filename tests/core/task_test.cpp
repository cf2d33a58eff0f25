// Tasks and task queues: repeated runs, posting during a run, waiting on and off the target.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/platform_state.h"
#include "engine/core/task.h"
#include "platform/thread_id.h"

namespace {

// Exercises a task queue bound to one thread id: posting, running in rounds and waiting for a task
// to finish. One task type asks to be run again until a set count, the other posts a new task from
// inside its own run. The fixture starts the platform with fixed facts and keeps the main thread's
// id, under which most tests build a local queue. That queue is destroyed at the end of the test
// body, before TearDown shuts the platform down.
class CountingTask : public RTask {
public:
    explicit CountingTask(int finishOnRun) : m_finishOnRun(finishOnRun) {}
    // The count rises before the comparison, so a task built with 3 answers 0 twice and FINISHED
    // on its third run.
    std::int32_t run() override { return ++runs >= m_finishOnRun ? FINISHED : 0; }
    int runs = 0;

private:
    int m_finishOnRun;
};

class PostingTask : public RTask {
public:
    explicit PostingTask(RTaskQueue& queue) : m_queue(queue) {}
    std::int32_t run() override {
        child = new CountingTask(1);
        EXPECT_TRUE(m_queue.post(child));
        return FINISHED;
    }
    // Holds a reference so that the test can still read the run count after the queue has dropped
    // the task.
    RRef<CountingTask> child;

private:
    RTaskQueue& m_queue;
};

class TaskQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformFacts facts{{"Linux", 6, 1, true}, {13, true, true}};
        ASSERT_TRUE(startPlatformWith(facts));
        mainId = platformState().mainThreadId;
    }
    void TearDown() override { shutdownPlatform(); }
    std::uint32_t mainId = 0;
};

TEST_F(TaskQueueTest, TaskRunsUntilItAnswersFinished) {
    RTaskQueue queue(mainId, u"MainThread's taskQueue");
    RRef<CountingTask> task(new CountingTask(3));
    ASSERT_TRUE(postTask(task));
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(queue.pendingCount(), 1u) << "round " << round;
        queue.runPending();
        EXPECT_EQ(task->runs, round);
    }
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(task->lastResult(), 1);
    // An extra round shows that a finished task is not run again.
    queue.runPending();
    EXPECT_EQ(task->runs, 3);
}

TEST_F(TaskQueueTest, TaskPostedDuringARunWaitsForTheNextRound) {
    RTaskQueue queue(mainId, u"MainThread's taskQueue");
    RRef<PostingTask> poster(new PostingTask(queue));
    ASSERT_TRUE(queue.post(poster));
    queue.runPending();
    ASSERT_TRUE(poster->child);
    EXPECT_EQ(poster->child->runs, 0);
    queue.runPending();
    EXPECT_EQ(poster->child->runs, 1);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(TaskQueueTest, PostingChecksTheTarget) {
    RRef<CountingTask> task(new CountingTask(1));
    EXPECT_FALSE(postTask(task)) << "no queue for the main thread yet";
    RTaskQueue other(mainId + 1000, u"other");
    // The queue's id differs from the task's target, so it refuses the task even when asked
    // directly.
    EXPECT_FALSE(other.post(task));
    task->setTargetThreadId(mainId + 1000);
    EXPECT_TRUE(postTask(task));
    EXPECT_EQ(other.pendingCount(), 1u);
}

TEST_F(TaskQueueTest, WaitOnTheTargetRunsTheTaskItself) {
    RTaskQueue queue(mainId, u"MainThread's taskQueue");
    RRef<CountingTask> task(new CountingTask(4));
    ASSERT_TRUE(queue.post(task));
    // A limit of 0 is enough here: the waiting thread is the target, so it runs the task four
    // times itself until it finishes.
    EXPECT_TRUE(queue.waitForTask(task, 0));
    EXPECT_EQ(task->runs, 4);
    EXPECT_EQ(queue.pendingCount(), 0u) << "the finished task has left the queue";
    EXPECT_TRUE(waitForTaskOnTarget(task, 0)) << "already finished: answers at once";
    EXPECT_EQ(task->runs, 4);
}

TEST_F(TaskQueueTest, WaitElsewhereTimesOut) {
    RTaskQueue queue(mainId, u"MainThread's taskQueue");
    RRef<CountingTask> task(new CountingTask(1));
    ASSERT_TRUE(queue.post(task));
    bool answer = true;
    std::chrono::milliseconds waited{};
    // The thread is joined at once, so the locals it writes can be read afterwards without a lock.
    std::thread([&] {
        const auto start = std::chrono::steady_clock::now();
        answer = queue.waitForTask(task, 50);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    }).join();
    EXPECT_FALSE(answer);
    EXPECT_GE(waited.count(), 50);
    EXPECT_EQ(task->runs, 0);
    EXPECT_EQ(queue.pendingCount(), 1u) << "the task stays queued";
}

TEST_F(TaskQueueTest, WaitElsewhereSeesTheOwnerFinishTheTask) {
    RTaskQueue queue(mainId, u"MainThread's taskQueue");
    RRef<CountingTask> task(new CountingTask(2));
    ASSERT_TRUE(queue.post(task));
    bool answer = false;
    std::thread waiter([&] { answer = queue.waitForTask(task, 5000); });
    // The waiter cannot run the task, so this thread must. CountingTask leaves the result at 0
    // until its second run, which ends the loop.
    while (task->lastResult() == 0) {
        queue.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waiter.join();
    EXPECT_TRUE(answer);
}

} // namespace
