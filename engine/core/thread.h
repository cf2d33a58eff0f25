// Engine threads: a reference-counted object whose run operation is the thread body. A started
// thread hands its last reference to the main thread when its body ends, so that the object is
// joined and destroyed there and never by its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/core/object.h"
#include "engine/core/task.h"

class RThread : public RObject {
public:
    RThread() = default;
    // Joins a started thread and waits for its real exit.
    ~RThread() override;

    // Starts the body on a new thread and returns once it runs; answers the thread's id. The
    // name defaults to "RThread"; priority and stack size are requests the system may ignore.
    std::uint32_t start(const std::u16string& name, int priority, std::size_t stackSize);
    std::uint32_t startDefault() { return start(std::u16string(), 0, 0); }
    // Returns once the thread has made its last engine call: the body has ended, the release
    // task is posted and the thread's own reference is dropped. Runs the caller's own task
    // queue meanwhile. Returns at once for a thread that was never started.
    void join();

    bool isStarted() const { return m_started.load(); }
    // True while the body runs; clear a little before join returns.
    bool isRunning() const { return m_running.load(); }
    std::uint32_t threadId() const { return m_threadId; }
    const std::u16string& name() const { return m_name; }

protected:
    virtual void run() = 0;
    // Runs on the new thread before start returns, so what it records is seen by the starter.
    virtual void beforeRun() {}

private:
    static void threadEntry(std::uint32_t id);
    void leaveEngine();

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_leftEngine{false}; // set by the thread's very last engine step
    std::uint32_t m_threadId = 0;
    std::u16string m_name;
    std::thread m_handle;
};

// Holds a finished thread until the main thread's queue joins and releases it.
class ThreadDelayReleaseTask : public RTask {
public:
    explicit ThreadDelayReleaseTask(RRef<RThread> thread) : m_thread(std::move(thread)) {}
    std::int32_t run() override;

private:
    RRef<RThread> m_thread;
};
