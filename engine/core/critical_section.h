// The engine's small lock utilities: a critical section (recursive) and a scoped hold of one,
// and an auto-reset event for hand-offs between threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/mutex.h"

class RCriticalSection {
public:
    void enter() { m_mutex.lock(); }
    void leave() { m_mutex.unlock(); }
    bool tryEnter() { return m_mutex.try_lock(); }
    kq::platform::RecursiveMutex& native() { return m_mutex; }

private:
    kq::platform::RecursiveMutex m_mutex;
};

class RScopedLock {
public:
    explicit RScopedLock(RCriticalSection& section) : m_section(section) { m_section.enter(); }
    ~RScopedLock() { m_section.leave(); }
    RScopedLock(const RScopedLock&) = delete;
    RScopedLock& operator=(const RScopedLock&) = delete;

private:
    RCriticalSection& m_section;
};

// Signalled state wakes one waiter and clears itself.
class RAutoResetEvent {
public:
    void signal() {
        std::lock_guard guard(m_mutex);
        m_signalled = true;
        m_condition.notify_one();
    }
    void reset() {
        std::lock_guard guard(m_mutex);
        m_signalled = false;
    }
    void wait() {
        std::unique_lock guard(m_mutex);
        m_condition.wait(guard, [this] { return m_signalled; });
        m_signalled = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};
