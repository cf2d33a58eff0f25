// Units of work posted to the queue of the thread that must run them, and the named queues
// that their owner threads run once per loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/critical_section.h"
#include "engine/core/object.h"

class RTask : public RObject {
public:
    static constexpr std::int32_t FINISHED = 1;

    // Targets the main thread (0 while the platform is not started).
    RTask();

    // 1 when finished; any other value runs the task again on the next round.
    virtual std::int32_t run() = 0;

    std::uint32_t targetThreadId() const { return m_targetThreadId; }
    void setTargetThreadId(std::uint32_t id) { m_targetThreadId = id; }
    std::int32_t lastResult() const;

    // Runs the task under its lock and records the result.
    std::int32_t runLocked();

private:
    mutable RCriticalSection m_lock;
    std::uint32_t m_targetThreadId;
    std::int32_t m_lastResult = 0;
};

class RTaskQueue {
public:
    // Registers the queue; owner is the thread that runs it.
    RTaskQueue(std::uint32_t ownerThreadId, std::u16string name);
    // Unregisters the queue and releases every task still in it.
    ~RTaskQueue();
    RTaskQueue(const RTaskQueue&) = delete;
    RTaskQueue& operator=(const RTaskQueue&) = delete;

    // Appends the task when it targets this queue's owner; false (not queued) otherwise.
    bool post(const RRef<RTask>& task);
    // Runs every queued task once, newest first; tasks posted meanwhile wait for the next
    // call, and a task that answers 1 leaves the queue. A nested call returns at once.
    void runPending();
    // Waits until a task already in this queue has run with a non-zero result. On the owner
    // thread it runs the task itself; elsewhere it polls every millisecond. False when
    // timeoutMs (0 = none) passed first.
    bool waitForTask(const RRef<RTask>& task, std::uint32_t timeoutMs);
    void remove(const RTask* task);

    std::uint32_t ownerThreadId() const { return m_ownerThreadId; }
    const std::u16string& name() const { return m_name; }
    std::size_t pendingCount() const;
    bool contains(const RTask* task) const;

    // The registered queue of that owner, or null. Call under the registry lock.
    static RTaskQueue* findByOwner(std::uint32_t ownerThreadId);

private:
    std::u16string m_name;
    std::uint32_t m_ownerThreadId;
    std::vector<RRef<RTask>> m_tasks;
    bool m_running = false;
};

// Guards the queue registry, every queue's task list and the runs of queued tasks.
RCriticalSection& taskRegistryLock();

// Posts the task to the queue owned by its target thread; false when there is none.
bool postTask(const RRef<RTask>& task);
// waitForTask on the queue owned by the task's target thread; false when there is none.
bool waitForTaskOnTarget(const RRef<RTask>& task, std::uint32_t timeoutMs);
// Runs the pending tasks of the calling thread's own queue, if it has one.
void runOwnQueue();
