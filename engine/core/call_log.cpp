/*
 * Keeps one process-wide pointer to the log that records. A log claims the pointer when
 * constructed, if it is free, and gives it up when destroyed; recordCall reaches the log through
 * withRecording. One lock guards the pointer's changes and the entries of every log.
 */
#include "engine/core/call_log.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/mutex.h"

namespace {
std::atomic<CallLog*> recording{nullptr};

kq::platform::RecursiveMutex& logLock() {
    // Recursive because append takes the lock again while withRecording already holds it on the
    // same thread.
    static kq::platform::RecursiveMutex lock;
    return lock;
}

// Calls log() on the recording log under the log lock, so a log is never destroyed mid-append.
template <class Append> void withRecording(Append&& log) {
    if (!recording.load(std::memory_order_acquire))
        return;
    kq::platform::RecursiveLock guard(logLock());
    // Read again under the lock, since the log seen by the first, unlocked check may have been
    // destroyed meanwhile.
    if (CallLog* active = recording.load())
        log(*active);
}
} // namespace

CallLog::CallLog() {
    kq::platform::RecursiveLock guard(logLock());
    CallLog* none = nullptr;
    recording.compare_exchange_strong(none, this);
}

CallLog::~CallLog() {
    kq::platform::RecursiveLock guard(logLock());
    CallLog* self = this;
    // Clears the pointer only if it is this log's, so destroying a second, idle log does not stop
    // the first.
    recording.compare_exchange_strong(self, nullptr);
}

std::vector<std::string> CallLog::calls() const {
    kq::platform::RecursiveLock guard(logLock());
    return m_calls;
}

std::vector<std::string> CallLog::callsExcept(std::string_view name) const {
    std::vector<std::string> kept;
    for (std::string& call : calls()) {
        if (call != name)
            kept.push_back(std::move(call));
    }
    return kept;
}

int CallLog::count(std::string_view call) const {
    kq::platform::RecursiveLock guard(logLock());
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

void CallLog::clear() {
    kq::platform::RecursiveLock guard(logLock());
    m_calls.clear();
}

void CallLog::append(std::string call) {
    kq::platform::RecursiveLock guard(logLock());
    m_calls.push_back(std::move(call));
}

void recordCall(const char* name) {
    withRecording([name](CallLog& log) { log.append(name); });
}

void recordCall(const char* name, int argument) {
    withRecording([name, argument](CallLog& log) {
        log.append(std::string(name) + "(" + std::to_string(argument) + ")");
    });
}
