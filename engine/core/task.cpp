/*
 * Keeps the live queues in one process-wide registry and hands each task to the queue whose owner
 * is the task's target thread. A task stays listed through repeated runs until a run answers
 * FINISHED, or until it is removed or its queue is destroyed. The registry lock is held while
 * tasks run and is taken again by nested calls such as postTask into post, so it has to be
 * re-entrant. Where both locks are needed, the registry lock is taken before the task's own.
 */
#include "engine/core/task.h"

#include <algorithm>

#include "engine/core/platform_state.h"
#include "platform/clock.h"
#include "platform/thread_id.h"

// The registry and its lock are never destroyed: a thread still finishing while the process
// exits may post its release task.
namespace {
std::vector<RTaskQueue*>& registry() {
    static auto* queues = new std::vector<RTaskQueue*>;
    return *queues;
}
} // namespace

RCriticalSection& taskRegistryLock() {
    static auto* lock = new RCriticalSection;
    return *lock;
}

RTask::RTask() : m_targetThreadId(platformState().mainThreadId) {}

std::int32_t RTask::lastResult() const {
    RScopedLock guard(m_lock);
    return m_lastResult;
}

std::int32_t RTask::runLocked() {
    // The lock spans the whole of run, so lastResult called from another thread blocks until the
    // run ends and then sees its result.
    RScopedLock guard(m_lock);
    m_lastResult = run();
    return m_lastResult;
}

RTaskQueue::RTaskQueue(std::uint32_t ownerThreadId, std::u16string name)
    : m_name(std::move(name)), m_ownerThreadId(ownerThreadId) {
    RScopedLock guard(taskRegistryLock());
    registry().push_back(this);
}

RTaskQueue::~RTaskQueue() {
    // Declared outside the inner block so that it outlives the guard; the swapped-out references
    // are dropped when the destructor returns.
    std::vector<RRef<RTask>> released;
    {
        RScopedLock guard(taskRegistryLock());
        auto& queues = registry();
        queues.erase(std::remove(queues.begin(), queues.end(), this), queues.end());
        released.swap(m_tasks);
    }
    // The tasks go outside the registry lock: a release task may join and destroy a thread.
}

// With several queues for one owner, the one registered first is found.
RTaskQueue* RTaskQueue::findByOwner(std::uint32_t ownerThreadId) {
    for (RTaskQueue* queue : registry())
        if (queue->m_ownerThreadId == ownerThreadId)
            return queue;
    return nullptr;
}

bool RTaskQueue::post(const RRef<RTask>& task) {
    if (!task || task->targetThreadId() != m_ownerThreadId)
        return false;
    RScopedLock guard(taskRegistryLock());
    m_tasks.push_back(task);
    return true;
}

void RTaskQueue::runPending() {
    // A snapshot keeps the visit stable while tasks post or remove others; it is let go outside
    // the registry lock, since a finished task may be destroyed with it.
    std::vector<RRef<RTask>> snapshot;
    RScopedLock guard(taskRegistryLock());
    // The registry lock is held for the whole round, so only a nested call on the same thread can
    // find the flag set. Going on would start the running task a second time.
    if (m_running)
        return;
    m_running = true;
    snapshot = m_tasks;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // A task that ran earlier in this round may have removed this one; the snapshot still
        // keeps it alive but it must not run.
        if (!contains(it->get()))
            continue;
        if ((*it)->runLocked() == RTask::FINISHED)
            remove(it->get());
    }
    m_running = false;
}

bool RTaskQueue::waitForTask(const RRef<RTask>& task, std::uint32_t timeoutMs) {
    if (!task)
        return false;
    const bool onTarget = kq::platform::currentThreadId() == task->targetThreadId();
    const std::uint32_t start = currentMilliseconds();
    for (;;) {
        // Any non-zero result ends the wait, not just FINISHED, so the task may still be queued
        // when this returns true.
        if (task->lastResult() != 0)
            return true;
        const std::uint32_t now = currentMilliseconds();
        const std::uint32_t elapsed = now >= start ? now - start : start - now;
        if (timeoutMs != 0 && elapsed > timeoutMs)
            return false;
        if (!onTarget) {
            // No lock is held here while sleeping, which lets the owner thread take the registry
            // lock and run the task.
            kq::platform::sleepMilliseconds(1);
            continue;
        }
        // The owner thread cannot wait for itself, so it runs this one task again and again
        // without a pause until its result is non-zero. The guard is released after each round.
        RScopedLock guard(taskRegistryLock());
        if (task->runLocked() == RTask::FINISHED)
            remove(task.get());
    }
}

// Drops only the first entry for the task; a task posted twice keeps its second one.
void RTaskQueue::remove(const RTask* task) {
    RScopedLock guard(taskRegistryLock());
    auto found = std::find_if(m_tasks.begin(), m_tasks.end(),
                              [task](const RRef<RTask>& t) { return t.get() == task; });
    if (found != m_tasks.end())
        m_tasks.erase(found);
}

std::size_t RTaskQueue::pendingCount() const {
    RScopedLock guard(taskRegistryLock());
    return m_tasks.size();
}

bool RTaskQueue::contains(const RTask* task) const {
    RScopedLock guard(taskRegistryLock());
    return std::any_of(m_tasks.begin(), m_tasks.end(),
                       [task](const RRef<RTask>& t) { return t.get() == task; });
}

bool postTask(const RRef<RTask>& task) {
    if (!task)
        return false;
    // Held across lookup and post, so the queue cannot unregister in between.
    RScopedLock guard(taskRegistryLock());
    RTaskQueue* queue = RTaskQueue::findByOwner(task->targetThreadId());
    return queue && queue->post(task);
}

bool waitForTaskOnTarget(const RRef<RTask>& task, std::uint32_t timeoutMs) {
    if (!task)
        return false;
    RTaskQueue* queue = nullptr;
    {
        // Covers the lookup only: holding it during the wait would keep the owner thread from
        // running the task.
        RScopedLock guard(taskRegistryLock());
        queue = RTaskQueue::findByOwner(task->targetThreadId());
    }
    return queue && queue->waitForTask(task, timeoutMs);
}

void runOwnQueue() {
    RScopedLock guard(taskRegistryLock());
    if (RTaskQueue* queue = RTaskQueue::findByOwner(kq::platform::currentThreadId()))
        queue->runPending();
}
